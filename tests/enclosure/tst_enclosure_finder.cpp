// Finder boxes on the enclosure page: the page computes the same figures for them as the
// finder did, they arrive as one undoable step, and the page's button opens the finder.

#include "db/driverdb.h"
#include "enclosure/enclosurewidget.h"
#include "engine/curves_maxspl.h"
#include "engine/driverfinder.h"
#include "screens/finderdialog.h"
#include "support/finderdrivers.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <cmath>
#include <memory>

class TestEnclosureFinder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pageFiguresEqualFinderFigures_data();
    void pageFiguresEqualFinderFigures();
    void foundModelsAreOneUndoableStep();
    void pageButtonOpensTheFinder();
    void finderTakesTheCurrentModelsChain();

private:
    QTemporaryDir dir;
    std::unique_ptr<DriverDatabase> db;
    QList<DriverRecord> stored;
};

void TestEnclosureFinder::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    db = std::make_unique<DriverDatabase>(dir.filePath(QStringLiteral("drivers.db")));
    QVERIFY(db->open());
    QList<DriverRecord> records = finderdrivers::collection();
    QCOMPARE(db->addDrivers(records), records.size());
    stored = records;
}

void TestEnclosureFinder::pageFiguresEqualFinderFigures_data()
{
    QTest::addColumn<int>("driver"); // index in the collection
    QTest::addColumn<unsigned>("type");
    QTest::addColumn<int>("count");

    QTest::newRow("Loud, sealed") << 2 << unsigned(finder::SealedBit) << 1;
    QTest::newRow("Loud, vented") << 2 << unsigned(finder::VentedBit) << 1;
    QTest::newRow("Loud, two vented") << 2 << unsigned(finder::VentedBit) << 2;
    QTest::newRow("Loud, bandpass") << 2 << unsigned(finder::Bandpass4Bit) << 1;
    QTest::newRow("Deep, sealed, clamped") << 3 << unsigned(finder::SealedBit) << 1;
}

// f-3 from the page's results and the ceiling from the page's maximum SPL read-out at the same
// frequency (with an amplifier too large to limit, as the plot has none).
void TestEnclosureFinder::pageFiguresEqualFinderFigures()
{
    QFETCH(int, driver);
    QFETCH(unsigned, type);
    QFETCH(int, count);

    finder::Constraints c;
    c.types = type;
    c.maxVolumeL = 40;
    c.numDrivers = count;
    c.powerW = 1e9;
    c.splFreq = 40;
    const finder::Candidate cand = finder::evaluateDriver(stored[driver], c).first();
    QVERIFY(cand.sized);

    EnclosureWidget page(db.get());
    page.addFinderModels({cand.model});
    QCOMPARE(page.modelList().size(), 1);
    const BoxModel &m = page.modelList().first();
    QCOMPARE(m.driverId, stored[driver].id);
    QCOMPARE(m.volumeL, cand.volumeL);
    QCOMPARE(m.numDrivers, count);
    const double pageF3 = page.document()->stateAt(0).results.f3;
    QVERIFY2(std::abs(pageF3 - cand.f3) <= 1e-9 * cand.f3,
             qPrintable(QStringLiteral("%1 vs %2").arg(pageF3).arg(cand.f3)));

    curves::PlotInput in;
    in.models = page.plottedModels();
    const QList<curves::CursorRow> rows = curves::maxSplCursor(in, c.splFreq);
    QCOMPARE(rows.size(), 1);
    QVERIFY2(std::abs(rows.first().value - cand.maxSplDb) < 1e-9,
             qPrintable(QStringLiteral("%1 vs %2").arg(rows.first().value).arg(cand.maxSplDb)));
}

void TestEnclosureFinder::foundModelsAreOneUndoableStep()
{
    finder::Constraints c;
    c.types = finder::SealedBit | finder::VentedBit;
    QList<BoxModel> models;
    for (const finder::Candidate &cand : finder::evaluateDriver(stored[2], c))
        models << cand.model;

    EnclosureWidget page(db.get());
    page.addFinderModels(models);
    QCOMPARE(page.modelList().size(), 2);
    QCOMPARE(page.currentModelIndex(), 1);
    // Named after the driver, in two different colours.
    QVERIFY2(page.modelList()[0].name.contains(QStringLiteral("Loud")),
             qPrintable(page.modelList()[0].name));
    QVERIFY(page.modelList()[0].color != page.modelList()[1].color);
    page.document()->undoStack()->undo();
    QCOMPARE(page.modelList().size(), 0);
    page.document()->undoStack()->redo();
    QCOMPARE(page.modelList().size(), 2);
}

// The button opens the finder over the stored drivers; a double-clicked row lands on the page.
void TestEnclosureFinder::pageButtonOpensTheFinder()
{
    EnclosureWidget page(db.get());
    auto *button = page.findChild<QPushButton *>(QStringLiteral("encFindDriversButton"));
    QVERIFY(button);
    button->click();
    auto *dialog = page.findChild<FinderDialog *>();
    QVERIFY(dialog);
    QSignalSpy done(dialog, &FinderDialog::runFinished);
    dialog->onFind();
    QVERIFY(done.wait(60000));
    const QModelIndex best = dialog->table()->model()->index(0, 0);
    emit dialog->table()->doubleClicked(best);
    QCOMPARE(page.modelList().size(), 1);
    QVERIFY(page.modelList().first().driverId >= 0);
}

// With a current model behind a signal chain, the finder offers to judge every box through
// that chain and amplifier (on at first); without one nothing is offered.
void TestEnclosureFinder::finderTakesTheCurrentModelsChain()
{
    EnclosureWidget page(db.get());
    page.addDriverModel(stored[2].id);
    QCOMPARE(page.modelList().size(), 1);
    auto *button = page.findChild<QPushButton *>(QStringLiteral("encFindDriversButton"));
    button->click();
    auto *plain = page.findChild<FinderDialog *>();
    QVERIFY(plain);
    QVERIFY(plain->findChild<QCheckBox *>(QStringLiteral("finderUseChain"))->isHidden());
    QVERIFY(plain->constraints().chain.isEmpty());
    plain->close();
    delete plain;

    BoxModel m = page.modelList().first();
    SignalStage boost;
    boost.kind = SignalStage::Peaking;
    boost.freq_Hz = 30;
    boost.gain_dB = 6;
    m.chain = {boost};
    m.amplifier.maxVoltage_Vrms = 20;
    page.document()->setModelAt(0, m);
    button->click();
    auto *dialog = page.findChild<FinderDialog *>();
    QVERIFY(dialog);
    auto *use = dialog->findChild<QCheckBox *>(QStringLiteral("finderUseChain"));
    QVERIFY(!use->isHidden());
    QVERIFY(use->isChecked());
    QCOMPARE(dialog->constraints().chain.size(), 1);
    QCOMPARE(dialog->constraints().amplifier.maxVoltage_Vrms, 20.0);
    use->setChecked(false);
    QVERIFY(dialog->constraints().chain.isEmpty());
}

QTEST_MAIN(TestEnclosureFinder)
#include "tst_enclosure_finder.moc"
