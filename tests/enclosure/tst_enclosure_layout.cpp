// The enclosure page skeleton: what each enclosure type shows, the plot rows and the operations
// through which models reach the plots.

#include "tst_enclosure_support.h"

#include "engine/boxmodel.h"
#include "plots/excursionplot.h"
#include "plots/responseplot.h"

#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>

#include <cmath>
#include <numbers>

using namespace enclosuretest;

// Checks the page from outside. Apart from the tests that only fill in data columns, each one
// builds its own Fixture, finds controls by object name, works them as a user would, and then
// reads back either widget state or the models that reach the plots. Two tests run once per row of
// a table, one for tooltips and one for the layout of each enclosure type. Fixtures are not
// shared, but the speed of sound pp::g_C is global and outlives them, so the test that changes it
// sets it back to 344, the figure the isobaric test calculates with.
class TestEnclosureLayout : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void skeleton();
    void controlsExplainThemselves_data();
    void controlsExplainThemselves();
    void visibilityTable_data();
    void visibilityTable();
    void clearFieldsReturnsToSealedLook();
    void portArrangementSwitchesKeepControls();
    void powerRowsStayInStep();
    void perDriverRowsStayInStep();
    void isobaricParallelReachesPlotsFolded();
    void plotRanges();
    void speedOfSound();
};

void TestEnclosureLayout::initTestCase()
{
    // Sends QStandardPaths to test locations, so the page does not read or write the user's own
    // settings and data. Qt Test runs this slot first, before any Fixture exists.
    QStandardPaths::setTestModeEnabled(true);
}

void TestEnclosureLayout::skeleton()
{
    Fixture f;
    auto *plots = f.child<QTabWidget>("encPlotTabs");
    // The order matters beyond this test: others in this class address PORT V as plot tab 4 and
    // PORT as parameter tab 2.
    const QStringList tabs = {"SPL", "GROUP DELAY", "POWER / Z", "EXCURSION", "PORT V", "MAX SPL"};
    QCOMPARE(plots->count(), 6);
    for (int i = 0; i < 6; ++i)
        QCOMPARE(plots->tabText(i), tabs[i]);
    // With no model the page looks like a sealed box, which has no port, so PORT V starts
    // disabled.
    QVERIFY(!plots->isTabEnabled(4));
    // The large-signal plots say what their figures are.
    for (int i : {3, 4, 5})
        QVERIFY2(plots->tabToolTip(i).contains(QStringLiteral("for a sine of the")),
                 qPrintable(plots->tabText(i)));
    auto *params = f.child<QTabWidget>("encParamTabs");
    QCOMPARE(params->tabText(0), QStringLiteral("DRIVER"));
    QCOMPARE(params->tabText(2), QStringLiteral("PORT"));
    QVERIFY(params->isEnabled()); // a driver may be chosen before any model exists
    QVERIFY(!params->isTabEnabled(2));
    // No environment stored yet: only "Off" and the way to the manager.
    QCOMPARE(f.combo("encCabinCombo")->count(), 2);
    QCOMPARE(f.combo("encCabinCombo")->itemText(0), QStringLiteral("Off"));
    QCOMPARE(f.combo("encCabinCombo")->itemText(1), QStringLiteral("Manage\u2026"));

    // Every input of the three tabs has one height.
    for (QAbstractSpinBox *b : params->findChildren<QAbstractSpinBox *>())
        QCOMPARE(b->maximumHeight(), 26);

    // The search covers all descendants, so a shortcut added anywhere on the page changes this
    // count.
    const QList<QShortcut *> shortcuts = f.page->findChildren<QShortcut *>();
    QCOMPARE(shortcuts.size(), 4); // save, save as, open, recent files
    // With this context a shortcut fires only while the page or one of its children has the focus.
    // Qt's default, the window context, would let it fire from elsewhere in the same window too.
    for (QShortcut *s : shortcuts)
        QCOMPARE(s->context(), Qt::WidgetWithChildrenShortcut);

    auto *left = f.child<QWidget>("encLeftPanel");
    QCOMPARE(left->minimumWidth(), 150);
    // Dragged wider, the list shows long model names in full.
    QCOMPARE(left->maximumWidth(), 640);
}

void TestEnclosureLayout::controlsExplainThemselves_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("unit"); // a word of the tooltip that names the unit
    // encDriverCount and encMounting hold a count and a choice, not a quantity with a unit, so
    // their rows look for a quantity the tooltip has to mention.
    const struct
    {
        const char *name;
        const char *unit;
    } rows[] = {
        {"encFs", "Hz"},           {"encVas", "litres"},         {"encQts", "no unit"},
        {"encQes", "no unit"},     {"encQms", "no unit"},        {"encRe", "ohms"},
        {"encMms", "grams"},       {"encBL", "T\u00b7m"},        {"encSd", "cm\u00b2"},
        {"encLe", "mH"},           {"encAlignBessel", "litres"}, {"encAlignB2", "litres"},
        {"encAlignB4", "Hz"},      {"encAlignBP4", "litres"},    {"encAlignBP6", "Hz"},
        {"encChQl", "no unit"},    {"encRearQl", "no unit"},     {"encFrontQl", "no unit"},
        {"encPortQl", "no unit"},  {"encDriverCount", "Vas"},    {"encMounting", "volume"},
        {"encAddedMass", "grams"}, {"encSubsonic", "dB/octave"}, {"encSubsonicFreq", "Hz"},
    };
    // The units need fromUtf8 because some hold non-ASCII characters: read as Latin-1, the two
    // bytes of the dot in "T·m" would become two characters and the search would fail. The
    // control's name doubles as the row name, so a failure says which control it was.
    for (const auto &row : rows)
        QTest::newRow(row.name) << QString::fromLatin1(row.name) << QString::fromUtf8(row.unit);
}

// Every T/S field and driver or box control says in its tooltip what it holds and in which unit.
void TestEnclosureLayout::controlsExplainThemselves()
{
    QFETCH(QString, name);
    QFETCH(QString, unit);
    Fixture f;
    auto *w = f.page->findChild<QWidget *>(name);
    QVERIFY(w);
    // The search is case-sensitive, and a failure prints the whole tooltip.
    QVERIFY2(w->toolTip().contains(unit), qPrintable(w->toolTip()));
}

void TestEnclosureLayout::visibilityTable_data()
{
    QTest::addColumn<int>("typeIndex");
    QTest::addColumn<QString>("volumeCaption");
    QTest::addColumn<bool>("volumeRow");
    QTest::addColumn<bool>("frontRows");
    QTest::addColumn<QString>("frontVolCaption");
    // Opposite to volumeRow in all five rows: the infinite baffle shows encInfinity in place of a
    // volume.
    QTest::addColumn<bool>("infinity");
    QTest::addColumn<bool>("rearRows");
    QTest::addColumn<bool>("chamberTuning");
    QTest::addColumn<bool>("portTuning");
    // Captions are compared even where their row is hidden. Sealed, for example, expects "fb:"
    // here although its portTuning is false, so each row states the text a hidden label is left
    // with.
    QTest::addColumn<QString>("portFbCaption");
    QTest::addColumn<QString>("portQlCaption");
    QTest::addColumn<bool>("portTitle");
    QTest::addColumn<bool>("dual");
    QTest::addColumn<QStringList>("alignButtons");
    QTest::addColumn<bool>("portTabs");
    QTest::addColumn<QString>("row1");
    QTest::addColumn<QString>("row2");
    QTest::addColumn<bool>("row2Shown");

    // Bandpass 6 alone uses a plain "FRONT VOL"; the other types expect this text, even the three
    // that hide the front rows.
    const QString ported = QStringLiteral("FRONT VOL (ported)");
    QTest::newRow("sealed") << kSealed << "BOX VOL" << true << false << ported << false << false
                            << false << false << "fb:"
                            << "QL:" << false << false
                            << QStringList{"encAlignBessel", "encAlignB2"} << false << "Fc:"
                            << "Qtc:" << true;
    // The one type with chamberTuning set: encChFb and encChQl are shown together with encPortFb
    // and encPortQl.
    QTest::newRow("vented") << kVented << "BOX VOL" << true << false << ported << false << false
                            << true << true << "fb:"
                            << "QL:" << false << false << QStringList{"encAlignB4"} << true << "fb:"
                            << "\u2013:" << false;
    QTest::newRow("infinite baffle")
        << kIB << "BOX VOL" << false << false << ported << true << false << false << false << "fb:"
        << "QL:" << false << false << QStringList{} << false << "Fc:"
        << "Qtc:" << false;
    // The volume field now means the sealed rear chamber and the single port belongs to the front
    // one, hence the "Front" captions and the port title.
    QTest::newRow("bandpass 4") << kBP4 << "REAR (sealed)" << true << true << ported << false
                                << false << false << true << "Front fb:"
                                << "Front QL:" << true << false << QStringList{"encAlignBP4"}
                                << true << "fb_f:"
                                << "Ripple:" << true;
    // With two ports, the ordinary port fields take the rear port and encFrontPortGroup appears
    // for the front one, so the port title stays hidden.
    QTest::newRow("bandpass 6") << kBP6 << "REAR" << true << true << "FRONT VOL" << false << true
                                << false << true << "Rear fb:"
                                << "Rear QL:" << false << true << QStringList{"encAlignBP6"} << true
                                << "fb_f:"
                                << "Ripple:" << true;
}

void TestEnclosureLayout::visibilityTable()
{
    QFETCH(int, typeIndex);
    QFETCH(QString, volumeCaption);
    QFETCH(bool, volumeRow);
    QFETCH(bool, frontRows);
    QFETCH(QString, frontVolCaption);
    QFETCH(bool, infinity);
    QFETCH(bool, rearRows);
    QFETCH(bool, chamberTuning);
    QFETCH(bool, portTuning);
    QFETCH(QString, portFbCaption);
    QFETCH(QString, portQlCaption);
    QFETCH(bool, portTitle);
    QFETCH(bool, dual);
    QFETCH(QStringList, alignButtons);
    QFETCH(bool, portTabs);
    QFETCH(QString, row1);
    QFETCH(QString, row2);
    QFETCH(bool, row2Shown);

    // Both paths apply the table: switching the type, and selecting a model of that type.
    for (int pass = 0; pass < 2; ++pass) {
        Fixture f;
        f.page->addDriverModel(f.idA);
        auto *plots = f.child<QTabWidget>("encPlotTabs");
        auto *params = f.child<QTabWidget>("encParamTabs");
        // Start from a type whose port tabs are in the other state; a tab that goes while it is
        // current gives way to the first tab.
        f.setType(portTabs ? kSealed : kVented);
        // Only types without a port can show the fallback: the page is still vented here, so PORT
        // V and PORT can be made current before setType disables them. For ported types both tab
        // widgets simply stay on tab 0.
        if (!portTabs) {
            plots->setCurrentIndex(4);
            params->setCurrentIndex(2);
        }
        f.setType(typeIndex);
        // Adds a second model and then selects the first, which has the type under test, so the
        // layout now comes from a selection and not from the type box.
        if (pass == 1) {
            f.child<QPushButton>("encAddModel")->click();
            f.child<QListWidget>("encModelList")->setCurrentRow(0);
        }
        // Uses isHidden because the page is never shown in this test: isVisible would be false for
        // every control, while isHidden reports only whether the control itself was hidden.
        auto shown = [&](const char *name) { return !f.child<QWidget>(name)->isHidden(); };
        // Finds the label through the form layout, so the control must be a direct field of a
        // QFormLayout set on its parent widget.
        auto caption = [&](const char *name) {
            auto *form =
                qobject_cast<QFormLayout *>(f.child<QWidget>(name)->parentWidget()->layout());
            auto *label = qobject_cast<QLabel *>(form->labelForField(f.child<QWidget>(name)));
            return label;
        };

        QCOMPARE(caption("encVolume")->text(), volumeCaption);
        QCOMPARE(shown("encVolume"), volumeRow);
        // The label is a widget of its own, so its hidden state is checked separately from the
        // field's.
        QCOMPARE(caption("encVolume")->isHidden(), !volumeRow);
        for (const char *name : {"encFrontVol", "encFrontFb", "encFrontQl"})
            QCOMPARE(shown(name), frontRows);
        QCOMPARE(caption("encFrontVol")->text(), frontVolCaption);
        QCOMPARE(shown("encInfinity"), infinity);
        QCOMPARE(shown("encRearFb"), rearRows);
        QCOMPARE(shown("encRearQl"), rearRows);
        QCOMPARE(shown("encChFb"), chamberTuning);
        QCOMPARE(shown("encChQl"), chamberTuning);
        QCOMPARE(shown("encPortFb"), portTuning);
        QCOMPARE(shown("encPortQl"), portTuning);
        QCOMPARE(caption("encPortFb")->text(), portFbCaption);
        QCOMPARE(caption("encPortQl")->text(), portQlCaption);
        QCOMPARE(shown("encPortTitle"), portTitle);
        if (portTitle)
            QCOMPARE(f.child<QLabel>("encPortTitle")->text(), QStringLiteral("FRONT PORT"));
        QCOMPARE(shown("encFrontPortGroup"), dual);
        // Comparing two booleans checks both directions: the diagram is capped at 240 with two
        // ports, and the cap is gone with one or none.
        QCOMPARE(f.child<QWidget>("encPortDiagram")->maximumWidth() == 240, dual);
        // Goes through all five buttons, so one that is shown but not listed for the type fails as
        // well.
        for (const char *name :
             {"encAlignBessel", "encAlignB2", "encAlignB4", "encAlignBP4", "encAlignBP6"})
            QCOMPARE(shown(name), alignButtons.contains(QLatin1String(name)));
        QCOMPARE(params->isTabEnabled(2), portTabs);
        QCOMPARE(plots->isTabEnabled(4), portTabs);
        // A tab disabled while current gives way to the first tab.
        QCOMPARE(plots->currentIndex(), 0);
        QCOMPARE(params->currentIndex(), 0);

        // The result labels share one object name and are told apart by position: entries 1 and 2
        // are the table's row1 and row2, and a caption and its value have the same index.
        const QList<QLabel *> captions =
            f.page->findChildren<QLabel *>(QStringLiteral("ResultLabel"));
        const QList<QLabel *> values =
            f.page->findChildren<QLabel *>(QStringLiteral("ResultValue"));
        QCOMPARE(captions[1]->text(), row1);
        QCOMPARE(captions[2]->text(), row2);
        QCOMPARE(!captions[2]->isHidden(), row2Shown);
        QCOMPARE(!values[2]->isHidden(), row2Shown);
    }
}

// Starts from bandpass 6 because it shows five of the eight controls listed below, such as
// encRearFb and encFrontPortGroup, so removing the model has to hide them.
void TestEnclosureLayout::clearFieldsReturnsToSealedLook()
{
    Fixture f;
    f.page->addDriverModel(f.idA);
    f.setType(kBP6);
    f.child<QPushButton>("encRemoveModel")->click();
    for (const char *name : {"encFrontVol", "encInfinity", "encRearFb", "encChFb", "encPortFb",
                             "encFrontPortGroup", "encAlignBP6", "encPortTitle"})
        QVERIFY2(f.child<QWidget>(name)->isHidden(), name);
    QVERIFY(!f.child<QWidget>("encAlignBessel")->isHidden());
    QCOMPARE(f.combo("encTypeCombo")->currentIndex(), 0);
    QCOMPARE(f.child<QLabel>("encVoiceCoil")->text(), QStringLiteral("Voice coil: \u2013"));
    // Every result must fall back to a dash, so no figure of the removed model stays on screen.
    for (QLabel *value : f.page->findChildren<QLabel *>(QStringLiteral("ResultValue")))
        QCOMPARE(value->text(), QStringLiteral("\u2013"));
    QVERIFY(!f.child<QTabWidget>("encPlotTabs")->isTabEnabled(4));
}

void TestEnclosureLayout::portArrangementSwitchesKeepControls()
{
    Fixture f;
    f.page->addDriverModel(f.idA);
    f.page->show();
    // The page has to be on screen because the checks below read real widths and isVisible.
    QVERIFY(QTest::qWaitForWindowExposed(f.page.get()));
    auto *arrangement = f.child<QWidget>("encPortArrangement");
    // Counted before the first switch and compared after four rounds: controls that were rebuilt
    // and left behind would raise the number.
    const int children = int(arrangement->findChildren<QWidget *>().size());
    for (int i = 0; i < 4; ++i) {
        f.setType(kBP6);
        QCOMPARE(f.child<QWidget>("encPortDiagram")->width(), 240);
        f.setType(kVented);
    }
    QCOMPARE(int(arrangement->findChildren<QWidget *>().size()), children);
    QCOMPARE(f.page->findChildren<QWidget *>(QStringLiteral("encPortFb")).size(), 1);
    // isVisible is true only if all parents are visible too, so the PORT tab must be current
    // first.
    f.child<QTabWidget>("encParamTabs")->setCurrentIndex(2);
    QVERIFY(f.child<QWidget>("encPortFb")->isVisible());
    QVERIFY(f.child<QWidget>("encPortDiagram")->isVisible());
    QVERIFY(f.child<QWidget>("encPortDiagram")->maximumWidth() > 240);
    QVERIFY(f.child<QWidget>("encFrontPortGroup")->isHidden());
}

void TestEnclosureLayout::powerRowsStayInStep()
{
    Fixture f;
    QList<QDoubleSpinBox *> boxes;
    QList<QSignalSpy *> spies;
    for (int i = 0; i < 4; ++i) {
        boxes.append(f.box(QStringLiteral("encPower%1").arg(i).toLatin1().constData()));
        QCOMPARE(boxes[i]->value(), 100.0);
        // A spy on each box shows which of them emit, not just which value they end up with.
        spies.append(new QSignalSpy(boxes[i], &QDoubleSpinBox::valueChanged));
    }
    boxes[2]->setValue(250); // the EXCURSION tab's box
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(boxes[i]->value(), 250.0);
        // Only the edited box may emit. The other three take 250 silently, so one edit does not
        // set off further change handlers.
        QCOMPARE(spies[i]->size(), i == 2 ? 1 : 0);
    }
    qDeleteAll(spies);
}

void TestEnclosureLayout::perDriverRowsStayInStep()
{
    Fixture f;
    const QList<QRadioButton *> radios = f.page->findChildren<QRadioButton *>();
    QList<QRadioButton *> perDriver;
    QList<QRadioButton *> total;
    for (QRadioButton *r : radios) {
        if (r->text() == QLatin1String("Per Driver"))
            perDriver.append(r);
        if (r->text() == QLatin1String("Total"))
            total.append(r);
    }
    QCOMPARE(perDriver.size(), 4);
    for (QRadioButton *r : perDriver)
        QVERIFY(r->isChecked());
    // The clicks come from different rows, the second and then the fourth, so following a single
    // master row would not be enough to pass.
    total[1]->click();
    for (int i = 0; i < 4; ++i) {
        QVERIFY(!perDriver[i]->isChecked());
        QVERIFY(total[i]->isChecked());
    }
    perDriver[3]->click();
    for (QRadioButton *r : perDriver)
        QVERIFY(r->isChecked());
}

// A parallel isobaric pair reaches the plots as one equivalent driver in normal mounting: Re 6
// with 6 in parallel gives 3, Vas halves from 50 to 25, and power doubles from 100 to 200 W. The
// stored model keeps its Isobaric and Parallel settings; only the plotted copy is folded.
void TestEnclosureLayout::isobaricParallelReachesPlotsFolded()
{
    Fixture f;
    f.page->addDriverModel(f.idA);
    f.combo("encMounting")->setCurrentIndex(1);
    for (QRadioButton *r : f.page->findChildren<QRadioButton *>())
        if (r->text() == QLatin1String("Parallel"))
            r->click();
    const BoxModel &stored = f.current();
    QCOMPARE(stored.mounting, int(BoxModel::Isobaric));
    QCOMPARE(stored.wiringMode, int(BoxModel::Parallel));
    QCOMPARE(f.page->plottedModels().size(), 1);
    const BoxModel &plotted = f.page->plottedModels()[0];
    QCOMPARE(plotted.mounting, int(BoxModel::Normal));
    QCOMPARE(plotted.Re, 3.0);
    // The fixture's mms and BL disagree with its Vas and Qes, so one driver of the pair is its
    // Vas/Qes set: mms = rho*c^2*Sd^2 / (ws^2*Vas), BL = sqrt(ws*mms*Re/Qes).
    const double ws = 2 * std::numbers::pi * 30;
    // In SI units, with 220 cm² as 0.022 m² and 50 litres as 0.05 m³, this gives about 0.0387 kg
    // per driver. The folded pair therefore moves about 77.4 g, while BL stays that of one driver,
    // about 9.86, since parallel coils share the current.
    const double mms = 1.2 * 344.0 * 344.0 * 0.022 * 0.022 / (ws * ws * 0.05);
    QVERIFY(std::abs(plotted.BL - std::sqrt(ws * mms * 6 / 0.45)) < 1e-9);
    QVERIFY(std::abs(plotted.mms_g - 2 * mms * 1000) < 1e-9);
    QCOMPARE(plotted.Vas_L, 25.0);
    QCOMPARE(plotted.pe_W, 200.0);
    QCOMPARE(plotted.fc, stored.fc); // the stored results travel with the copy
    QCOMPARE(f.page->plotHighlight(), 0);
}

void TestEnclosureLayout::plotRanges()
{
    Fixture f;
    f.page->addDriverModel(f.idA);
    auto *spl = f.page->findChild<ResponsePlot *>();
    auto *exc = f.page->findChild<ExcursionPlot *>();
    PlotRangeSettings r;
    r.splMin = 60;
    r.splMax = 110;
    r.excMin = 0; // only one end: the automatic range stays
    f.page->setPlotRanges(r);
    QCOMPARE(spl->yRange().min, 60.0);
    QCOMPARE(spl->yRange().max, 110.0);
    // Read while excMax is still unset, so this is the automatic end that must return once the
    // fixed one is cleared.
    const double autoMax = exc->yRange().max;
    r.excMax = 3;
    f.page->setPlotRanges(r);
    QCOMPARE(exc->yRange().max, 3.0);
    // An empty optional means automatic, so clearing it must undo the 3 and not leave it in force.
    r.excMax.reset();
    f.page->setPlotRanges(r);
    QCOMPARE(exc->yRange().max, autoMax);
    QVERIFY(f.page->plotRanges().splMin.has_value());
}

void TestEnclosureLayout::speedOfSound()
{
    Fixture f;
    f.page->addDriverModel(f.idA);
    f.setType(kVented);
    // Both figures are kept as plain numbers, so the recalculation below cannot change them.
    const double eta = f.current().eta0;
    const double f2H = f.current().f2H;
    // Zero and negative speeds must be ignored: the global stays at 344 and the model is not
    // recalculated to other figures.
    f.page->setSpeedOfSound(0);
    f.page->setSpeedOfSound(-5);
    QCOMPARE(pp::g_C, 344.0);
    QCOMPARE(f.current().eta0, eta);

    // A valid speed must also recalculate the model already on the page. By the cube law, eta0
    // drops to (344/350)^3, about 0.949 of its former value.
    f.page->setSpeedOfSound(350);
    QCOMPARE(pp::g_C, 350.0);
    QVERIFY(f.current().eta0 < eta); // eta0 falls with c^3
    QVERIFY(f.current().f2H != f2H);
    // The global outlives this Fixture, so it is put back for whatever runs next in the process.
    f.page->setSpeedOfSound(344);
}

// Creates the QApplication that widgets need, then runs the private slots in the order they are
// declared.
QTEST_MAIN(TestEnclosureLayout)
#include "tst_enclosure_layout.moc"
