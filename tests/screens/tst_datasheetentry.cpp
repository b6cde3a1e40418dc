/*
 * Drives the datasheet page through its boxes and buttons, then compares three views of a driver:
 * what the page shows, what collectRecord() returns and what the database gives back. Each test
 * builds its own page and database through Fixture, so no test depends on a driver that another
 * one stored. Signal spies and scripted answers are set up before the click they watch, because
 * the page reacts during the click itself. Tests with several cases read their rows from the slot
 * of the same name ending in _data.
 */
#include "screens/datasheetentrywidget.h"

#include "db/driverdb.h"
#include "screens/quickentrywidget.h"
#include "widgets/prompts.h"

#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>
#include <numbers>

using datasheetsuggest::Kind;

namespace {

// Where a value came from, as the style sheet colours it: blue for applied suggestions, green for
// typed values.
const char *const Blue = "calculated";
const char *const Green = "typed";

// A property that was never set reads as an invalid variant, and that turns into an empty string.
// An empty result therefore means the box carries neither colour, which the tests expect for a box
// at zero.
QString originOf(const QWidget *w)
{
    return w->property("origin").toString();
}

// A page on a fresh driver file in a temporary folder.
struct Fixture
{
    // Members are destroyed in reverse order of declaration: the page first, then the database it
    // was given a pointer to, then the folder holding the file. Reordering them would remove the
    // folder or the database under a living user.
    QTemporaryDir dir;
    std::unique_ptr<DriverDatabase> db;
    std::unique_ptr<DatasheetEntryWidget> page;

    // The page is built even when the store does not open, so the test fails on the recorded
    // failure instead of crashing on a missing page.
    Fixture()
    {
        db = std::make_unique<DriverDatabase>(dir.filePath(QStringLiteral("drivers.db")));
        openStore();
        page = std::make_unique<DatasheetEntryWidget>(db.get());
    }

    // QVERIFY leaves the function it stands in when it fails. In a function of its own that ends
    // only this call, so the constructor still goes on to build the page.
    void openStore() { QVERIFY(db->open()); }

    // Looks the box up by object name anywhere below the page. The names are part of what the
    // tests rely on: renaming a box in the page stops a debug build at the assertion.
    QDoubleSpinBox *spin(const char *name) const
    {
        auto *box = page->findChild<QDoubleSpinBox *>(QString::fromLatin1(name));
        Q_ASSERT(box);
        return box;
    }
    QLineEdit *edit(const char *name) const
    {
        return page->findChild<QLineEdit *>(QString::fromLatin1(name));
    }
    QLabel *label(const char *name) const
    {
        return page->findChild<QLabel *>(QString::fromLatin1(name));
    }
    QPushButton *button(const char *name) const
    {
        return page->findChild<QPushButton *>(QString::fromLatin1(name));
    }
    // Fills the three inputs a save insists on: make, model and a resonance above zero. It
    // overwrites fs, so a test that has already chosen a resonance must pass the same figure
    // again.
    void identify(const QString &make, const QString &model, double fs)
    {
        edit("make")->setText(make);
        edit("model")->setText(model);
        spin("fs")->setValue(fs);
    }
};

// A measured driver whose figures agree with each other: Qts = 5·0.5/5.5 = 0.4545 and Sd =
// π/4·0.16² = 0.0201 m². It sets no id; saveDriver() writes one into the record that it is given,
// which is why tests read r.id after storing it.
DriverRecord storedDriver()
{
    DriverRecord r;
    r.make = QStringLiteral("Acme");
    r.model = QStringLiteral("W8");
    r.date_measured = QDate(2024, 3, 1);
    r.fs = 40;
    r.Re = 6;
    // The page takes a record with these peak readings for a measurement.
    // headingNamesWhatTheRecordIs sets Zmax, f1 and f2 to zero to turn the same record into a
    // datasheet.
    r.Zmax = 54;
    r.f1 = 30;
    r.f2 = 52;
    r.delta_m = 0.01;
    r.fo = 30;
    r.Qms = 5;
    r.Qes = 0.5;
    r.Qts = 0.4545;
    r.mms = 0.02;
    r.Dd = 0.16;
    r.Sd = 0.0201;
    r.Xmax = 5;
    r.is_dvc = true;
    r.dvc_wiring = 1;
    // These two masks say which fields were calculated and which were entered. The page colours
    // its boxes from them after a load, and an unchanged save must give both back as they were.
    r.field_origins = DriverRecord::MeasuredOrigins;
    r.user_entered_fields = DriverRecord::MeasuredUserEntered;
    return r;
}

} // namespace

// Qt Test calls the private slots in the order of their declaration. A slot ending in _data is not
// a test itself: it runs before its namesake and supplies the rows, and the namesake then runs
// once for each row.
class TestDatasheetEntry : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the first test. Test mode sends QStandardPaths to separate locations, so
    // anything looked up through it stays out of the user's own folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void everyFieldShowsAndKeepsItsRecordValue();
    void reviewKeepsUnroundedValues();
    void headingNamesWhatTheRecordIs_data();
    void headingNamesWhatTheRecordIs();
    void appliedSuggestionGoesInUnrounded_data();
    void appliedSuggestionGoesInUnrounded();
    void tabGoesDownTheForm_data();
    void tabGoesDownTheForm();
    void dualCoilValuesGiveTheWiredFigures_data();
    void dualCoilValuesGiveTheWiredFigures();
    void qtsSuggestionEnableRule_data();
    void qtsSuggestionEnableRule();
    void qmsSuggestionNeedsQesAboveQts();
    void areaAloneSuggestsAndStoresDiameter();
    void originBitsFollowApplyTypeAndZero();
    void untrackedBoxesColourAsTyped();
    void perCoilAndDisplacementLines();
    void integrityCheckShowsTable();
    void saveInsertsThenUpdates();
    void saveAsNewInserts();
    void loadedMeasurementKeepsRawReadings();
    void storedCoilNetworkIsShownAndKept();
    void saveOnDeletedDriverKeepsForm();
    void saveValidation_data();
    void saveValidation();
    void statusShowsUserTextLiterally();
    void clearResetsEverything();
    void noSuggestionsAfterQuickMeasurement();
    void saveAsksWhenHalvesDisagree_data();
    void saveAsksWhenHalvesDisagree();
    void clearAsksWhenWorkIsUnsaved_data();
    void clearAsksWhenWorkIsUnsaved();
};

// Each box shows its record value in the unit its suffix names and gives the same value back:
// a box wired to the wrong member or converted by the wrong factor changes a stored driver.
void TestDatasheetEntry::everyFieldShowsAndKeepsItsRecordValue()
{
    // Pairing the object name with a pointer to member lets one table both fill the record and
    // check it. No two rows share a record value, so a box wired to another row's member shows up
    // as a wrong number.
    const struct
    {
        const char *name;
        double DriverRecord::*member;
        double record; // SI, or the record's own unit (mm, W, dB)
        double shown;  // in the box's unit
    } fields[] = {
        {"Re", &DriverRecord::Re, 5.6, 5.6},         {"Le", &DriverRecord::Le, 0.00085, 0.85},
        {"fs", &DriverRecord::fs, 31.5, 31.5},       {"Qms", &DriverRecord::Qms, 4.1, 4.1},
        {"Qes", &DriverRecord::Qes, 0.42, 0.42},     {"Qts", &DriverRecord::Qts, 0.38, 0.38},
        {"mms", &DriverRecord::mms, 0.025, 25},      {"Cms", &DriverRecord::Cms, 0.0012, 1.2},
        {"Rms", &DriverRecord::Rms, 1.25, 1.25},     {"BL", &DriverRecord::BL, 7.8, 7.8},
        {"Dd", &DriverRecord::Dd, 0.165, 165},       {"Sd", &DriverRecord::Sd, 0.0214, 214},
        {"Vas", &DriverRecord::Vas, 0.045, 45},      {"spl", &DriverRecord::spl, 88.5, 88.5},
        {"Znom", &DriverRecord::Znom, 8, 8},         {"fLe", &DriverRecord::fLe, 1000, 1000},
        {"KLe", &DriverRecord::KLe, 0.0123, 0.0123}, {"Xmax", &DriverRecord::Xmax, 6.5, 6.5},
        {"Xlim", &DriverRecord::Xlim, 12, 12},       {"Pe", &DriverRecord::Pe, 150, 150},
        {"Hg", &DriverRecord::Hg, 8.25, 8.25},
    };
    // The whole record is filled and loaded before anything is checked, so a box that overwrites
    // another one's value during loading is caught as well.
    DriverRecord r;
    for (const auto &field : fields)
        r.*field.member = field.record;
    Fixture f;
    f.page->loadRecord(r);
    const DriverRecord back = f.page->collectRecord();
    for (const auto &field : fields) {
        const QString what = QString::fromLatin1(field.name);
        // The shown value gets an absolute tolerance for the unit conversion, for example 0.0214
        // m² to 214 cm².
        QVERIFY2(std::abs(f.spin(field.name)->value() - field.shown) < 1e-9, qPrintable(what));
        // The stored value is compared as a ratio because the records run from 0.00085 to 1000. A
        // ratio needs a nonzero record value in every row of the table.
        QVERIFY2(std::abs(back.*field.member / field.record - 1) < 1e-12, qPrintable(what));
    }
}

// A measured record carries more digits than the boxes show. Reviewing and saving it must
// store what was measured, not the figures rounded for display; a value typed over one of them
// is stored as typed.
void TestDatasheetEntry::reviewKeepsUnroundedValues()
{
    DriverRecord r;
    r.Re = 5.61237;
    r.Le = 1.361234e-3;
    r.fs = 24.97591;
    r.Qms = 5.043291;
    r.Qes = 0.4034502;
    // Qts here, and Cms below, are computed from their neighbours instead of typed in, so the
    // record agrees with itself to full precision and has digits far beyond what a box displays.
    r.Qts = r.Qms * r.Qes / (r.Qms + r.Qes);
    r.mms = 0.0853172;
    r.Cms = 1.0 / std::pow(2 * std::numbers::pi * r.fs, 2) / r.mms;
    r.Rms = 2.6541237;
    r.BL = 12.34719;
    r.Dd = 0.2513;
    r.Sd = 0.04960217;
    r.Vas = 0.12345678;
    r.spl = 88.74;
    r.Znom = 7.75;
    r.fLe = 659.12;
    r.KLe = 0.01234567;
    r.Xmax = 7.257;
    r.Xlim = 12.753;
    r.Pe = 250.25;
    r.Hg = 8.257;
    Fixture f;
    f.page->loadRecord(r);
    DriverRecord back = f.page->collectRecord();
    // Walks the page's own field table, so a field added there is checked without touching this
    // loop. It does need a value in r above: left at zero, 0/0 gives NaN, the comparison is false
    // and the test fails.
    for (int i = 0; i < datasheetfields::FieldCount; ++i) {
        const auto &spec = datasheetfields::spec(datasheetfields::Field(i));
        QVERIFY2(std::abs(back.*spec.member / r.*spec.member - 1) < 1e-12,
                 qPrintable(QStringLiteral("%1 stored as %2, loaded %3")
                                .arg(QLatin1String(spec.name))
                                .arg(back.*spec.member, 0, 'g', 12)
                                .arg(r.*spec.member, 0, 'g', 12)));
    }

    // Selecting the text and sending key strokes replaces the value the way a user does, through
    // the box's line editor. Without the selection the digits would be inserted into the old
    // figure.
    f.spin("Qms")->selectAll();
    QTest::keyClicks(f.spin("Qms"), QStringLiteral("4.5"));
    back = f.page->collectRecord();
    QCOMPARE(back.Qms, 4.5);
    // Typing into one box must not push its neighbours back to their displayed figures: Qes still
    // holds all the digits of 0.4034502.
    QCOMPARE(back.Qes, r.Qes);
}

// A measurement stays a measurement on this page: its title, "Date measured" and "Measured by";
// a datasheet is entered, with its source.
void TestDatasheetEntry::headingNamesWhatTheRecordIs_data()
{
    QTest::addColumn<bool>("measured");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("dateLabel");
    QTest::addColumn<QString>("byLabel");
    // An id of -1 means the record is not stored yet, which makes the title say Review instead of
    // Edit. The id 3 needs no matching row in the database, since the test loads the record
    // directly and never saves it.
    QTest::newRow("measurement for review") << true << -1 << "Review – Measured T/S Parameters"
                                            << "Date measured:"
                                            << "Measured by:";
    QTest::newRow("stored measurement") << true << 3 << "Edit – Measured T/S Parameters"
                                        << "Date measured:"
                                        << "Measured by:";
    QTest::newRow("stored datasheet") << false << 3 << "Edit – T/S Parameters from Datasheet"
                                      << "Date entered:"
                                      << "Source:";
}

// Takes one page from new entry to a loaded record and back through clear(). The title and labels
// are checked at each stage, so wording left over from the loaded driver is noticed.
void TestDatasheetEntry::headingNamesWhatTheRecordIs()
{
    QFETCH(bool, measured);
    QFETCH(int, id);
    QFETCH(QString, title);
    QFETCH(QString, dateLabel);
    QFETCH(QString, byLabel);
    Fixture f;
    QCOMPARE(f.label("title")->text(), QStringLiteral("New Entry – T/S Parameters from Datasheet"));
    DriverRecord r = storedDriver();
    r.id = id;
    r.measured_by = QStringLiteral("Kim");
    r.v_meas = 2.0;
    r.r_series = 47.0;
    if (!measured)
        r.Zmax = r.f1 = r.f2 = 0; // the setup is what older versions gave every datasheet
    f.page->loadRecord(r);
    QCOMPARE(f.label("title")->text(), title);
    QCOMPARE(f.label("dateLabel")->text(), dateLabel);
    QCOMPARE(f.label("sourceLabel")->text(), byLabel);
    QCOMPARE(f.edit("source")->text(), QStringLiteral("Kim"));
    const DriverRecord back = f.page->collectRecord();
    QCOMPARE(back.date_measured, r.date_measured);
    // A measurement keeps its setup; a datasheet has none.
    QCOMPARE(back.v_meas, measured ? 2.0 : 0.0);
    // QCOMPARE allows doubles a small relative difference, but against 0.0 that leaves no room.
    // The datasheet rows therefore require the setup to be exactly zero.
    QCOMPARE(back.r_series, measured ? 47.0 : 0.0);

    f.page->clear();
    QCOMPARE(f.label("title")->text(), QStringLiteral("New Entry – T/S Parameters from Datasheet"));
    QCOMPARE(f.label("sourceLabel")->text(), QStringLiteral("Source:"));
    // A datasheet typed in has no bench setup to record.
    QCOMPARE(f.page->collectRecord().v_meas, 0.0);
    QCOMPARE(f.page->collectRecord().r_series, 0.0);
}

void TestDatasheetEntry::appliedSuggestionGoesInUnrounded_data()
{
    QTest::addColumn<double>("qms");
    QTest::addColumn<double>("qes");
    // Qts 0.31751…, shown 0.318: from the rounded figure Qms would come back as 4.36.
    QTest::newRow("Qts 0.3175") << 4.28 << 0.343;
    // 4·0.5/4.5 = 4/9 has no finite decimal form, so any rounding on the way from the button to
    // the record changes the value.
    QTest::newRow("Qts 4/9") << 4.0 << 0.5;
}

// Applies the Qts suggestion and follows the value through the record and then the database. The
// button shows a rounded figure, so reading its text instead of the value behind it would fail
// here.
void TestDatasheetEntry::appliedSuggestionGoesInUnrounded()
{
    QFETCH(double, qms);
    QFETCH(double, qes);
    // Takes up the questions a save may ask, so the test does not stop at a dialog waiting for a
    // user.
    prompts::ScriptedPrompts prompts;
    Fixture f;
    f.spin("Qms")->setValue(qms);
    f.spin("Qes")->setValue(qes);
    f.page->suggestButton(Kind::Qts)->click();
    const double qts = qms * qes / (qms + qes);
    // The tolerance is far below a display step. Storing 0.318 in place of 0.31755 would be off by
    // about 0.0004.
    QVERIFY(std::abs(f.page->collectRecord().Qts - qts) < 1e-15);
    // The applied value agrees with the two it came from: no suggestion to change them back.
    QVERIFY(!f.page->suggestButton(Kind::Qms)->isEnabled());
    QVERIFY(!f.page->suggestButton(Kind::Qes)->isEnabled());

    f.identify(QStringLiteral("Acme"), QStringLiteral("W12"), 30);
    f.page->onSave();
    QVERIFY(std::abs(f.db->loadDriver(f.page->editedId()).Qts - qts) < 1e-15);
}

void TestDatasheetEntry::tabGoesDownTheForm_data()
{
    QTest::addColumn<bool>("dualCoil");
    QTest::addColumn<int>("boxes");
    // The 21 boxes match the rows of the table in everyFieldShowsAndKeepsItsRecordValue. Two coils
    // add coilRe, coilLe and coilBL, which makes 24. A box added to the form changes both counts.
    QTest::newRow("one coil") << false << 21;
    // One coil's Re, Le and BL stand side by side in the wiring panel.
    QTest::newRow("two coils") << true << 24;
}

// The boxes the user can reach take the keyboard focus in the order they stand on the page, top
// to bottom and, within a row, left to right.
void TestDatasheetEntry::tabGoesDownTheForm()
{
    QFETCH(bool, dualCoil);
    QFETCH(int, boxes);
    Fixture f;
    f.page->resize(1000, 3000);
    f.page->show();
    // isVisible() is true only once the page is shown, and the positions compared below come from
    // its layout, so both need the window on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(f.page.get()));
    if (dualCoil) {
        for (QRadioButton *r : f.page->findChildren<QRadioButton *>()) {
            if (r->text().startsWith(QStringLiteral("DVC")))
                r->setChecked(true);
        }
    }
    QList<QDoubleSpinBox *> inTabOrder;
    // The focus chain is a ring that also holds buttons, labels and hidden widgets. The walk
    // starts after the page, stops on coming back to it, and keeps only the number boxes a user
    // can see.
    for (QWidget *w = f.page->nextInFocusChain(); w != f.page.get(); w = w->nextInFocusChain()) {
        if (auto *box = qobject_cast<QDoubleSpinBox *>(w); box && box->isVisible())
            inTabOrder.append(box);
    }
    // Checked before the order, because the loop below would accept an empty or shortened list
    // without complaint.
    QCOMPARE(inTabOrder.size(), boxes);
    for (int i = 1; i < inTabOrder.size(); ++i) {
        // A widget's own position is relative to its parent. Mapping both corners to the page
        // makes boxes from different containers comparable.
        const QPoint above = inTabOrder[i - 1]->mapTo(f.page.get(), QPoint());
        const QPoint below = inTabOrder[i]->mapTo(f.page.get(), QPoint());
        // Two boxes count as one row only when their tops are exactly equal; with different tops,
        // the higher one has to come first whatever its x.
        QVERIFY2(above.y() < below.y() || (above.y() == below.y() && above.x() < below.x()),
                 qPrintable(inTabOrder[i]->objectName()));
    }
}

// A dual-coil datasheet gives one coil's values: typed with the driver's Re and BL left empty,
// those follow from the wiring (series 2 Rc and 2 BLc, parallel Rc/2 and BLc, one coil Rc and
// BLc, L 4 Lc, Lc and Lc) and are saved as calculated; figures that contradict the coils are
// named on the page.
void TestDatasheetEntry::dualCoilValuesGiveTheWiredFigures_data()
{
    QTest::addColumn<QString>("wiring");
    QTest::addColumn<int>("stored");
    QTest::addColumn<double>("re");
    QTest::addColumn<double>("bl");
    QTest::addColumn<double>("le_mH");
    // For coils of 4 Ω, 7 Tm and 1 mH, series gives 2·4 = 8 Ω and 2·7 = 14 Tm. Inductance goes
    // with the square of the turns, so twice the turns make it 4·1 = 4 mH.
    QTest::newRow("series") << "Series" << 0 << 8.0 << 14.0 << 4.0;
    QTest::newRow("parallel") << "Parallel" << 1 << 2.0 << 7.0 << 1.0;
    QTest::newRow("one coil") << "One coil" << 2 << 4.0 << 7.0 << 1.0;
}

// Enters only one coil's values, saves, and checks that the coil figures are stored as typed while
// the driver's own Re, BL and Le are worked out from the wiring.
void TestDatasheetEntry::dualCoilValuesGiveTheWiredFigures()
{
    QFETCH(QString, wiring);
    QFETCH(int, stored);
    QFETCH(double, re);
    QFETCH(double, bl);
    QFETCH(double, le_mH);
    prompts::ScriptedPrompts prompts;
    Fixture f;
    for (QRadioButton *r : f.page->findChildren<QRadioButton *>()) {
        // Two buttons have to be on together, the dual-coil one and the one for the wiring, so the
        // loop goes on after its first match.
        if (r->text().startsWith(QStringLiteral("DVC")) || r->text().startsWith(wiring))
            r->setChecked(true);
    }
    f.spin("coilRe")->setValue(4);
    f.spin("coilLe")->setValue(1);
    f.spin("coilBL")->setValue(7);
    f.spin("fs")->setValue(30);
    f.identify(QStringLiteral("Acme"), QStringLiteral("D12"), 30);
    f.page->onSave();
    const DriverRecord back = f.db->loadDriver(f.page->editedId());
    QVERIFY(back.is_dvc);
    QCOMPARE(back.dvc_wiring, stored);
    QCOMPARE(back.Re_coil, 4.0);
    QCOMPARE(back.BL_coil, 7.0);
    QVERIFY(std::abs(back.Le_coil - 0.001) < 1e-15);
    QCOMPARE(back.Re, re);
    QCOMPARE(back.BL, bl);
    QVERIFY(std::abs(back.Le * 1000 - le_mH) < 1e-12);
    // These bits mark Re and BL as calculated. Without them a later load would present the derived
    // figures as if they had been typed from the datasheet.
    QVERIFY(back.field_origins & DriverRecord::BitRe);
    QVERIFY(back.field_origins & DriverRecord::BitBL);

    auto *warning = f.page->findChild<QLabel *>(QStringLiteral("coilWarning"));
    // The page is never shown in this test, so isVisible() would be false whatever the label's
    // state. isHidden() tells whether the label itself has been hidden.
    QVERIFY(warning->isHidden());
    // In the series row this makes Re 12 Ω where the coils give 8 Ω. Only Re was changed, so the
    // warning has to begin with it.
    f.spin("Re")->setValue(re * 1.5);
    QVERIFY(!warning->isHidden());
    QVERIFY2(warning->text().startsWith(QStringLiteral("⚠ Rₑ")), qPrintable(warning->text()));
}

void TestDatasheetEntry::qtsSuggestionEnableRule_data()
{
    QTest::addColumn<double>("qts");
    QTest::addColumn<bool>("enabled");
    // Qms 4 and Qes 0.5 give Qts 4/9 = 0.4444. An empty box can take that, 0.444 is the same
    // figure to three decimals and leaves nothing to change, and 0.44 is a real difference.
    QTest::newRow("empty Qts") << 0.0 << true;
    QTest::newRow("Qts 0.444 already holds 4/9") << 0.444 << false;
    QTest::newRow("Qts 0.44") << 0.44 << true;
}

void TestDatasheetEntry::qtsSuggestionEnableRule()
{
    QFETCH(double, qts);
    QFETCH(bool, enabled);
    Fixture f;
    f.spin("Qms")->setValue(4.0);
    f.spin("Qes")->setValue(0.5);
    f.spin("Qts")->setValue(qts);
    QPushButton *b = f.page->suggestButton(Kind::Qts);
    QCOMPARE(b->text(), QStringLiteral("0.4444"));
    QCOMPARE(b->isEnabled(), enabled);
    // The button carries the unrounded 4/9 in this property while its text stops at four decimals.
    // Applying a suggestion depends on the two staying separate.
    QCOMPARE(b->property("cv").toDouble(), 4.0 / 9);
}

// Qms follows from Qes·Qts/(Qes − Qts). With both at 0.5 the divisor is zero, so there is a dash
// and nothing to press; with Qts at 0.4 it is 0.2/0.1 = 2.
void TestDatasheetEntry::qmsSuggestionNeedsQesAboveQts()
{
    Fixture f;
    f.spin("Qes")->setValue(0.5);
    f.spin("Qts")->setValue(0.5);
    QCOMPARE(f.page->suggestButton(Kind::Qms)->text(), QStringLiteral("—"));
    QVERIFY(!f.page->suggestButton(Kind::Qms)->isEnabled());
    f.spin("Qts")->setValue(0.4);
    QCOMPARE(f.page->suggestButton(Kind::Qms)->text(), QStringLiteral("2.0000"));
}

// The diameter comes from 2·√(Sd/π): 200 cm² is 0.02 m², which gives 0.1596 m, shown as 159.6 mm.
// The save works it out again at full precision.
void TestDatasheetEntry::areaAloneSuggestsAndStoresDiameter()
{
    Fixture f;
    f.spin("Sd")->setValue(200);
    QPushButton *dd = f.page->suggestButton(Kind::Dd);
    QVERIFY(dd->isEnabled());
    QCOMPARE(dd->text(), QStringLiteral("159.6 mm"));

    // Saved without pressing the button: the diameter still follows from the area.
    f.identify(QStringLiteral("Acme"), QStringLiteral("W8"), 40);
    f.page->onSave();
    const DriverRecord back = f.db->loadDriver(f.page->editedId());
    QCOMPARE(back.Sd, 0.02);
    QVERIFY(std::abs(back.Dd - 2 * std::sqrt(0.02 / std::numbers::pi)) < 1e-12);
}

// Follows Vas through its states: suggested and applied, typed over, emptied, then applied from
// the other button. The suggested and typed masks must not both hold the field, and zero takes it
// out of both.
void TestDatasheetEntry::originBitsFollowApplyTypeAndZero()
{
    Fixture f;
    QDoubleSpinBox *vas = f.spin("Vas");
    f.spin("Cms")->setValue(1.0);
    f.spin("Sd")->setValue(220);
    QCOMPARE(f.page->typedFields(), quint64(DriverRecord::BitCms | DriverRecord::BitSd));

    QPushButton *suggest = f.page->suggestButton(Kind::Vas);
    QVERIFY(suggest->isEnabled());
    suggest->click();
    QVERIFY(f.page->suggestedFields() & DriverRecord::BitVas);
    QVERIFY(!(f.page->typedFields() & DriverRecord::BitVas));
    QCOMPARE(originOf(vas), QString::fromLatin1(Blue));
    QVERIFY(!suggest->isEnabled()); // applied: nothing left to change

    vas->setValue(12.5);
    QVERIFY(!(f.page->suggestedFields() & DriverRecord::BitVas));
    QVERIFY(f.page->typedFields() & DriverRecord::BitVas);
    QCOMPARE(originOf(vas), QString::fromLatin1(Green));

    vas->setValue(0);
    QVERIFY(!(f.page->suggestedFields() & DriverRecord::BitVas));
    QVERIFY(!(f.page->typedFields() & DriverRecord::BitVas));
    QCOMPARE(originOf(vas), QString());

    // The SPL-based button marks the same field as the primary one.
    f.spin("fs")->setValue(40);
    f.spin("Qes")->setValue(0.5);
    f.spin("spl")->setValue(88);
    f.page->suggestButton(Kind::VasFromSpl)->click();
    QVERIFY(f.page->suggestedFields() & DriverRecord::BitVas);
    // Comparing the whole mask shows that the typed boxes leave no bit here, Cms, Sd and Qes among
    // them. Only the applied Vas counts as calculated.
    QCOMPARE(f.page->collectRecord().field_origins, quint64(DriverRecord::BitVas));
}

// A box such as fs has no bit among the entered fields, as the mask compared in
// saveInsertsThenUpdates shows. Its colour must follow the value all the same: green when set,
// none at zero.
void TestDatasheetEntry::untrackedBoxesColourAsTyped()
{
    Fixture f;
    for (const char *name : {"Xmax", "Xlim", "fs", "Pe"}) {
        f.spin(name)->setValue(5);
        QCOMPARE(originOf(f.spin(name)), QString::fromLatin1(Green));
        f.spin(name)->setValue(0);
        QCOMPARE(originOf(f.spin(name)), QString());
    }
}

void TestDatasheetEntry::perCoilAndDisplacementLines()
{
    Fixture f;
    QLabel *perCoil = f.label("perCoil");
    QLabel *vd = f.label("vd");
    QVERIFY(vd->text().contains(QStringLiteral("Enter Sd (or Dd) and Xmax to compute Vd")));

    f.spin("Sd")->setValue(220);
    f.spin("Xmax")->setValue(5);
    // 220 cm² is 0.022 m² and 5 mm is 0.005 m, so the product is 0.00011 m³, or 110 cm³.
    QCOMPARE(vd->text(), QStringLiteral("Sd × Xmax = <b>110.00 cm³</b>"));

    // BL 8, fs 40, mms 20 g, Qes 0.5 imply Re = 64·0.5/(2π·40·0.02) = 6.366 Ω for both coils.
    f.spin("BL")->setValue(8);
    f.spin("fs")->setValue(40);
    f.spin("mms")->setValue(20);
    f.spin("Qes")->setValue(0.5);
    QCOMPARE(perCoil->text(), QStringLiteral("Per-coil Rvc: —")); // single coil
    const auto radios = f.page->findChildren<QRadioButton *>();
    auto radio = [&](const QString &start) {
        for (QRadioButton *r : radios)
            if (r->text().startsWith(start))
                return r;
        // The cast gives both returns the same pointer type, which the lambda needs because its
        // return type is deduced.
        return static_cast<QRadioButton *>(nullptr);
    };
    radio(QStringLiteral("DVC"))->setChecked(true);
    // The Re box stays empty, so the line has to use the implied figure. Series is the wiring in
    // force once DVC is checked: each coil has half, 3.183 Ω. In parallel each coil has double,
    // 12.732 Ω.
    const double re = 64 * 0.5 / (2 * std::numbers::pi * 40 * 0.02);
    QCOMPARE(perCoil->text(),
             QStringLiteral("Per-coil Rvc: %1 Ω").arg(QString::number(re / 2, 'f', 3)));
    radio(QStringLiteral("Parallel"))->setChecked(true);
    QCOMPARE(perCoil->text(),
             QStringLiteral("Per-coil Rvc: %1 Ω").arg(QString::number(re * 2, 'f', 3)));
    const DriverRecord r = f.page->collectRecord();
    QVERIFY(r.is_dvc);
    QCOMPARE(r.dvc_wiring, 1);
    QCOMPARE(r.Vd, 110.0);
}

// Qms 4 and Qes 0.5 imply Qts 0.4444, and 0.42 lies 5.50 % below that. The other six checks lack
// inputs and must be reported as skipped, neither passed nor failed.
void TestDatasheetEntry::integrityCheckShowsTable()
{
    Fixture f;
    auto *group = f.page->findChild<QGroupBox *>(QStringLiteral("integrityResults"));
    QVERIFY(group->isHidden());
    f.spin("Qms")->setValue(4);
    f.spin("Qes")->setValue(0.5);
    f.spin("Qts")->setValue(0.42);
    f.button("integrityCheck")->click();
    QVERIFY(!group->isHidden());
    const QString html = f.label("integrityHtml")->text();
    QVERIFY(html.contains(QStringLiteral("5.50 %")));
    QVERIFY(html.contains(QStringLiteral("1 check(s) FAILED, 0 passed, 6 skipped.")));
}

// The first save inserts and the page takes over the new id; the second finds that id and updates.
// A page that forgot the id would leave two drivers in the database.
void TestDatasheetEntry::saveInsertsThenUpdates()
{
    Fixture f;
    QSignalSpy saved(f.page.get(), &DatasheetEntryWidget::driverSaved);
    f.identify(QStringLiteral("Acme"), QStringLiteral("W8"), 40);
    f.spin("Re")->setValue(6);
    // Saving as new makes sense only for a driver that is already stored, so the button stays
    // hidden until the page has an id.
    QVERIFY(f.button("saveAsNew")->isHidden());
    f.button("save")->click();

    QCOMPARE(saved.size(), 1);
    const int id = saved.at(0).at(0).toInt();
    QVERIFY(id > 0);
    QCOMPARE(f.page->editedId(), id);
    QCOMPARE(f.label("status")->text(), QStringLiteral("Saved: Acme W8  (id=%1)").arg(id));
    QVERIFY(!f.button("saveAsNew")->isHidden());

    f.edit("model")->setText(QStringLiteral("W8 mk2"));
    f.button("save")->click();
    QCOMPARE(saved.size(), 2);
    QCOMPARE(saved.at(1).at(0).toInt(), id);
    QCOMPARE(f.db->driverCount(), 1);
    const DriverRecord back = f.db->loadDriver(id);
    QCOMPARE(back.model, QStringLiteral("W8 mk2"));
    QCOMPARE(back.Re, 6.0);
    // Both Re and fs were entered, but only Re leaves a bit in this mask.
    QCOMPARE(back.user_entered_fields, quint64(DriverRecord::BitRe));
}

// Copies a stored driver and then edits the copy. After the copy the page must work on the new id,
// or the next save would change the driver the user meant to leave alone.
void TestDatasheetEntry::saveAsNewInserts()
{
    Fixture f;
    DriverRecord r = storedDriver();
    QVERIFY(f.db->saveDriver(r));
    f.page->loadRecord(f.db->loadDriver(r.id));
    QVERIFY(!f.button("saveAsNew")->isHidden());

    QSignalSpy saved(f.page.get(), &DatasheetEntryWidget::driverSaved);
    f.button("saveAsNew")->click();
    QCOMPARE(saved.size(), 1);
    const int newId = saved.at(0).at(0).toInt();
    QVERIFY(newId != r.id);
    QCOMPARE(f.page->editedId(), newId);
    QCOMPARE(f.db->driverCount(), 2);
    QCOMPARE(f.label("status")->text(),
             QStringLiteral("Saved as new: Acme W8  (id=%1)").arg(newId));

    // Later saves update the copy, not the original.
    f.spin("Xmax")->setValue(7);
    f.button("save")->click();
    QCOMPARE(f.db->loadDriver(newId).Xmax, 7.0);
    QCOMPARE(f.db->loadDriver(r.id).Xmax, 5.0);
}

// The raw readings of a measurement have no box on the form, so the page has to carry them from
// load to save. The test also checks the figures a save derives from them.
void TestDatasheetEntry::loadedMeasurementKeepsRawReadings()
{
    Fixture f;
    DriverRecord measured = storedDriver();
    measured.id = -1;
    measured.v_meas = 2.0;
    measured.r_series = 100;
    measured.Zmin = 6.5;
    measured.f3 = 300;
    f.page->loadRecord(measured);
    QVERIFY(f.button("saveAsNew")->isHidden());
    QCOMPARE(f.spin("mms")->value(), 20.0);
    // The masks of the loaded record decide the colours: Qts counts as calculated in a measurement
    // and Re as entered.
    QCOMPARE(originOf(f.spin("Qts")), QString::fromLatin1(Blue));
    QCOMPARE(originOf(f.spin("Re")), QString::fromLatin1(Green));

    f.page->onSave();
    const DriverRecord back = f.db->loadDriver(f.page->editedId());
    QCOMPARE(back.v_meas, 2.0);
    QCOMPARE(back.r_series, 100.0);
    QCOMPARE(back.Zmax, 54.0);
    QCOMPARE(back.f1, 30.0);
    QCOMPARE(back.f2, 52.0);
    QCOMPARE(back.delta_m, 0.01);
    QCOMPARE(back.fo, 30.0);
    QCOMPARE(back.Zmin, 6.5);
    QCOMPARE(back.f3, 300.0);
    // This figure and the three below were not set in the loaded record, so they show that the
    // page fills them in. Vd is 0.0201 m² times 5 mm, or 100.5 cm³.
    QCOMPARE(back.Z12, 18.0); // √(6·54)
    QCOMPARE(back.R0, 9.0);   // 54/6
    QCOMPARE(back.fs_verify, std::sqrt(30.0 * 52.0));
    QCOMPARE(back.Vd, 0.0201 * 0.005 * 1e6);
    QCOMPARE(back.field_origins, quint64(DriverRecord::MeasuredOrigins));
    QCOMPARE(back.user_entered_fields, quint64(DriverRecord::MeasuredUserEntered));
    QCOMPARE(back.date_measured, QDate(2024, 3, 1));
    QVERIFY(back.is_dvc);
    QCOMPARE(back.dvc_wiring, 1);
}

// The coil network an impedance fit stored is not on the form: it is shown read-only and saved
// again with the driver, while a driver without one shows no such line.
void TestDatasheetEntry::storedCoilNetworkIsShownAndKept()
{
    Fixture f;
    QVERIFY(f.label("coilNetwork")->isHidden());
    DriverRecord fitted = storedDriver();
    fitted.Le = 0.00061;
    fitted.coil_model = 2;
    fitted.L2 = 0.00093;
    fitted.R2 = 4.25;
    QVERIFY(f.db->saveDriver(fitted));
    f.page->loadRecord(f.db->loadDriver(fitted.id));
    QVERIFY(!f.label("coilNetwork")->isHidden());
    QCOMPARE(f.label("coilNetwork")->textFormat(), Qt::PlainText);
    // 0.00093 H is shown as 0.930 mH. Lₑ appears without a figure because it has its own box on
    // the form.
    QCOMPARE(f.label("coilNetwork")->text(),
             QStringLiteral("Lₑ + L₂ ∥ R₂ · L₂ = 0.930 mH · R₂ = 4.25 Ω"));

    // Changing a value that has nothing to do with the network makes the save write an edited
    // record, where members without a box would be lost if it were built from the form alone.
    f.spin("Qms")->setValue(5.5);
    f.page->onSave();
    const DriverRecord back = f.db->loadDriver(fitted.id);
    QCOMPARE(back.Qms, 5.5);
    QCOMPARE(back.coil_model, 2);
    QCOMPARE(back.L2, 0.00093);
    QCOMPARE(back.R2, 4.25);

    f.page->clear();
    QVERIFY(f.label("coilNetwork")->isHidden());
    f.page->loadRecord(storedDriver());
    QVERIFY(f.label("coilNetwork")->isHidden());
}

// Deletes the driver behind the page's back and then saves. The update finds nothing to change,
// and the page has to ask while keeping both the form and the id it was editing.
void TestDatasheetEntry::saveOnDeletedDriverKeepsForm()
{
    Fixture f;
    DriverRecord r = storedDriver();
    QVERIFY(f.db->saveDriver(r));
    f.page->loadRecord(f.db->loadDriver(r.id));
    QVERIFY(f.db->deleteDriver(r.id));

    f.spin("Xmax")->setValue(8);
    const DriverRecord before = f.page->collectRecord();
    QSignalSpy saved(f.page.get(), &DatasheetEntryWidget::driverSaved);
    // No answer is scripted, and the question then counts as cancelled. The script also records
    // what was asked, which the checks below read.
    prompts::ScriptedPrompts prompts;
    f.button("save")->click();

    // The user is asked (save as new, or cancel); cancelled, nothing is stored.
    QCOMPARE(saved.size(), 0);
    QCOMPARE(prompts.asked().size(), 1);
    QCOMPARE(prompts.asked().at(0).kind, prompts::Kind::Question);
    QCOMPARE(prompts.asked().at(0).title, QStringLiteral("Driver changed in the database"));
    QVERIFY2(prompts.asked().at(0).text.contains(QStringLiteral("deleted")),
             qPrintable(prompts.asked().at(0).text));
    QCOMPARE(f.db->driverCount(), 0); // not quietly re-inserted
    QCOMPARE(f.page->editedId(), r.id);
    QCOMPARE(f.spin("Xmax")->value(), 8.0);
    QCOMPARE(f.page->collectRecord().model, before.model);
    QVERIFY(f.label("status")->text().isEmpty());
}

void TestDatasheetEntry::saveValidation_data()
{
    QTest::addColumn<QString>("make");
    QTest::addColumn<QString>("model");
    QTest::addColumn<double>("fs");
    QTest::addColumn<QString>("message");
    const QString required = QStringLiteral("Manufacturer and Model are required.");
    QTest::newRow("blank model") << "Acme"
                                 << "" << 40.0 << required;
    QTest::newRow("spaces only make") << "   "
                                      << "W8" << 40.0 << required;
    QTest::newRow("no resonance") << "Acme"
                                  << "W8" << 0.0 << QStringLiteral("fₛ must be > 0.");
}

// Tries both ways of saving on a form that lacks something. onSaveAsNew() is called directly
// because its button is hidden on a page without a stored driver.
void TestDatasheetEntry::saveValidation()
{
    QFETCH(QString, make);
    QFETCH(QString, model);
    QFETCH(double, fs);
    QFETCH(QString, message);
    Fixture f;
    QSignalSpy saved(f.page.get(), &DatasheetEntryWidget::driverSaved);
    f.identify(make, model, fs);
    f.button("save")->click();
    f.page->onSaveAsNew(); // the same checks guard a save as new
    QCOMPARE(f.label("status")->text(), message);
    QCOMPARE(saved.size(), 0);
    QCOMPARE(f.db->driverCount(), 0);
}

// The make holds markup and the model holds %1. As rich text the tags would vanish, and a chained
// arg() would put the id in place of the user's %1.
void TestDatasheetEntry::statusShowsUserTextLiterally()
{
    Fixture f;
    const QString make = QStringLiteral("<b>Acme</b> & Sons");
    const QString model = QStringLiteral("<img src=x> 50%1");
    f.identify(make, model, 40);
    f.button("save")->click();
    QLabel *status = f.label("status");
    QCOMPARE(status->textFormat(), Qt::PlainText);
    // The expected text is joined with plus signs for the same reason: arg() is applied only to
    // the last piece, which holds no user text.
    QCOMPARE(status->text(), QStringLiteral("Saved: ") + make + QLatin1Char(' ') + model +
                                 QStringLiteral("  (id=%1)").arg(f.page->editedId()));
}

void TestDatasheetEntry::clearResetsEverything()
{
    Fixture f;
    DriverRecord r = storedDriver();
    QVERIFY(f.db->saveDriver(r));
    f.page->loadRecord(r);
    // Opens the result table so that clear() has something to close. Running the check is not an
    // edit, so clearing afterwards needs no confirmation.
    f.button("integrityCheck")->click();
    f.button("clear")->click();

    const DriverRecord empty = f.page->collectRecord();
    QCOMPARE(empty.id, -1);
    QVERIFY(empty.make.isEmpty());
    QCOMPARE(empty.fs, 0.0);
    QCOMPARE(empty.Zmax, 0.0); // the stored raw readings are gone too
    QCOMPARE(empty.field_origins, quint64(0));
    QCOMPARE(empty.user_entered_fields, quint64(0));
    QCOMPARE(empty.date_measured, QDate::currentDate());
    QVERIFY(!empty.is_dvc);
    QVERIFY(f.button("saveAsNew")->isHidden());
    QVERIFY(f.page->findChild<QGroupBox *>(QStringLiteral("integrityResults"))->isHidden());
    QCOMPARE(originOf(f.spin("Qts")), QString());
    // With no inputs left, not one suggestion may remain: each button goes back to a dash and
    // cannot be pressed.
    for (int i = 0; i < datasheetsuggest::KindCount; ++i) {
        QCOMPARE(f.page->suggestButton(Kind(i))->text(), QStringLiteral("—"));
        QVERIFY(!f.page->suggestButton(Kind(i))->isEnabled());
    }
}

void TestDatasheetEntry::clearAsksWhenWorkIsUnsaved_data()
{
    // How the form came to hold its driver, and what the user answers if asked.
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<bool>("clears");
    // The rows that expect no question still script No. If the page asked anyway, that answer
    // would keep the form filled and the last check would fail too.
    QTest::newRow("stored, untouched") << "stored" << int(QMessageBox::No) << false << true;
    QTest::newRow("stored, edited, No") << "edited" << int(QMessageBox::No) << true << false;
    QTest::newRow("stored, edited, Yes") << "edited" << int(QMessageBox::Yes) << true << true;
    QTest::newRow("waiting for review, No") << "review" << int(QMessageBox::No) << true << false;
    QTest::newRow("reviewed and saved") << "saved" << int(QMessageBox::No) << false << true;
}

// Brings the form into one of four states, then clears it. hasUnsavedWork() has to agree with
// whether a question is asked, since both express the same rule.
void TestDatasheetEntry::clearAsksWhenWorkIsUnsaved()
{
    QFETCH(QString, how);
    QFETCH(int, answer);
    QFETCH(bool, asks);
    QFETCH(bool, clears);
    Fixture f;
    DriverRecord r = storedDriver();
    if (how == QLatin1String("review") || how == QLatin1String("saved")) {
        r.id = -1; // calculated by a measurement, not stored yet
        f.page->loadRecord(r);
        if (how == QLatin1String("saved"))
            f.button("save")->click();
    } else {
        QVERIFY(f.db->saveDriver(r));
        f.page->loadRecord(r);
        if (how == QLatin1String("edited"))
            f.spin("fs")->setValue(r.fs + 1);
    }
    QCOMPARE(f.page->hasUnsavedWork(), asks);

    // Created only after the form is ready, so the count of questions covers the clear and not the
    // save in the "saved" row.
    prompts::ScriptedPrompts p;
    p.answer(QMessageBox::StandardButton(answer));
    f.button("clear")->click();
    QCOMPARE(p.asked().size(), asks ? 1 : 0);
    QCOMPARE(f.page->collectRecord().make.isEmpty(), clears);
}

// A record just computed from a measurement agrees with itself: the review page must not offer
// values that differ from it only by the rounding of its fields.
void TestDatasheetEntry::noSuggestionsAfterQuickMeasurement()
{
    Fixture f;
    QuickEntryWidget quick(f.db.get());
    const struct
    {
        const char *name;
        double value;
    } readings[] = {{"rsSpin", 50},     {"vSpin", 1},    {"reSpin", 6},    {"fsSpin", 40},
                    {"vpeakSpin", 0.4}, {"f1Spin", 30},  {"f2Spin", 53},   {"dmSpin", 10},
                    {"foSpin", 32},     {"ddSpin", 130}, {"vzSpin", 0.12}, {"f3Spin", 1200}};
    for (const auto &r : readings)
        quick.findChild<QDoubleSpinBox *>(QString::fromLatin1(r.name))->setValue(r.value);
    quick.findChild<QLineEdit *>(QStringLiteral("makeEdit"))->setText(QStringLiteral("Acme"));
    quick.findChild<QLineEdit *>(QStringLiteral("modelEdit"))->setText(QStringLiteral("W5"));
    QSignalSpy calculated(&quick, &QuickEntryWidget::recordCalculated);
    quick.findChild<QPushButton *>(QStringLiteral("calculateButton"))->click();
    QCOMPARE(calculated.size(), 1);
    const auto record = calculated.at(0).at(0).value<DriverRecord>();
    // Makes sure the readings led to a full result. With these fields empty, the check for
    // unwanted suggestions would not be testing a complete record.
    QVERIFY(record.Vas > 0 && record.BL > 0 && record.spl > 0);

    f.page->loadRecord(record);
    // Collects all the suggestions still offered instead of stopping at the first, so one failure
    // message names them together.
    QStringList offered;
    for (int i = 0; i < datasheetsuggest::KindCount; ++i) {
        if (f.page->suggestButton(Kind(i))->isEnabled())
            offered.append(f.page->suggestButton(Kind(i))->text());
    }
    QVERIFY2(offered.isEmpty(), qPrintable(offered.join(QStringLiteral(", "))));

    // A value the user then types is used as shown.
    f.spin("Vas")->setValue(f.spin("Vas")->value() * 1.5);
    QVERIFY(f.page->suggestButton(Kind::Vas)->isEnabled());
}

void TestDatasheetEntry::saveAsksWhenHalvesDisagree_data()
{
    // fs 30 Hz, mms 30 g, BL 8 Tm, Re 6 ohm, Sd 220 cm^2 give, at c = 344 m/s,
    // Vas = rho c^2 Sd^2 / (ws^2 mms) and Qes = ws mms Re / BL^2.
    const double ws = 2 * std::numbers::pi * 30;
    const double vasL = 1.2 * 344.0 * 344.0 * 0.022 * 0.022 / (ws * ws * 0.030) * 1000;
    const double qes = ws * 0.030 * 6 / 64;
    QTest::addColumn<double>("vasL");
    QTest::addColumn<double>("qes");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("saved");
    // Cancel is scripted although no question is expected. An unwanted question would then stop
    // the save, and the driver count would show it.
    QTest::newRow("consistent: no question")
        << vasL << qes << int(QMessageBox::Cancel) << false << true;
    QTest::newRow("Vas 50 L: save as entered")
        << 50.0 << qes << int(QMessageBox::Save) << true << true;
    QTest::newRow("Vas 50 L: cancel") << 50.0 << qes << int(QMessageBox::Cancel) << true << false;
}

// Enters a complete driver in which only Vas may disagree with the rest, and checks that the
// user's answer decides whether it is stored.
void TestDatasheetEntry::saveAsksWhenHalvesDisagree()
{
    QFETCH(double, vasL);
    QFETCH(double, qes);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, saved);

    Fixture f;
    f.identify(QStringLiteral("Acme"), QStringLiteral("W8"), 30);
    f.spin("Re")->setValue(6);
    f.spin("mms")->setValue(30);
    f.spin("BL")->setValue(8);
    f.spin("Sd")->setValue(220);
    f.spin("Qms")->setValue(3.6);
    f.spin("Qes")->setValue(qes);
    // Reads Qes back from the box, which rounds it to its own decimals, and derives Qts from that.
    // The three Q values then agree as entered and cannot raise a question of their own.
    f.spin("Qts")->setValue(f.spin("Qes")->value() * 3.6 / (f.spin("Qes")->value() + 3.6));
    f.spin("Vas")->setValue(vasL);

    prompts::ScriptedPrompts script;
    script.answer(QMessageBox::StandardButton(answer));
    f.button("save")->click();

    QCOMPARE(script.asked().size(), asked ? 1 : 0);
    if (asked) {
        const QString text = script.asked().at(0).text;
        QVERIFY2(text.contains(QStringLiteral("Vas 50.000 L (implied 64.479 L)")),
                 qPrintable(text));
    }
    QCOMPARE(f.db->driverCount(), saved ? 1 : 0);
    // The edited id stays negative until a save succeeds, so a cancelled question leaves the page
    // on an unsaved driver.
    QCOMPARE(f.page->editedId() >= 0, saved);
}

// Supplies main() with an application object, which widgets need before the first one is built.
// The moc output is included after it because a class with Q_OBJECT is defined in this source file
// and not in a header.
QTEST_MAIN(TestDatasheetEntry)
#include "tst_datasheetentry.moc"
