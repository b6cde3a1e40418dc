// The PDF report: which models it takes, the HTML it lays out, the plot images and the file.

#include "support/faults.h"
#include "support/woofers.h"

#include "engine/metrics.h"
#include "engine/modelstate.h"
#include "plots/responseplot.h"
#include "report/pdfreport.h"
#include "report/reporthtml.h"
#include "report/reportplots.h"
#include "report/reportselectiondialog.h"
#include "widgets/prompts.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// Checks the PDF export from three sides: the whole exportToFile run with a replaced selection
// dialog and scripted prompts, the HTML searched as plain strings, and plot images compared pixel
// for pixel with a ResponsePlot set up here. The file-level tests call PdfReport::writeFile or
// runExport into a temporary folder and then look at what is left on disk. The helpers woofer and
// sealedModels supply models with their results already stored, and runExport gathers the return
// value and the prompts of one run into an Export. Two pieces of state are shared by the whole
// process: the dialog runner, which each user puts back, and the speed of sound pp::g_C, set once
// before the first test.
class TestPdfReport : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs initTestCase once before the others, and calls a slot once per row of the slot
    // that bears its name with _data appended. A renamed test must therefore take its _data slot
    // along.
    void initTestCase();
    void selectionDialogShowsModels();
    void selectionRules_data();
    void selectionRules();
    void refusalsWriteNothing_data();
    void refusalsWriteNothing();
    void sealedOnlyLeavesPortRowsOut();
    void portedModelsShowTheirRows();
    void coilAndRadiatorRows();
    // An open baffle brings its board, frame and dipole rows and says how its levels are heard.
    void openBaffleRowsAndNote();
    void namesAreEscapedAndUnnamedShown();
    void passbandSplFollowsPower_data();
    void passbandSplFollowsPower();
    void radiationRows();
    void documentOrder();
    void plotsStateTheirConvention_data();
    void plotsStateTheirConvention();
    void plotsShowEffectiveModels();
    void splPlotFollowsTheBaffleSwitch();
    void writesPdfWithExpectedPages_data();
    void writesPdfWithExpectedPages();
    void failedWriteKeepsExistingFile();
    void fullDiskInsideTheWriteKeepsExistingFile_data();
    void fullDiskInsideTheWriteKeepsExistingFile();
    void nonRegularTargetIsRefused();
};

namespace {

// The enclosure type is set before computeResults runs, so the stored results belong to that type.
// Fields that a test changes on the returned model afterwards do not update those results. This is
// the stored model, not the one effectiveModel would derive from it.
BoxModel woofer(const QString &name, int encType)
{
    BoxModel m = testdrivers::wooferQts035();
    m.name = name;
    m.encType = encType;
    m.color = QColor(QStringLiteral("#0369A1"));
    storeResults(m, computeResults(m));
    return m;
}

// Names count from zero (S0, S1, ...), while the report's own tags count from M1, so a test can
// tell a name from a tag. A count of 0 gives the empty list that the "no models" row needs.
QList<BoxModel> sealedModels(int count)
{
    QList<BoxModel> models;
    for (int i = 0; i < count; ++i)
        models.append(woofer(QStringLiteral("S%1").arg(i), BoxModel::Sealed));
    return models;
}

// Page objects of the file ("/Type /Page", not the "/Pages" tree).
int pdfPageCount(const QString &path)
{
    QFile file(path);
    // The -1 can equal no expected page count, so an unreadable file fails the comparison instead
    // of passing as a report without pages.
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // Latin-1 turns every byte into exactly one character, so the binary streams in the PDF cannot
    // break the conversion before the search.
    const QString text = QString::fromLatin1(file.readAll());
    // The \s* accepts the two names with or without white space between them. The lookahead
    // rejects "/Pages", which would otherwise add the page tree's nodes to the count.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![s])"));
    return int(text.count(page));
}

// Runs exportToFile with a dialog that picks `ticked` (all models when empty and `all`).
struct Export
{
    bool result = false;
    // In the order shown. In a run that gets as far as writing, entry 0 is the save dialog and
    // entry 1 the message about the outcome.
    QList<prompts::Request> asked;
    bool dialogShown = false;
};

// `ticked` holds row numbers of the dialog's list and is ignored when `all` is true. An empty
// savePath queues no answers, which stands for a cancelled save dialog.
Export runExport(const QList<BoxModel> &models, bool all, const QList<int> &ticked,
                 const QString &savePath)
{
    Export e;
    // The setter hands back the runner it replaces, which is kept so that it can be restored
    // below. The lambda captures by reference: it writes into `e` and must not stay installed
    // after this function returns.
    const PdfReport::DialogRunner previous =
        PdfReport::setDialogRunner([&](ReportSelectionDialog &d) {
            e.dialogShown = true;
            if (!all) {
                // Every row is set one way or the other, because the dialog may open with ticks of
                // its own. With an empty `ticked` the loop clears them all.
                d.selectedModelsButton()->setChecked(true);
                for (int row = 0; row < d.modelList()->count(); ++row)
                    d.modelList()->item(row)->setCheckState(ticked.contains(row) ? Qt::Checked
                                                                                 : Qt::Unchecked);
            }
            return int(QDialog::Accepted);
        });
    {
        // The scripted prompts live only in this block, so the list of what was asked is copied
        // into `e` before they go.
        prompts::ScriptedPrompts p;
        // Two answers, in the order they are used: the path for the save dialog, then Ok for the
        // message that follows, whether it reports success or an error.
        if (!savePath.isEmpty()) {
            p.answerText(savePath);
            p.answer(QMessageBox::Ok);
        }
        PdfReportOptions options;
        options.baseName = QStringLiteral("Report");
        e.result = PdfReport::exportToFile(nullptr, models, options, nullptr);
        e.asked = p.asked();
    }
    PdfReport::setDialogRunner(previous);
    return e;
}

} // namespace

void TestPdfReport::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // Computed results depend on the speed of sound. Some tests pass 344.0 to
    // modelstate::recomputed and others pass pp::g_C, and fixing the value here makes the two
    // agree.
    pp::g_C = 344.0;
}

void TestPdfReport::selectionDialogShowsModels()
{
    QList<BoxModel> models = sealedModels(3);
    // A model without a name is listed by its position counted from one, so index 1 must read
    // "Model 2".
    models[1].name.clear();
    ReportSelectionDialog d(models, {0, 2});
    QCOMPARE(d.windowTitle(), QStringLiteral("Export PDF Report"));
    QVERIFY(d.allModelsButton()->isChecked());
    QListWidget *list = d.modelList();
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->item(1)->text(), QStringLiteral("Model 2"));
    QCOMPARE(list->item(0)->checkState(), Qt::Checked);
    QCOMPARE(list->item(1)->checkState(), Qt::Unchecked);
    QCOMPARE(list->item(2)->checkState(), Qt::Checked);
    QCOMPARE(list->selectionMode(), QAbstractItemView::NoSelection);
    QVERIFY(!list->isEnabled());
    // With "all models" chosen the ticks do not count: index 1 is unticked and still belongs to
    // the result.
    QCOMPARE(d.chosenIndices(), QList<int>({0, 1, 2}));

    d.selectedModelsButton()->setChecked(true);
    QVERIFY(list->isEnabled());
    // The ticks given to the constructor survived while the list was disabled, so switching over
    // yields 0 and 2 without a click.
    QCOMPARE(d.chosenIndices(), QList<int>({0, 2}));
    d.allModelsButton()->setChecked(true);
    QVERIFY(!list->isEnabled());
}

void TestPdfReport::selectionRules_data()
{
    QTest::addColumn<int>("models");
    QTest::addColumn<bool>("all");
    QTest::addColumn<QList<int>>("ticked");
    QTest::addColumn<int>("asked");         // prompts shown
    QTest::addColumn<QString>("firstText"); // text of the first prompt
    // The two sides of the limit: ten is the largest choice accepted, eleven the smallest refused.
    QList<int> ten, eleven;
    for (int i = 0; i < 11; ++i) {
        eleven.append(i);
        if (i < 10)
            ten.append(i);
    }
    // Accepting the dialog with nothing ticked ends the export silently, with neither a message
    // nor a save dialog.
    QTest::newRow("none ticked") << 3 << false << QList<int>() << 0 << QString();
    // Twelve models are on offer but the text must say 11: the limit applies to the ticked models,
    // not to the ones available.
    QTest::newRow("eleven ticked")
        << 12 << false << eleven << 1
        << QStringLiteral("This report compares up to 10 models. You selected 11 \u2014 please "
                          "choose 10 or fewer.");
    QTest::newRow("all of eleven")
        << 11 << true << QList<int>() << 1 << PdfReport::tooManyModelsText(11);
    // An accepted choice is recognised by its first prompt being the save dialog, whose text is
    // the proposed path: the home folder, the base name "Report" from runExport and the suffix
    // ".pdf".
    QTest::newRow("ten ticked") << 12 << false << ten << 1
                                << QDir::homePath() + QStringLiteral("/Report.pdf");
}

void TestPdfReport::selectionRules()
{
    QFETCH(int, models);
    QFETCH(bool, all);
    QFETCH(QList<int>, ticked);
    QFETCH(int, asked);
    QFETCH(QString, firstText);
    // The save dialog is cancelled: a refusal never reaches it, an accepted choice does.
    const Export e = runExport(sealedModels(models), all, ticked, QString());
    QVERIFY(e.dialogShown);
    // False holds for every row, since the accepted choice also ends without a file once the save
    // dialog is cancelled.
    QVERIFY(!e.result);
    QCOMPARE(e.asked.size(), asked);
    if (asked > 0)
        QCOMPARE(e.asked[0].text, firstText);
    // The kind separates a refusal, which is an information message, from the save dialog, which
    // has a different title.
    if (asked > 0 && e.asked[0].kind == prompts::Kind::Information)
        QCOMPARE(e.asked[0].title, QStringLiteral("PDF Export"));
}

void TestPdfReport::refusalsWriteNothing_data()
{
    QTest::addColumn<int>("models");
    QTest::addColumn<bool>("cancelDialog");
    // Without models the export is refused before the selection dialog opens, whereas the next row
    // gets as far as the dialog and is cancelled there.
    QTest::newRow("no models") << 0 << false;
    QTest::newRow("dialog cancelled") << 2 << true;
}

void TestPdfReport::refusalsWriteNothing()
{
    QFETCH(int, models);
    QFETCH(bool, cancelDialog);
    bool shown = false;
    const PdfReport::DialogRunner previous =
        PdfReport::setDialogRunner([&](ReportSelectionDialog &) {
            shown = true;
            return int(cancelDialog ? QDialog::Rejected : QDialog::Accepted);
        });
    prompts::ScriptedPrompts p;
    QVERIFY(!PdfReport::exportToFile(nullptr, sealedModels(models), {}, nullptr));
    PdfReport::setDialogRunner(previous);
    // The dialog must have been opened exactly when there was something to select.
    QCOMPARE(shown, models > 0);
    if (models == 0) {
        QCOMPARE(p.asked().size(), 1);
        QCOMPARE(p.asked()[0].title, QStringLiteral("PDF Export"));
        QCOMPARE(p.asked()[0].text, QStringLiteral("Add at least one model before exporting."));
    } else {
        QVERIFY(p.asked().isEmpty());
    }
}

void TestPdfReport::sealedOnlyLeavesPortRowsOut()
{
    const QString html = reporthtml::buildComparativeTables(sealedModels(2), 1.0);
    for (const char *label : {"fb (Hz)", "QL", "Front vol (L)", "Front fb (Hz)", "Port shape",
                              "Port size (mm)", "Shared walls", "# ports", "2nd harmonic (Hz)"}) {
        // The label is searched together with its cell tags, so a short one such as "QL" matches
        // only a cell that holds nothing else.
        QVERIFY2(!html.contains(QStringLiteral("<td>%1</td>").arg(QLatin1String(label))), label);
    }
    for (const char *label : {"fs (Hz)", "# drivers", "Type", "Volume (L)", "alpha", "Fc (Hz)",
                              "Qtc", "f3 (Hz)", "Passband SPL (dB)"}) {
        QVERIFY2(html.contains(QStringLiteral("<td>%1</td>").arg(QLatin1String(label))), label);
    }
    // No Xmax or Xlim either: these models have none.
    QVERIFY(!html.contains(QStringLiteral("<td>Xmax (mm)</td>")));
    QVERIFY(html.contains(QStringLiteral("<h3>Enclosure &amp; Port</h3>")));
    // Columns are headed by position: M2 present and M3 absent shows that two models give exactly
    // two columns.
    QVERIFY(html.contains(QStringLiteral("<td style='background:#eee;'><b>M2</b></td>")));
    QVERIFY(!html.contains(QStringLiteral("<b>M3</b>")));
}

void TestPdfReport::portedModelsShowTheirRows()
{
    BoxModel vented = woofer(QStringLiteral("V"), BoxModel::Vented);
    vented.portShape = BoxModel::Rectangular;
    vented.portWidth_mm = 200;
    vented.portHeight_mm = 25;
    vented.portWalls = 2;
    // Written over the stored result after woofer() has computed it. The table prints this stored
    // value to one decimal, so 412.34 must appear as 412.3.
    vented.f2H = 412.34;
    BoxModel bp4 = woofer(QStringLiteral("B"), BoxModel::Bandpass4);
    bp4.volumeFront_L = 21.5;
    const QString html = reporthtml::buildComparativeTables(
        {woofer(QStringLiteral("S"), BoxModel::Sealed), vented, bp4}, 1.0);
    const QString dash = QStringLiteral("<td align='right'>&mdash;</td>");
    const QString cell = QStringLiteral("<td align='right'>%1</td>");
    // Each row is matched as a whole, with one cell per model in the order sealed, vented,
    // bandpass. The sealed box has no port and gets a dash, the rectangular port shows width x
    // height, and the bandpass box keeps the fixture's port, shown as "D" and one size.
    QVERIFY(html.contains(QStringLiteral("<tr><td>Port size (mm)</td>") + dash +
                          cell.arg(QStringLiteral("200.0 x 25.0")) + cell.arg("D 75.0")));
    QVERIFY(
        html.contains(QStringLiteral("<tr><td>Shared walls</td>") + dash + cell.arg("2") + dash));
    QVERIFY(html.contains(QStringLiteral("<tr><td>Front vol (L)</td>") + dash + dash +
                          cell.arg("21.50")));
    QVERIFY(html.contains(QStringLiteral("<tr><td>2nd harmonic (Hz)</td>") + dash +
                          cell.arg("412.3") + dash));
    QVERIFY(html.contains(QStringLiteral("<tr><td>Type</td>") + cell.arg("Sealed") +
                          cell.arg("Vented") + cell.arg("Bandpass (4th order)")));
}

// The coil's inductance and a passive radiator's fields and tuning appear for the models that
// have them; a page of sealed models without inductance shows neither.
void TestPdfReport::coilAndRadiatorRows()
{
    BoxModel pr = testdrivers::wooferQts035();
    pr.name = QStringLiteral("P");
    pr.encType = BoxModel::PassiveRadiator;
    pr.Le_mH = 1.25;
    pr.fLe = 1000;
    pr.numRadiators = 2;
    pr.prSp_cm2 = 330;
    pr.prMmp_g = 120;
    pr.prCmp_mmPerN = 0.3;
    pr.prQmp = 6;
    pr.prAddedMass_g = 45;
    pr.prXmax_mm = 18;
    // The radiator's fields all have to be set before this call, as it derives the tuning `fc`
    // from them.
    pr = modelstate::recomputed(pr, 344.0);
    // Guards the "fp (Hz)" row below, whose expected text is made from this very value: a tuning
    // of zero would make that comparison worthless.
    QVERIFY(pr.fc > 0);
    const QString html = reporthtml::buildComparativeTables(
        {woofer(QStringLiteral("S"), BoxModel::Sealed), pr}, 1.0);
    const QString dash = QStringLiteral("<td align='right'>&mdash;</td>");
    const QString cell = QStringLiteral("<td align='right'>%1</td>");
    // Each label with the text its cell must hold, number of decimals included: 1.25 mH is
    // expected as "1.250" and 0.3 mm/N as "0.300".
    const struct
    {
        const char *label;
        QString value;
    } rows[] = {
        {"Le (mH)", QStringLiteral("1.250")},
        {"fLe (Hz)", QStringLiteral("1000")},
        {"fp (Hz)", QString::number(pr.fc, 'f', 1)},
        {"# radiators", QStringLiteral("2")},
        {"Radiator Sp (cm2)", QStringLiteral("330.0")},
        {"Radiator Mmp (g)", QStringLiteral("120.0")},
        {"Radiator Cmp (mm/N)", QStringLiteral("0.300")},
        {"Radiator Qmp", QStringLiteral("6.00")},
        {"Added mass / radiator (g)", QStringLiteral("45.0")},
        {"Radiator Xmax (mm)", QStringLiteral("18.0")},
    };
    for (const auto &row : rows) {
        // The sealed model comes first, so each of these rows must show a dash for it and then the
        // radiator model's value.
        QVERIFY2(html.contains(QStringLiteral("<tr><td>%1</td>").arg(QLatin1String(row.label)) +
                               dash + cell.arg(row.value)),
                 row.label);
    }
    QVERIFY(html.contains(QStringLiteral("<tr><td>Type</td>") + cell.arg("Sealed") +
                          cell.arg("Passive radiator")));
    // Inductance rows appear one by one: Le and fLe are set here, and that alone must not bring in
    // a KLe row.
    QVERIFY(!html.contains(QStringLiteral("<td>KLe")));

    const QString sealed = reporthtml::buildComparativeTables(sealedModels(2), 1.0);
    // If no model in the report has the value, the row is dropped altogether rather than filled
    // with dashes.
    for (const auto &row : rows)
        QVERIFY2(!sealed.contains(QStringLiteral("<td>%1</td>").arg(QLatin1String(row.label))),
                 row.label);
}

void TestPdfReport::openBaffleRowsAndNote()
{
    BoxModel ob = testdrivers::wooferQts035();
    ob.name = QStringLiteral("OB");
    ob.encType = BoxModel::OpenBaffle;
    ob.design.width_mm = 500;
    ob.design.height_mm = 900;
    ob.design.baffleFrame = BoxDesign::HFrame;
    ob.design.wingDepth_mm = 150;
    ob.color = QColor(QStringLiteral("#0369A1"));
    QList<BoxModel> models = sealedModels(1);
    models.append(ob);
    // The whole document is built here, so one string serves for both the table rows and the note
    // about the dipole.
    const QString html = reporthtml::buildHtml({}, models);
    const QString cell = QStringLiteral("<td align='right'>%1</td>");
    QVERIFY(html.contains(QStringLiteral("<tr><td>Frame</td>") +
                          cell.arg(QStringLiteral("&mdash;")) +
                          cell.arg(QStringLiteral("H, wings 150 mm"))));
    QVERIFY(html.contains(QStringLiteral("<tr><td>Type</td>") + cell.arg("Sealed") +
                          cell.arg("Open baffle")));
    QVERIFY(html.contains(QStringLiteral("heard through its dipole")));

    // The same searches on a report without an open baffle show that the row and the note depend
    // on the models and are not fixed text.
    const QString sealed = reporthtml::buildHtml({}, sealedModels(2));
    QVERIFY(!sealed.contains(QStringLiteral("<td>Frame</td>")));
    QVERIFY(!sealed.contains(QStringLiteral("heard through its dipole")));
}

void TestPdfReport::namesAreEscapedAndUnnamedShown()
{
    QList<BoxModel> models = sealedModels(2);
    // Holds all of <, > and &, so each replacement shows up in the expected text.
    models[0].name = QStringLiteral("<i>A&B</i>");
    models[1].name.clear();
    models[1].color = QColor(QStringLiteral("#B45309"));
    PdfReportOptions options;
    options.baseName = QStringLiteral("x<y");
    const QString html = reporthtml::buildHtml(options, models);
    QVERIFY(html.contains(QStringLiteral("<h1>x&lt;y</h1>")));
    QVERIFY(
        html.contains(QStringLiteral("2 model(s): &lt;i&gt;A&amp;B&lt;/i&gt;, (unnamed)</div>")));
    QVERIFY(html.contains(QStringLiteral("<tr><td><img src='swatch://M2' width='56' height='14'>"
                                         "</td><td><b>M2</b></td><td>(unnamed)</td></tr>")));
    // Catches the raw name at any place in the document, beyond the ones matched above.
    QVERIFY(!html.contains(QStringLiteral("<i>A")));
    // With default options there is no base name, and the heading falls back to a fixed title.
    QVERIFY(reporthtml::buildHtml({}, models).contains(QStringLiteral("<h1>Qarvel Report</h1>")));
}

void TestPdfReport::passbandSplFollowsPower_data()
{
    QTest::addColumn<double>("power");
    QTest::addColumn<double>("gainDb");
    QTest::newRow("1 W") << 1.0 << 0.0;
    // Ten times the logarithm of the power ratio: 10·log10(100 / 1) = 20 dB over the level at 1 W.
    QTest::newRow("100 W") << 100.0 << 20.0;
    // Zero has no finite logarithm, so the level is reckoned at 0.000001 W instead:
    // 10·log10(0.000001) = -60 dB.
    QTest::newRow("0 W floors at 1 uW") << 0.0 << -60.0;
}

void TestPdfReport::passbandSplFollowsPower()
{
    QFETCH(double, power);
    QFETCH(double, gainDb);
    const QList<BoxModel> models = sealedModels(1);
    const QString html = reporthtml::buildComparativeTables(models, power);
    // splRef serves as the level at 1 W, to which the gain for the applied power is added before
    // rounding to one decimal.
    const QString row = QStringLiteral("<tr><td>Passband SPL (dB)</td><td align='right'>%1</td>")
                            .arg(models[0].splRef + gainDb, 0, 'f', 1);
    QVERIFY2(html.contains(row), qPrintable(row));
    // The floor applies to the level only: for 0 W this row still prints the power as given, 0.00.
    QVERIFY(html.contains(
        QStringLiteral("<tr><td>Applied power, total (W)</td><td align='right'>%1</td>")
            .arg(power, 0, 'f', 2)));
}

// Every model names the space its levels are reckoned in and what loads its cone.
void TestPdfReport::radiationRows()
{
    BoxModel corner = woofer(QStringLiteral("C"), BoxModel::Sealed);
    corner.radiationSpace = BoxModel::EighthSpace;
    corner.radiationLoad = true;
    const QString html = reporthtml::buildComparativeTables(
        {woofer(QStringLiteral("S"), BoxModel::Sealed), corner}, 1.0);
    const QString cell = QStringLiteral("<td align='right'>%1</td>");
    // The first model sets neither field and so shows the defaults, Half and Fixed, beside the
    // corner model's values.
    QVERIFY(html.contains(QStringLiteral("<tr><td>Radiation space</td>") +
                          cell.arg(QStringLiteral("Half (2\u03c0)")) +
                          cell.arg(QStringLiteral("Eighth (\u03c0/2)"))));
    QVERIFY(html.contains(QStringLiteral("<tr><td>Air load</td>") +
                          cell.arg(QStringLiteral("Fixed (classic)")) +
                          cell.arg(QStringLiteral("Piston radiation impedance"))));
}

void TestPdfReport::documentOrder()
{
    const QString html = reporthtml::buildHtml({}, sealedModels(1));
    // Marks are listed in document order. Repeated ones, such as the page break, stand for
    // successive occurrences.
    QStringList marks = {QStringLiteral("<h1>"),
                         QStringLiteral("<table cellpadding='2'"),
                         QStringLiteral("plot://spl"),
                         QStringLiteral("plot://gd"),
                         QStringLiteral("class='pagebreak'"),
                         QStringLiteral("plot://volt"),
                         QStringLiteral("plot://exc"),
                         QStringLiteral("class='pagebreak'"),
                         QStringLiteral("plot://pv"),
                         QStringLiteral("plot://maxspl"),
                         QStringLiteral("class='pagebreak'"),
                         QStringLiteral("<h2>Model Comparison</h2><table cellpadding='2'"),
                         QStringLiteral("<h3>Driver T/S</h3>"),
                         QStringLiteral("<h3>Results & Output</h3>"),
                         QStringLiteral("class='pagebreak'"),
                         QStringLiteral("<h2>Box Plans</h2>"),
                         QStringLiteral("<h3>Cut list (finished sizes, mm)</h3>"),
                         QStringLiteral("</body></html>")};
    qsizetype at = 0;
    for (const QString &mark : marks) {
        const qsizetype found = html.indexOf(mark, at);
        QVERIFY2(found >= 0, qPrintable(mark));
        // One character past the last match, so that a repeated mark finds its next occurrence.
        // Searching again from `found` would return the same place, and two breaks in the list
        // could be met by a single one.
        at = found + 1;
    }
    // The ordered search passes over extra breaks between two marks. The count shows that there
    // are none beyond the four listed.
    QCOMPARE(html.count(QStringLiteral("class='pagebreak'")), 4);
    QVERIFY(html.contains(QStringLiteral("<img class='plot' src='plot://pv' width='1000'>")));
    QVERIFY(html.contains(QStringLiteral("<h2>Maximum SPL</h2>")));
}

void TestPdfReport::plotsStateTheirConvention_data()
{
    QTest::addColumn<double>("power");
    QTest::addColumn<bool>("perDriver");
    QTest::addColumn<QString>("said");
    // The two rows differ in both parts of the phrase: "per driver" against "total", and a whole
    // number against a fraction, each printed without padding zeros.
    QTest::newRow("100 W per driver") << 100.0 << true << QStringLiteral("100 W per driver");
    QTest::newRow("2.5 W in total") << 2.5 << false << QStringLiteral("2.5 W total");
}

// Under its heading each large-signal plot says what its figure is: the peak of a sine of the
// applied RMS power, with that power.
void TestPdfReport::plotsStateTheirConvention()
{
    QFETCH(double, power);
    QFETCH(bool, perDriver);
    QFETCH(QString, said);
    PdfReportOptions options;
    options.appliedPower = power;
    options.perDriver = perDriver;
    const QString html = reporthtml::buildHtml(options, sealedModels(1));
    // The plot's address comes after its sentence in the list, so the convention has to stand
    // between heading and image.
    const QStringList order = {
        QStringLiteral("<h2>Cone Excursion</h2>"),
        QStringLiteral("Cone displacement in mm peak, for a sine of the applied RMS power (%1).")
            .arg(said),
        QStringLiteral("plot://exc"),
        QStringLiteral("<h2>Port Velocity</h2>"),
        QStringLiteral("Port (or a line's mouth) air velocity in m/s peak, for a sine of the "
                       "applied RMS power (%1).")
            .arg(said),
        QStringLiteral("plot://pv")};
    qsizetype at = 0;
    for (const QString &mark : order) {
        const qsizetype found = html.indexOf(mark, at);
        QVERIFY2(found >= 0, qPrintable(mark));
        at = found + 1;
    }
    // Two in the whole document: the excursion and the port velocity plots make this statement and
    // no other does.
    QCOMPARE(html.count(QStringLiteral("for a sine of the applied RMS power")), 2);
}

void TestPdfReport::plotsShowEffectiveModels()
{
    // A vented isobaric pair with added mass draws differently from its stored values (the
    // vented solver reads the driver's parameters); the report's SPL image must be the one the
    // page's plot shows for the effective model.
    BoxModel m = woofer(QStringLiteral("Iso"), BoxModel::Vented);
    m.mounting = BoxModel::Isobaric;
    m.addedMass_g = 30;
    // The model goes in as edited, without recomputed or effectiveModel, so renderPlots itself has
    // to carry out both steps to match the image below.
    const QList<QPixmap> images = reportplots::renderPlots({m}, 10.0, true);
    QCOMPARE(images.size(), 6);
    // Twice as many pixels as the logical size in each direction, 2000 / 1000 = 1150 / 575 = 2.
    // The logical width equals the 1000 the HTML gives its plot images.
    QCOMPARE(images[0].size(), QSize(2000, 1150));
    QCOMPARE(images[0].deviceIndependentSize(), QSizeF(1000, 575));

    // Builds the reference picture from a fresh plot for each call, so nothing carries over from
    // one model to the next.
    auto render = [](const BoxModel &shown) {
        ResponsePlot plot;
        return reportplots::renderPlot(plot, {shown}, 10.0, true, true).toImage();
    };
    // The page holds each model with its derived state (the port harmonic among it) and draws
    // the effective model of that.
    const BoxModel held = modelstate::recomputed(m, pp::g_C);
    QCOMPARE(images[0].toImage(), render(effectiveModel(held)));
    // Shows that the comparison above can tell the two apart: if stored and effective values drew
    // alike, it would pass with either.
    QVERIFY(images[0].toImage() != render(held));
}

void TestPdfReport::splPlotFollowsTheBaffleSwitch()
{
    // A sealed box with its outer size known stands on a baffle: the report's SPL image is the
    // page's plot with the same switch, and the baffle step makes it differ from half space.
    BoxModel m = woofer(QStringLiteral("Free"), BoxModel::Sealed);
    // The width and height are given and the depth follows from the volume, which is enough to
    // know the box's size.
    m.design.fit = BoxDesign::FreeDepth;
    m.design.width_mm = 300;
    m.design.height_mm = 450;
    // The switch is set before the plot is rendered, with the effective model of the recomputed
    // one, as in the test above.
    auto render = [&m](bool onBaffle) {
        ResponsePlot plot;
        plot.setOnBaffle(onBaffle);
        return reportplots::renderPlot(plot, {effectiveModel(modelstate::recomputed(m, pp::g_C))},
                                       1.0, true, true)
            .toImage();
    };
    const QImage halfSpace = reportplots::renderPlots({m}, 1.0, true, false)[0].toImage();
    const QImage onBaffle = reportplots::renderPlots({m}, 1.0, true, true)[0].toImage();
    QCOMPARE(halfSpace, render(false));
    QCOMPARE(onBaffle, render(true));
    // Without this, a report that ignored the switch could still pass if the reference plot
    // ignored it too.
    QVERIFY(onBaffle != halfSpace);
}

void TestPdfReport::writesPdfWithExpectedPages_data()
{
    QTest::addColumn<int>("models");
    QTest::addColumn<int>("pages");
    // Title, legend, SPL and group delay; voltage and excursion; port velocity and maximum SPL;
    // the tables; then each sealed box's plan and its one stock sheet.
    QTest::newRow("two models") << 2 << 4 + 2 * 2;
    // A ten-row legend still leaves room for two plots.
    QTest::newRow("ten models") << 10 << 4 + 10 * 2;
}

void TestPdfReport::writesPdfWithExpectedPages()
{
    QFETCH(int, models);
    // By the sum in the rows above, 8 pages for two models and 24 for ten.
    QFETCH(int, pages);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    const Export e = runExport(sealedModels(models), true, {}, path);
    QVERIFY(e.result);
    QCOMPARE(e.asked.size(), 2);
    QCOMPARE(e.asked[0].title, QStringLiteral("Export PDF"));
    QCOMPARE(e.asked[0].filter, QStringLiteral("PDF Document (*.pdf)"));
    QCOMPARE(e.asked[1].title, QStringLiteral("PDF Export"));
    QCOMPARE(e.asked[1].text, QStringLiteral("Report exported to report.pdf"));
    QCOMPARE(pdfPageCount(path), pages);
    // Nothing but the report is left in the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("report.pdf")});
}

void TestPdfReport::failedWriteKeepsExistingFile()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/report.pdf"));
    // The folder does not exist, so the scripted path is accepted by the save dialog and the
    // failure comes only when the file is opened. The second answer then goes to the error
    // message.
    const Export e = runExport(sealedModels(1), true, {}, missing);
    QVERIFY(!e.result);
    QCOMPARE(e.asked.size(), 2);
    QCOMPARE(e.asked[1].kind, prompts::Kind::Critical);
    QCOMPARE(e.asked[1].title, QStringLiteral("Save error"));
    QCOMPARE(e.asked[1].text, QStringLiteral("Cannot open file for writing."));
    QVERIFY(!QFile::exists(missing));

    // A target that cannot be replaced (a folder of that name) keeps what it was.
    const QString blocked = dir.filePath(QStringLiteral("blocked.pdf"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("blocked.pdf")));
    QString error;
    // Calling writeFile directly shows no prompts: the reason comes back through the last
    // argument.
    QVERIFY(!PdfReport::writeFile(blocked, sealedModels(1), {}, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(QFileInfo(blocked).isDir());
    // The filter leaves out the folder itself, so an empty list means that no temporary or partial
    // file was left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

void TestPdfReport::fullDiskInsideTheWriteKeepsExistingFile_data()
{
    // Where the disk fills up, as a fraction of the finished report's size: the PDF writer
    // stops silently at a refused write, so the limits lie inside the one large write.
    QTest::addColumn<double>("fraction");
    QTest::newRow("at a quarter") << 0.25;
    QTest::newRow("at half") << 0.5;
    // Any negative value selects a limit of the full size less one byte, which no fixed fraction
    // could express.
    QTest::newRow("one byte short") << -1.0;
}

void TestPdfReport::fullDiskInsideTheWriteKeepsExistingFile()
{
    QFETCH(double, fraction);
    QTemporaryDir dir;
    const QList<BoxModel> models = sealedModels(3);
    const QString reference = dir.filePath(QStringLiteral("reference.pdf"));
    // A complete report of the same models is written first without a limit, because its size is
    // what the limits are worked out from.
    QVERIFY(PdfReport::writeFile(reference, models, {}));
    const qint64 size = QFileInfo(reference).size();
    QVERIFY2(size > 64 * 1024, "the report must be larger than the write buffers");

    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    const QByteArray old("%PDF-1.4 the report of last week");
    // The old report is put in place before the limit applies, and with content unlike a real
    // export, so that any overwriting shows.
    QVERIFY(faults::writeFile(path, old));
    // For a reference of 400000 bytes the rows would give 100000, 200000 and 399999.
    const rlim_t limit = fraction < 0 ? rlim_t(size - 1) : rlim_t(double(size) * fraction);
    QString error;
    bool written = true;
    {
        // The limit holds for this block only, so the checks below read the folder under normal
        // conditions.
        const faults::DiskFull full(limit);
        written = PdfReport::writeFile(path, models, {}, &error);
    }
    QVERIFY(!written);
    QVERIFY2(error.startsWith(QLatin1String("Cannot write file")), qPrintable(error));
    QCOMPARE(faults::contents(path), old);
    // Finding just these two names shows that the interrupted write removed whatever it had begun.
    QCOMPARE(faults::filesIn(dir.path()),
             (QStringList{QStringLiteral("reference.pdf"), QStringLiteral("report.pdf")}));
}

void TestPdfReport::nonRegularTargetIsRefused()
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe.pdf"));
    // A named pipe exists and can be opened, but opening one for writing can block until a reader
    // appears. The target's type therefore has to be checked before the open, or the test could
    // hang.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QString error;
    QVERIFY(!PdfReport::writeFile(fifo, sealedModels(1), {}, &error));
    QVERIFY2(error.contains(QLatin1String("not a regular file")), qPrintable(error));
    QFileInfo after(fifo);
    // Neither a file nor a folder: the pipe was not replaced by a finished report.
    QVERIFY(after.exists() && !after.isFile() && !after.isDir());

    // Through the page: the refusal is shown and nothing says "exported".
    const Export e = runExport(sealedModels(1), true, {}, fifo);
    QVERIFY(!e.result);
    QCOMPARE(e.asked.last().kind, prompts::Kind::Critical);
    QVERIFY(e.asked.last().text.contains(QLatin1String("not a regular file")));
}

// Supplies main() with the application object that the dialog, the plots and the pixmaps need. The
// generated moc file is included after it because the Q_OBJECT class is defined in a source file
// and not in a header.
QTEST_MAIN(TestPdfReport)
#include "tst_pdfreport.moc"
