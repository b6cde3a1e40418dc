#pragma once

// Shared fixture of the enclosure page tests: a real driver database in a temporary folder with
// two usable drivers, and the page on top of it.

#include "widgets/numericinputs.h"
#include "db/driverdb.h"
#include "driver/driverrecord.h"
#include "enclosure/enclosurewidget.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace enclosuretest {

// fs 30 Hz, Qts 0.4 (Qms 3.6, Qes 0.45), Vas 50 L, Re 6 ohm, BL 8 Tm, mms 30 g, Sd 220 cm^2.
inline DriverRecord woofer(const QString &make = QStringLiteral("Acme"),
                           const QString &model = QStringLiteral("W8"))
{
    DriverRecord r;
    r.make = make;
    r.model = model;
    r.fs = 30;
    r.Qms = 3.6;
    r.Qes = 0.45;
    r.Qts = 0.4;
    r.Vas = 0.05;
    r.Re = 6;
    r.BL = 8;
    r.mms = 0.030;
    r.Sd = 0.022;
    r.Xmax = 6;
    r.Xlim = 10;
    r.Pe = 100;
    r.is_dvc = true;
    r.dvc_wiring = 1;
    return r;
}

struct Fixture
{
    Fixture()
    {
        QStandardPaths::setTestModeEnabled(true);
        db = std::make_unique<DriverDatabase>(dir.filePath(QStringLiteral("drivers.db")));
        QVERIFY(db->open());
        DriverRecord a = woofer();
        DriverRecord b = woofer(QStringLiteral("Brand"), QStringLiteral("Sub12"));
        b.fs = 25;
        b.Vas = 0.08;
        QVERIFY(db->saveDriver(a));
        QVERIFY(db->saveDriver(b));
        idA = a.id;
        idB = b.id;
        page = std::make_unique<EnclosureWidget>(db.get());
        page->resize(1280, 800);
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
