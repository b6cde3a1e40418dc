// Binding models to stored drivers, without the page, over a real driver store in a temporary
// folder: what a choice creates and keeps, putting the stored values back, the record's view and
// the warnings of implausible values.

#include "db/driverdb.h"
#include "driver/driverrecord.h"
#include "enclosure/driverbinding.h"
#include "enclosure/driverparamsdialog.h"
#include "enclosure/enclosurecontrollers.h"
#include "enclosure/enclosuredocument.h"
#include "enclosure/modelactions.h"
#include "support/woofers.h"
#include "widgets/prompts.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <memory>

class TestDriverBinding : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();
    void choiceOnAnEmptyDocumentAddsABoundModel();
    void bindingKeepsWhatItCannotReplace_data();
    void bindingKeepsWhatItCannotReplace();
    void resetPutsTheStoredValuesBack_data();
    void resetPutsTheStoredValuesBack();
    void listsOnlyDriversAModelCanUse();
    void viewOfTheRecordLeadsToEditingIt();
    void implausibleValuesAreWarnedOf();

private:
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<DriverDatabase> db;
    std::unique_ptr<EnclosureControllers> ctl;
    int usable = -1; // the 40-Qts woofer, fs 30 Hz
    int noVas = -1;  // a record without Vas: no model can be built on it
    EnclosureDocument *doc() const { return ctl->document(); }
    DriverBinding *binding() const { return ctl->drivers(); }
};

void TestDriverBinding::init()
{
    dir = std::make_unique<QTemporaryDir>();
    db = std::make_unique<DriverDatabase>(dir->filePath(QStringLiteral("drivers.db")));
    QVERIFY(db->open());
    DriverRecord a = testdrivers::wooferQts040Record();
    DriverRecord b =
        testdrivers::wooferQts040Record(QStringLiteral("Brand"), QStringLiteral("NoVas"));
    b.Vas = 0;
    b.fs = 45;
    QVERIFY(db->saveDriver(a));
    QVERIFY(db->saveDriver(b));
    usable = a.id;
    noVas = b.id;
    ctl = std::make_unique<EnclosureControllers>(db.get(), nullptr);
    binding()->refreshDrivers();
}

void TestDriverBinding::cleanup()
{
    ctl.reset();
    db.reset();
    dir.reset();
}

// One step: Undo takes the page back to empty.
void TestDriverBinding::choiceOnAnEmptyDocumentAddsABoundModel()
{
    QSignalSpy arrived(binding(), &DriverBinding::driverValuesArrived);
    binding()->choose(usable);
    QCOMPARE(doc()->count(), 1);
    QCOMPARE(doc()->at(0).driverId, usable);
    QCOMPARE(doc()->at(0).fs, 30.0);
    QCOMPARE(doc()->at(0).Vas_L, 50.0); // m³ in the store, litres in the model
    QCOMPARE(doc()->at(0).name, QStringLiteral("Acme W8 / 40 L / sealed"));
    QCOMPARE(arrived.count(), 1);
    QCOMPARE(doc()->undoStack()->count(), 1);
    QCOMPARE(doc()->undoStack()->undoText(), QStringLiteral("Add model"));
    doc()->undoStack()->undo();
    QCOMPARE(doc()->count(), 0);
}

void TestDriverBinding::bindingKeepsWhatItCannotReplace_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<double>("fs");
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("arrived");
    QTest::newRow("usable driver") << "usable" << 30.0 << "Bind driver" << true;
    QTest::newRow("driver without Vas") << "noVas" << 22.0 << "Bind driver" << false;
    QTest::newRow("manual entry") << "manual" << 22.0 << "Use manual entry" << false;
}

// A driver that cannot drive a model, or manual entry, keeps the model's values; the binding
// itself is stored either way.
void TestDriverBinding::bindingKeepsWhatItCannotReplace()
{
    QFETCH(QString, driver);
    QFETCH(double, fs);
    QFETCH(QString, step);
    QFETCH(bool, arrived);
    // A model bound to the usable driver whose fs was typed over.
    BoxModel typed = testdrivers::wooferQts040();
    typed.driverId = usable;
    typed.fs = 22;
    ctl->models()->append(typed, QStringLiteral("Add model"));
    const int id = driver == QLatin1String("usable")  ? usable
                   : driver == QLatin1String("noVas") ? noVas
                                                      : -1;
    QSignalSpy values(binding(), &DriverBinding::driverValuesArrived);
    binding()->choose(id);
    QCOMPARE(doc()->at(0).driverId, id);
    QCOMPARE(doc()->at(0).fs, fs);
    QCOMPARE(doc()->undoStack()->undoText(), step);
    QCOMPARE(values.count(), arrived ? 1 : 0);
}

void TestDriverBinding::resetPutsTheStoredValuesBack_data()
{
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<double>("fs");
    QTest::newRow("driver still listed") << false << 30.0;
    QTest::newRow("driver deleted since") << true << 31.5;
}

void TestDriverBinding::resetPutsTheStoredValuesBack()
{
    QFETCH(bool, deleted);
    QFETCH(double, fs);
    binding()->addDriverModel(usable);
    BoxModel edited = doc()->at(0);
    edited.fs = 31.5;
    ctl->models()->commitEdit(edited, QString());
    if (deleted) {
        QVERIFY(db->deleteDriver(usable));
        binding()->refreshDrivers();
    }
    const int steps = doc()->undoStack()->count();
    binding()->resetToDriver();
    QCOMPARE(doc()->at(0).fs, fs);
    QCOMPARE(doc()->at(0).driverId, usable); // a deleted driver's binding stays
    QCOMPARE(doc()->undoStack()->count(), steps + (deleted ? 0 : 1));
}

// The choice lists the drivers a model can be built on (Qts and Vas known), with the current
// model's driver to show; the rest are not listed.
void TestDriverBinding::listsOnlyDriversAModelCanUse()
{
    binding()->addDriverModel(usable);
    QSignalSpy listed(binding(), &DriverBinding::driversListed);
    QSignalSpy read(binding(), &DriverBinding::storeRead);
    binding()->refreshDrivers();
    QCOMPARE(listed.count(), 1);
    QCOMPARE(listed[0][1].toInt(), usable);
    QCOMPARE(read.count(), 1);
    QVERIFY(read[0][0].toString().isEmpty());
    QVERIFY(binding()->isListed(usable));
    QVERIFY(!binding()->isListed(noVas));
    QVERIFY(!binding()->isListed(-1));
    QCOMPARE(binding()->driverName(usable), QStringLiteral("Acme W8"));
    QVERIFY(binding()->driverName(noVas).isEmpty());
}

void TestDriverBinding::viewOfTheRecordLeadsToEditingIt()
{
    QVERIFY(!binding()->viewParameters()); // no model
    ctl->models()->add();
    QVERIFY(!binding()->viewParameters()); // manual entry
    binding()->choose(usable);
    QSignalSpy edit(binding(), &DriverBinding::editDriverRequested);
    std::unique_ptr<DriverParamsDialog> dialog(binding()->viewParameters());
    QVERIFY(dialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Acme W8 \u2014 Driver Parameters"));
    emit dialog->editRequested(usable);
    QCOMPARE(edit.count(), 1);
    QCOMPARE(edit[0][0].toInt(), usable);
}

void TestDriverBinding::implausibleValuesAreWarnedOf()
{
    QVERIFY(binding()->warnings().isEmpty()); // no model
    binding()->addDriverModel(usable);
    QVERIFY2(binding()->warnings().isEmpty(), qPrintable(binding()->warnings().join('\n')));
    BoxModel m = doc()->at(0);
    m.Qts = 2.5; // far above Qms·Qes/(Qms + Qes) = 0.4
    ctl->models()->commitEdit(m, QString());
    QVERIFY(!binding()->warnings().isEmpty());
}

QTEST_MAIN(TestDriverBinding)
#include "tst_driverbinding.moc"
