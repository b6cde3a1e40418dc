#pragma once

// Shared fixture of the enclosure page tests: a real driver database in a temporary folder with
// two usable drivers, and the page on top of it.

#include "support/woofers.h"

#include "db/driverdb.h"
#include "driver/driverrecord.h"
#include "enclosure/enclosurewidget.h"
#include "widgets/numericinputs.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace enclosuretest {

inline DriverRecord woofer(const QString &make = QStringLiteral("Acme"),
                           const QString &model = QStringLiteral("W8"))
{
    return testdrivers::wooferQts040Record(make, model);
}

struct Fixture
{
    // The page is built even when seeding the store fails: the failure is recorded against the
    // test, which then fails on its own checks instead of crashing on a missing page.
    Fixture()
    {
        QStandardPaths::setTestModeEnabled(true);
        db = std::make_unique<DriverDatabase>(dir.filePath(QStringLiteral("drivers.db")));
        seedStore();
        page = std::make_unique<EnclosureWidget>(db.get());
        page->resize(1280, 800);
    }

    void seedStore()
    {
        QVERIFY(db->open());
        DriverRecord a = woofer();
        DriverRecord b = woofer(QStringLiteral("Brand"), QStringLiteral("Sub12"));
        b.fs = 25;
        b.Vas = 0.08;
        QVERIFY(db->saveDriver(a));
        QVERIFY(db->saveDriver(b));
        idA = a.id;
        idB = b.id;
    }

    template <class T> T *child(const char *name) const
    {
        T *w = page->findChild<T *>(QString::fromLatin1(name));
        if (!w)
            qWarning("no child %s", name);
        return w;
    }
    QDoubleSpinBox *box(const char *name) const { return child<QDoubleSpinBox>(name); }
    QComboBox *combo(const char *name) const { return child<QComboBox>(name); }
    const BoxModel &current() const { return page->modelList()[page->currentModelIndex()]; }

    // Selects an enclosure type by its combo index as the user would.
    void setType(int comboIndex) const { combo("encTypeCombo")->setCurrentIndex(comboIndex); }

    QTemporaryDir dir;
    std::unique_ptr<DriverDatabase> db;
    std::unique_ptr<EnclosureWidget> page;
    int idA = -1;
    int idB = -1;
};

// Combo index of each enclosure type.
inline constexpr int kSealed = 0, kVented = 1, kBP4 = 2, kBP6 = 3, kIB = 4;

} // namespace enclosuretest
