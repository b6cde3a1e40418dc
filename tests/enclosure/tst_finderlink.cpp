// The finder as the page reaches it, without the page: the models it sizes arrive as one
// undoable step named after their drivers, within the project bound; no readable store, no
// finder.

#include "db/driverdb.h"
#include "driver/driverrecord.h"
#include "enclosure/enclosurecontrollers.h"
#include "enclosure/enclosuredocument.h"
#include "enclosure/finderlink.h"
#include "support/woofers.h"
#include "widgets/prompts.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

class TestFinderLink : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void foundModelsAreOneStepNamedByTheirDrivers_data();
    void foundModelsAreOneStepNamedByTheirDrivers();
    void noFinderWithoutAReadableStore();
};

void TestFinderLink::foundModelsAreOneStepNamedByTheirDrivers_data()
{
    QTest::addColumn<int>("found");
    QTest::addColumn<int>("room"); // models that still fit in the project
    QTest::addColumn<QString>("step");
    QTest::newRow("one") << 1 << 10 << "Add found model";
    QTest::newRow("two") << 2 << 10 << "Add 2 found models";
    QTest::newRow("beyond the bound") << 2 << 1 << "";
}

void TestFinderLink::foundModelsAreOneStepNamedByTheirDrivers()
{
    QFETCH(int, found);
    QFETCH(int, room);
    QFETCH(QString, step);
    QTemporaryDir dir;
    DriverDatabase db(dir.filePath(QStringLiteral("drivers.db")));
    QVERIFY(db.open());
    DriverRecord r = testdrivers::wooferQts040Record();
    QVERIFY(db.saveDriver(r));
    // The driver was stored after the driver list was read: adding the models reads it again.
    EnclosureControllers ctl(&db, nullptr);
    EnclosureDocument *doc = ctl.document();
    const int before = EnclosureDocument::kMaxProjectModels - room;
    doc->resetModels(QList<BoxModel>(before), 0);
    QList<BoxModel> models;
    for (int i = 0; i < found; ++i) {
        BoxModel m = modelForDriver(r);
        m.encType = BoxModel::Vented;
        m.volumeL = 40 + 10 * i;
        m.visible = false;
        models.append(m);
    }
    prompts::ScriptedPrompts prompts;
    ctl.finder()->addFound(models);
    if (step.isEmpty()) {
        QCOMPARE(doc->count(), before);
        QCOMPARE(prompts.asked().size(), 1);
        return;
    }
    QCOMPARE(doc->count(), before + found);
    QCOMPARE(doc->at(before).name, QStringLiteral("Acme W8 / 40 L / vented"));
    QVERIFY(doc->at(before).visible);
    QCOMPARE(doc->currentIndex(), doc->count() - 1);
    QCOMPARE(doc->undoStack()->count(), 1);
    QCOMPARE(doc->undoStack()->undoText(), step);
    doc->undoStack()->undo();
    QCOMPARE(doc->count(), before);
}

void TestFinderLink::noFinderWithoutAReadableStore()
{
    EnclosureControllers none(nullptr, nullptr);
    QVERIFY(!none.finder()->open());
    QTemporaryDir dir;
    DriverDatabase closed(dir.filePath(QStringLiteral("drivers.db")));
    EnclosureControllers notOpen(&closed, nullptr);
    QVERIFY(!notOpen.finder()->open());
}

QTEST_MAIN(TestFinderLink)
#include "tst_finderlink.moc"
