// The example projects that come with the program: each loads without a warning, its drivers
// obey the small-signal relations, every model draws on every plot that applies to it, and
// opening one never ties the page to the example's own file.

#include "driver/paramcheck.h"
#include "enclosure/enclosuredocument.h"
#include "enclosure/enclosurewidget.h"
#include "enclosure/examplefiles.h"
#include "engine/boxmodelio.h"
#include "engine/modelstate.h"
#include "plots/excursionplot.h"
#include "plots/groupdelayplot.h"
#include "plots/maxsplplot.h"
#include "plots/portvelocityplot.h"
#include "plots/responseplot.h"
#include "plots/voltageplot.h"

#include <QDir>
#include <QLabel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

const QString kExamples = QStringLiteral(QARVEL_TEST_DATA "/../../resources/examples");

// The air of the calculator that produced the drivers' Vas: rho = 1.2 kg/m^3, c = 344 m/s.
constexpr double kRho = 1.2;
constexpr double kC = 344.0;

QStringList exampleFiles()
{
    return QDir(kExamples).entryList({QStringLiteral("*.tsproj")}, QDir::Files, QDir::Name);
}

QColor grey(int)
{
    return QColor(Qt::gray);
}

double relativeError(double value, double expected)
{
    return std::abs(value - expected) / std::abs(expected);
}

// One row per model of every example: "file / model name" with the file and the model's index.
void addModelRows()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("index");
    for (const QString &file : exampleFiles()) {
        const boxmodelio::LoadResult r = boxmodelio::loadTsprojFile(QDir(kExamples).filePath(file));
        for (int i = 0; i < r.models.size(); ++i)
            QTest::newRow(qPrintable(file + QStringLiteral(" / ") + r.models[i].name)) << file << i;
    }
}

} // namespace

class TestExamples : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void everyExampleIsFound_data();
    void everyExampleIsFound();
    void exampleLoadsWithoutWarnings_data();
    void exampleLoadsWithoutWarnings();
    void driverIsSelfConsistent_data();
    void driverIsSelfConsistent();
    void modelDrawsOnEveryPlot_data();
    void modelDrawsOnEveryPlot();
    void openingMakesAnUntitledProjectThatUndoes();
    void aRefusedFileLeavesTheModels();
};

void TestExamples::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestExamples::everyExampleIsFound_data()
{
    QTest::addColumn<bool>("emptyFolderFirst");
    QTest::addColumn<bool>("missingFolderFirst");
    QTest::newRow("examples only") << false << false;
    // The first folder that holds examples is used; empty and missing ones are passed over.
    QTest::newRow("after an empty folder") << true << false;
    QTest::newRow("after a missing folder") << false << true;
}

void TestExamples::everyExampleIsFound()
{
    QFETCH(bool, emptyFolderFirst);
    QFETCH(bool, missingFolderFirst);
    QTemporaryDir empty;
    QStringList folders;
    if (emptyFolderFirst)
        folders.append(empty.path());
    if (missingFolderFirst)
        folders.append(empty.filePath(QStringLiteral("nowhere")));
    folders.append(kExamples);
    const QList<examplefiles::Example> found = examplefiles::find(folders);
    QStringList titles;
    for (const examplefiles::Example &e : found) {
        titles.append(e.title);
        QVERIFY2(QFileInfo(e.path).isAbsolute() && QFileInfo::exists(e.path), qPrintable(e.path));
    }
    QCOMPARE(titles, (QStringList{"Bandpass car subwoofer", "Compact passive radiator",
                                  "Lines and horns", "Sealed subwoofer", "Vented bookshelf"}));
    QVERIFY(examplefiles::find({empty.path()}).isEmpty());
}

void TestExamples::exampleLoadsWithoutWarnings_data()
{
    QTest::addColumn<QString>("file");
    for (const QString &file : exampleFiles())
        QTest::newRow(qPrintable(file)) << file;
}

// Read as the page reads it, each model current in turn: no newer-format warning, no plausibility
// warning beside the model list, every model with the driver values it needs.
void TestExamples::exampleLoadsWithoutWarnings()
{
    QFETCH(QString, file);
    EnclosureWidget page(nullptr);
    page.resize(1280, 800);
    const boxmodelio::LoadResult r =
        examplefiles::open(*page.document(), QDir(kExamples).filePath(file), grey);
    QVERIFY2(r.ok, qPrintable(r.error));
    QVERIFY(!boxmodelio::isNewerFormat(r));
    QVERIFY(r.models.size() >= 1);
    auto *warnings = page.findChild<QLabel *>(QStringLiteral("encWarningLabel"));
    QVERIFY(warnings);
    for (int i = 0; i < page.modelList().size(); ++i) {
        page.document()->select(i);
        const BoxModel &m = page.modelList()[i];
        QVERIFY2(!m.name.isEmpty(), qPrintable(QString::number(i)));
        // The drivers travel in the models, not in a database the user does not have.
        QCOMPARE(m.driverId, -1);
        QVERIFY2(warnings->isHidden(),
                 qPrintable(m.name + QStringLiteral(": ") + warnings->text()));
        QVERIFY2(page.document()->stateAt(i).results.computed, qPrintable(m.name));
    }
}

void TestExamples::driverIsSelfConsistent_data()
{
    addModelRows();
}

// The textbook relations between the two halves of a driver's small-signal set, from the circuit
// values: Cms = 1/((2*pi*fs)^2 * mms), Vas = rho*c^2*Cms*Sd^2, Qes = 2*pi*fs*mms*Re/BL^2,
// 1/Qts = 1/Qes + 1/Qms. An example whose driver broke them would teach wrong numbers.
void TestExamples::driverIsSelfConsistent()
{
    QFETCH(QString, file);
    QFETCH(int, index);
    const boxmodelio::LoadResult r = boxmodelio::loadTsprojFile(QDir(kExamples).filePath(file));
    QVERIFY(r.ok);
    const BoxModel &m = r.models.at(index);
    const double ws = 2 * std::numbers::pi * m.fs;
    const double mms = m.mms_g * 1e-3;
    const double sd = m.Sd_cm2 * 1e-4;
    const double cms = 1 / (ws * ws * mms);
    QVERIFY(m.fs > 0 && mms > 0 && sd > 0 && m.Re > 0 && m.BL > 0);
    QVERIFY2(relativeError(m.Vas_L * 1e-3, kRho * kC * kC * cms * sd * sd) < 0.01,
             qPrintable(QString::number(m.Vas_L)));
    QVERIFY2(relativeError(m.Qes, ws * mms * m.Re / (m.BL * m.BL)) < 0.01,
             qPrintable(QString::number(m.Qes)));
    QVERIFY2(relativeError(m.Qts, m.Qms * m.Qes / (m.Qms + m.Qes)) < 0.01,
             qPrintable(QString::number(m.Qts)));
    // The limits the excursion, port velocity and max-SPL plots draw against.
    QVERIFY(m.xmax_mm > 0 && m.xlim_mm > m.xmax_mm && m.pe_W > 0 && m.Le_mH > 0);
    // Plausibility as the datasheet and enclosure pages judge it.
    paramcheck::DriverParams p;
    p.fs = m.fs;
    p.Qms = m.Qms;
    p.Qes = m.Qes;
    p.Qts = m.Qts;
    p.Re = m.Re;
    p.mms_g = m.mms_g;
    p.BL = m.BL;
    p.Sd_cm2 = m.Sd_cm2;
    p.Vas_L = m.Vas_L;
    QCOMPARE(paramcheck::driverParamWarnings(p), QStringList());
}

void TestExamples::modelDrawsOnEveryPlot_data()
{
    addModelRows();
}

// Each model alone, as the page hands it to the plots: every plot draws it and none carries a
// note of missing driver values. Port velocity applies to ported boxes, lines and horns only; a
// sealed or passive-radiator box has no port to draw.
void TestExamples::modelDrawsOnEveryPlot()
{
    QFETCH(QString, file);
    QFETCH(int, index);
    EnclosureDocument doc;
    QVERIFY(examplefiles::open(doc, QDir(kExamples).filePath(file), grey).ok);
    const BoxModel m = effectiveModel(doc.at(index));
    // A line's or horn's mouth has its air velocity where a box's port would.
    const bool ported = modelstate::isPorted(m.encType) || isLineType(m.encType);

    std::vector<std::unique_ptr<PlotBase>> plots;
    plots.push_back(std::make_unique<ResponsePlot>());
    plots.push_back(std::make_unique<GroupDelayPlot>());
    plots.push_back(std::make_unique<VoltagePlot>());
    plots.push_back(std::make_unique<ExcursionPlot>());
    plots.push_back(std::make_unique<PortVelocityPlot>());
    plots.push_back(std::make_unique<MaxSplPlot>());
    for (const auto &plot : plots) {
        plot->resize(900, 500);
        plot->setPower(10);
        plot->setModels({m}, 0);
        const QString what = QString::fromLatin1(plot->metaObject()->className());
        QVERIFY2(plot->driverNote().isEmpty(),
                 qPrintable(what + QStringLiteral(": ") + plot->driverNote()));
        if (qobject_cast<PortVelocityPlot *>(plot.get()) && !ported) {
            QVERIFY2(plot->isEmptyState(), qPrintable(what));
            continue;
        }
        QVERIFY2(!plot->isEmptyState(),
                 qPrintable(what + QStringLiteral(": ") + plot->emptyText()));
        bool named = false;
        for (const LegendEntry &e : plot->legendEntries())
            named = named || e.text.contains(m.name);
        QVERIFY2(named, qPrintable(what));
    }
}

// Save must never write over the example: the opened project has no file, counts as saved until
// changed, and one Undo brings back the models and the file of the project before it.
void TestExamples::openingMakesAnUntitledProjectThatUndoes()
{
    EnclosureDocument doc;
    BoxModel mine;
    mine.name = QStringLiteral("Mine");
    doc.appendModel(mine);
    doc.setProjectPath(QStringLiteral("/home/someone/mine.tsproj"));
    const QString path = QDir(kExamples).filePath(QStringLiteral("sealed-subwoofer.tsproj"));

    const boxmodelio::LoadResult r = examplefiles::open(doc, path, grey);
    QVERIFY(r.ok);
    QCOMPARE(doc.count(), r.models.size());
    QCOMPARE(doc.currentIndex(), 0);
    QVERIFY(doc.projectPath().isEmpty());
    QVERIFY(!doc.isModified());
    QCOMPARE(doc.at(0).color, QColor(Qt::gray));

    doc.undoStack()->undo();
    QCOMPARE(doc.count(), 1);
    QCOMPARE(doc.at(0).name, QStringLiteral("Mine"));
    QCOMPARE(doc.projectPath(), QStringLiteral("/home/someone/mine.tsproj"));
}

void TestExamples::aRefusedFileLeavesTheModels()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("broken.tsproj"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("{\"type\": \"tsbox\"}");
    f.close();
    EnclosureDocument doc;
    doc.appendModel(BoxModel());
    const int steps = doc.undoStack()->count();
    const boxmodelio::LoadResult r = examplefiles::open(doc, path, grey);
    QVERIFY(!r.ok);
    QVERIFY(!r.error.isEmpty());
    QCOMPARE(doc.count(), 1);
    QCOMPARE(doc.undoStack()->count(), steps);
}

QTEST_MAIN(TestExamples)
#include "tst_examples.moc"
