/*
 * Checks what the driver detail page shows for a record and what it sends back. The tests build
 * their own DriverDetailWidget without ever showing it, load one record, and read the result from
 * labels looked up by field name and from child widgets looked up by object name. All but the
 * datasheet test start from the same measured record and change only the fields under test, so an
 * expected text can be traced to a few numbers. The theme singleton outlives the widgets, so its
 * mode is put back after each run.
 */
#include "screens/driverdetailwidget.h"

#include "widgets/theme.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {

// A measured 8-inch woofer whose parameters agree with each other (no plausibility warnings).
DriverRecord measuredDriver()
{
    DriverRecord r;
    r.id = 42;
    r.make = QStringLiteral("Acme");
    r.model = QStringLiteral("W8");
    r.measured_by = QStringLiteral("Ann");
    r.date_measured = QDate(2024, 3, 9);
    r.v_meas = 2.0;
    r.r_series = 10.0;
    r.voltage_mode = 1;
    r.Re = 6.0;
    r.fs = 40.0;
    r.Zmax = 33.33;
    r.f1 = 30.0;
    r.f2 = 53.0;
    r.delta_m = 0.010;
    r.fo = 32.0;
    r.Dd = 0.130;
    r.Zmin = 6.818;
    r.f3 = 1200.4;
    r.Z12 = 14.142;
    // The geometric mean of f1 and f2: √(30 · 53) ≈ 39.87, about 0.3 % below fs, so the record
    // carries no resonance disagreement.
    r.fs_verify = 39.87;
    // Zmax / Re = 33.33 / 6.0 = 5.555.
    r.R0 = 5.555;
    // Follows from fs, R0 and the two side frequencies: 40 · √5.555 / (53 − 30) ≈ 4.099.
    r.Qms = 4.099;
    r.Qes = 0.9223;
    // Qms·Qes / (Qms + Qes) = 4.099 · 0.9223 / 5.0213 ≈ 0.7529. The warning tests quote this
    // result, so a change to either Q factor changes their expected text as well.
    r.Qts = 0.7529;
    // The added mass lowers the resonance from fs to fo: 0.010 / ((40 / 32)² − 1) = 0.010 / 0.5625
    // ≈ 0.017778 kg. Change delta_m, fs or fo and this value must follow.
    r.mms = 0.017778;
    r.Rms = 1.09;
    r.BL = 5.5;
    r.Cms = 0.00089;
    // The circle of diameter Dd: π · 0.065² ≈ 0.013273 m².
    r.Sd = 0.013273;
    r.Vas = 0.0231;
    r.Le = 0.000797;
    r.spl = 86.45;
    r.Znom = 8.0;
    r.fLe = 1200.0;
    r.field_origins = DriverRecord::MeasuredOrigins;
    r.user_entered_fields = DriverRecord::MeasuredUserEntered;
    return r;
}

// The name is the key the widget files its value label under, not an object name. A misspelt field
// stops at the assertion in builds that have assertions on, instead of failing later as a null
// pointer.
QLabel *value(DriverDetailWidget &w, const char *field)
{
    QLabel *l = w.valueLabel(QLatin1String(field));
    Q_ASSERT(l);
    return l;
}

// Looks up by object name, so renaming a button in the widget has to be matched here.
QPushButton *button(DriverDetailWidget &w, const char *name)
{
    auto *b = w.findChild<QPushButton *>(QLatin1String(name));
    Q_ASSERT(b);
    return b;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, apart from the reserved names:
// initTestCase runs once before all tests and cleanup after each test function, and after each
// data row where there are rows. A slot ending in _data fills the table for the slot of the same
// name without that ending.
class TestDriverDetail : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void showsMeasuredDriver();
    void datasheetOnlyDriverHidesMeasurement();
    void voiceCoils_data();
    void voiceCoils();
    void originColours_data();
    void originColours();
    void warnings_data();
    void warnings();
    void coilNetwork_data();
    void coilNetwork();
    void resonanceVerification_data();
    void resonanceVerification();
    void buttonsHandOnTheId();
    void userTextIsPlain();
    void clearEmptiesEverything();
};

void TestDriverDetail::initTestCase()
{
    // Test mode sends QStandardPaths to separate test locations, away from the user's own files.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("QarvelTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_driverdetail"));
    // A default-constructed QSettings takes its store from the two names set above, so they must
    // come first. Clearing then removes only what an earlier run of this test left behind.
    QSettings().clear();
}

void TestDriverDetail::cleanup()
{
    // originColours switches the shared theme to light in some rows; without this the next row or
    // test would start in whatever mode the last one left.
    Theme::instance()->setMode(Theme::Dark);
}

void TestDriverDetail::showsMeasuredDriver()
{
    DriverDetailWidget w;
    w.loadDriver(measuredDriver());

    QCOMPARE(w.driverId(), 42);
    QCOMPARE(value(w, "date_measured")->text(), QDate(2024, 3, 9).toString("dd MMM yyyy"));
    QCOMPARE(value(w, "v_meas")->text(), QStringLiteral("2.000 V  (Peak-to-peak)"));
    QCOMPARE(value(w, "r_series")->text(), QStringLiteral("10.0 Ω"));
    QCOMPARE(value(w, "voltage_mode")->text(), QStringLiteral("Peak-to-peak"));
    // The window is never shown, so isVisible() would be false for all its children.
    // isVisibleTo(&w) tells whether the child would appear if w were shown, which is what the
    // widget decides.
    QVERIFY(w.findChild<QGroupBox *>(QStringLiteral("setupSection"))->isVisibleTo(&w));
    QVERIFY(button(w, "reopenButton")->isVisibleTo(&w));

    // Display units and precisions.
    const QList<QPair<const char *, QString>> expected = {
        {"Re", "6.000"},     {"delta_m", "10.00"}, {"Dd", "130.0"},   {"f3", "1200"},
        {"mms", "17.778"},   {"Cms", "0.890"},     {"Rms", "1.0900"}, {"Sd", "132.73"},
        {"Vas", "23.100"},   {"spl", "86.5"},      {"Le", "0.7970"},  {"Znom", "8.0"},
        {"fLe", "1200.0"},   {"KLe", "–"},         {"Xmax", "–"},     {"Vd", "–"},
        {"notes", "(none)"},
    };
    // The stored values are in SI units and the labels in handier ones: Dd 0.130 becomes 130.0 and
    // Sd 0.013273 becomes 132.73, a factor of 1,000 and of 10,000. Fields the record never sets
    // show a dash, except notes, which say "(none)". The message names the field, since a failure
    // inside a loop would not otherwise tell which one it was.
    for (const auto &[field, text] : expected)
        QVERIFY2(value(w, field)->text() == text,
                 qPrintable(
                     QStringLiteral("%1: %2").arg(QLatin1String(field), value(w, field)->text())));
    QVERIFY(!w.findChild<QLabel *>(QStringLiteral("warningsBox"))->isVisibleTo(&w));
}

void TestDriverDetail::datasheetOnlyDriverHidesMeasurement()
{
    DriverRecord r;
    r.id = 3;
    r.make = QStringLiteral("Acme");
    r.model = QStringLiteral("T25");
    // Zero voltage and zero series resistor leave the record without a measuring setup; the setup
    // section and the reopen button are then expected to be hidden.
    r.v_meas = 0;
    r.r_series = 0;
    r.fs = 900;
    r.Qts = 0.5;
    DriverDetailWidget w;
    w.loadDriver(r);

    QVERIFY(!w.findChild<QGroupBox *>(QStringLiteral("setupSection"))->isVisibleTo(&w));
    QVERIFY(!button(w, "reopenButton")->isVisibleTo(&w));
    // Raw measurement fields without a value read as a dash, not as 0, which could pass for a
    // reading.
    for (const char *raw : {"Re", "Zmax", "f1", "f2", "delta_m", "fo", "Dd", "Zmin", "f3"})
        QCOMPARE(value(w, raw)->text(), QStringLiteral("–"));
    QCOMPARE(value(w, "fs")->text(), QStringLiteral("900.00"));
    QCOMPARE(value(w, "date_measured")->text(), QStringLiteral("–"));
    QCOMPARE(value(w, "measured_by")->text(), QStringLiteral("–"));
}

void TestDriverDetail::originColours_data()
{
    // The mode travels as an int and is cast back to Theme::Mode in the test. A streamed value
    // must have exactly its column's type, which is why the zeros below are written quint64(0).
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("qts");
    QTest::addColumn<quint64>("origins");
    QTest::addColumn<quint64>("typed");
    QTest::addColumn<QString>("origin"); // empty: the normal text colour

    const quint64 qts = DriverRecord::BitQts;
    const quint64 vas = DriverRecord::BitVas;
    QTest::newRow("Qts typed, dark")
        << int(Theme::Dark) << "Qts" << 0.4 << quint64(0) << qts << "typed";
    QTest::newRow("Qts typed, light")
        << int(Theme::Light) << "Qts" << 0.4 << quint64(0) << qts << "typed";
    QTest::newRow("Qts in both: calculated wins")
        << int(Theme::Dark) << "Qts" << 0.4 << qts << qts << "calculated";
    QTest::newRow("Qts calculated, light")
        << int(Theme::Light) << "Qts" << 0.4 << qts << quint64(0) << "calculated";
    QTest::newRow("Qts without bits")
        << int(Theme::Dark) << "Qts" << 0.4 << quint64(0) << quint64(0) << "";
    // The test sets Vas to 0 for all rows, so here the bit is set but there is no value to colour:
    // the label must carry no origin.
    QTest::newRow("Vas zero, calculated bit")
        << int(Theme::Dark) << "Vas" << 0.4 << vas << quint64(0) << "";
    QTest::newRow("Vas zero, typed bit")
        << int(Theme::Light) << "Vas" << 0.4 << quint64(0) << vas << "";
    QTest::newRow("measured Re is typed")
        << int(Theme::Dark) << "Re" << 0.4 << DriverRecord::MeasuredOrigins
        << DriverRecord::MeasuredUserEntered << "typed";
    QTest::newRow("measured Dd is typed")
        << int(Theme::Light) << "Dd" << 0.4 << DriverRecord::MeasuredOrigins
        << DriverRecord::MeasuredUserEntered << "typed";
    QTest::newRow("measured spl is calculated")
        << int(Theme::Light) << "spl" << 0.4 << DriverRecord::MeasuredOrigins
        << DriverRecord::MeasuredUserEntered << "calculated";
}

void TestDriverDetail::originColours()
{
    QFETCH(int, mode);
    QFETCH(QString, field);
    QFETCH(double, qts);
    QFETCH(quint64, origins);
    QFETCH(quint64, typed);
    QFETCH(QString, origin);

    // The mode is set and applied to the application before the widget exists, so the labels are
    // styled with the colours that are read from the theme below.
    Theme::instance()->setMode(Theme::Mode(mode));
    Theme::instance()->applyToApplication(qApp);
    DriverRecord r = measuredDriver();
    r.Qts = qts;
    r.Vas = 0.0;
    r.field_origins = origins;
    r.user_entered_fields = typed;
    DriverDetailWidget w;
    w.loadDriver(r);

    const Theme *t = Theme::instance();
    // Typed values use the ok colour, calculated ones the info colour, and a value without an
    // origin the secondary text colour.
    const QColor expected = origin.isEmpty()                   ? t->textSecondary()
                            : origin == QLatin1String("typed") ? t->statusOk()
                                                               : t->statusInfo();
    QLabel *shown = value(w, qPrintable(field));
    QCOMPARE(shown->property("origin").toString(), origin);
    // Styling is normally applied when a widget is first shown. This one never is, so it must be
    // polished by hand before its palette can be compared.
    shown->ensurePolished();
    QCOMPARE(shown->palette().color(QPalette::WindowText), expected);
    // Rows without an origin bit keep their normal colour.
    QLabel *fs = value(w, "fs");
    fs->ensurePolished();
    QCOMPARE(fs->palette().color(QPalette::WindowText), t->textSecondary());
    // The legend writes its colour into its own text, so it has to use the info colour of the mode
    // now set; QColor::name() gives it as #rrggbb.
    QVERIFY(w.findChild<QLabel *>(QStringLiteral("legend"))
                ->text()
                .contains(QStringLiteral("color:%1;").arg(t->statusInfo().name())));
}

void TestDriverDetail::coilNetwork_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<double>("kle");
    QTest::addColumn<double>("n");
    QTest::addColumn<double>("l2");
    QTest::addColumn<double>("r2");
    QTest::addColumn<QStringList>("shown"); // coil model, n, L2 (mH), R2 (ohm)
    QTest::addColumn<QString>("warning");

    QTest::newRow("plain Le") << 0 << 0.0 << 0.0 << 0.0 << 0.0 << QStringList{"Lₑ", "–", "–", "–"}
                              << "";
    // A record from before the model was stored: its KLe made it a semi-inductance.
    QTest::newRow("model 0 beside a KLe")
        << 0 << 0.0123 << 0.0 << 0.0 << 0.0 << QStringList{"KLe·(jω)ⁿ", "–", "–", "–"} << "";
    // L2 is stored in henry and shown in mH with four decimals, so 0.00093 reads 0.9300; R2 stays
    // in ohm with three. The zero exponent shows as a dash.
    QTest::newRow("Le + L2 || R2") << 2 << 0.0 << 0.0 << 0.00093 << 4.25
                                   << QStringList{"Lₑ + L₂ ∥ R₂", "–", "0.9300", "4.250"} << "";
    QTest::newRow("semi + L2 || R2 with its exponent")
        << 3 << 0.0123 << 0.68 << 0.00093 << 4.25
        << QStringList{"KLe·(jω)ⁿ + L₂ ∥ R₂", "0.680", "0.9300", "4.250"} << "";
    // An unknown number falls back to the plain Lₑ label, yet the stored L2 and R2 are still shown
    // and the warning names the number.
    QTest::newRow("model from a newer build")
        << 7 << 0.0 << 0.0 << 0.00093 << 4.25 << QStringList{"Lₑ", "–", "0.9300", "4.250"}
        << "⚠ Coil model 7 is unknown to this version: the enclosure computes the coil from Lₑ "
           "and KLe alone.";
}

// The coil is shown as the network the enclosure computes, with its own values in mH and ohm;
// a model number this build does not know is named in the warnings.
void TestDriverDetail::coilNetwork()
{
    QFETCH(int, model);
    QFETCH(double, kle);
    QFETCH(double, n);
    QFETCH(double, l2);
    QFETCH(double, r2);
    QFETCH(QStringList, shown);
    QFETCH(QString, warning);

    DriverRecord r = measuredDriver();
    r.coil_model = model;
    r.KLe = kle;
    r.coil_n = n;
    r.L2 = l2;
    r.R2 = r2;
    DriverDetailWidget w;
    w.loadDriver(r);
    QCOMPARE(value(w, "coil_model")->text(), shown[0]);
    QCOMPARE(value(w, "coil_n")->text(), shown[1]);
    QCOMPARE(value(w, "L2")->text(), shown[2]);
    QCOMPARE(value(w, "R2")->text(), shown[3]);
    auto *box = w.findChild<QLabel *>(QStringLiteral("warningsBox"));
    // Visibility and text are checked apart, so a hidden box that still holds an old warning fails
    // too.
    QCOMPARE(box->isVisibleTo(&w), !warning.isEmpty());
    QCOMPARE(box->text(), warning);

    w.clear();
    QCOMPARE(value(w, "coil_model")->text(), QStringLiteral("–"));
}

void TestDriverDetail::warnings_data()
{
    QTest::addColumn<double>("re");
    QTest::addColumn<double>("qts");
    QTest::addColumn<QString>("text"); // empty: the box stays hidden

    QTest::newRow("consistent driver") << 6.0 << 0.7529 << "";
    QTest::newRow("no Re") << 0.0 << 0.7529
                           << "⚠ Rₑ is missing — vented, impedance, power and max-SPL results "
                              "need the driver's DC resistance.";
    // The stored Q factors still give 4.099 · 0.9223 / 5.0213 ≈ 0.753, ten times less than the
    // 7.529 entered.
    QTest::newRow("Qts slipped decimal")
        << 6.0 << 7.529 << "⚠ Qts 7.529 doesn't match Qms·Qes/(Qms+Qes) ≈ 0.753.";
    // Both warnings share one label, joined by a line break, with the missing Rₑ first.
    QTest::newRow("two warnings")
        << 0.0 << 7.529
        << "⚠ Rₑ is missing — vented, impedance, power and max-SPL results need the driver's DC "
           "resistance.\n⚠ Qts 7.529 doesn't match Qms·Qes/(Qms+Qes) ≈ 0.753.";
}

void TestDriverDetail::warnings()
{
    QFETCH(double, re);
    QFETCH(double, qts);
    QFETCH(QString, text);

    DriverRecord r = measuredDriver();
    r.Re = re;
    r.Qts = qts;
    r.BL = 0; // leave the Qes cross-check out of this table
    DriverDetailWidget w;
    w.loadDriver(r);
    auto *box = w.findChild<QLabel *>(QStringLiteral("warningsBox"));
    QCOMPARE(box->isVisibleTo(&w), !text.isEmpty());
    QCOMPARE(box->text(), text);
}

void TestDriverDetail::resonanceVerification_data()
{
    QTest::addColumn<double>("fsVerify");
    QTest::addColumn<bool>("error");
    QTest::addColumn<QString>("shown");

    // The test sets fs to 100, so the deviation in percent is simply the difference in hertz. The
    // limit itself counts as an error: 103.00 fails at +3.00 % while 102.99 passes at +2.99 %.
    QTest::newRow("+3.00 %") << 103.0 << true << "103.00  (+3.00 %)";
    QTest::newRow("+2.99 %") << 102.99 << false << "102.99  (+2.99 %)";
    // The size of the deviation counts, not its sign.
    QTest::newRow("-3.50 %") << 96.5 << true << "96.50  (-3.50 %)";
    QTest::newRow("none") << 0.0 << false << "";
}

void TestDriverDetail::resonanceVerification()
{
    QFETCH(double, fsVerify);
    QFETCH(bool, error);
    QFETCH(QString, shown);

    DriverRecord r = measuredDriver();
    r.fs = 100.0;
    r.fs_verify = fsVerify;
    DriverDetailWidget w;
    w.loadDriver(r);
    const QString text = value(w, "fs_verify")->text();
    // An empty expected text marks the row without a verification value; it has only the dash to
    // check, and its status is left open.
    if (shown.isEmpty()) {
        QCOMPARE(text, QStringLiteral("–"));
        return;
    }
    QCOMPARE(text, shown);
    QCOMPARE(value(w, "fs_verify")->property("status").toString(),
             error ? QStringLiteral("error") : QStringLiteral("ok"));
}

void TestDriverDetail::buttonsHandOnTheId()
{
    DriverDetailWidget w;
    QSignalSpy use(&w, &DriverDetailWidget::useRequested);
    QSignalSpy edit(&w, &DriverDetailWidget::editRequested);
    QSignalSpy del(&w, &DriverDetailWidget::deleteRequested);
    QSignalSpy reopen(&w, &DriverDetailWidget::reopenQuickRequested);
    const QList<QPair<const char *, QSignalSpy *>> buttons = {{"useButton", &use},
                                                              {"editButton", &edit},
                                                              {"deleteButton", &del},
                                                              {"reopenButton", &reopen}};

    // Nothing shown yet: no button asks for anything.
    for (const auto &[name, spy] : buttons) {
        // click() also works on a button that is not visible, so the reopen button is exercised
        // here whether or not it is displayed.
        button(w, name)->click();
        QCOMPARE(spy->count(), 0);
    }

    w.loadDriver(measuredDriver());
    for (const auto &[name, spy] : buttons) {
        button(w, name)->click();
        QCOMPARE(spy->count(), 1);
        // The signals carry the id of the record loaded, 42 in measuredDriver().
        QCOMPARE(spy->at(0).at(0).toInt(), 42);
    }

    w.clear();
    for (const auto &[name, spy] : buttons) {
        button(w, name)->click();
        // Still the one signal from the loaded record: after clear() a click must not hand on the
        // old id.
        QCOMPARE(spy->count(), 1);
    }
}

void TestDriverDetail::userTextIsPlain()
{
    DriverRecord r = measuredDriver();
    r.make = QStringLiteral("<b>Bold</b> & Co");
    r.model = QStringLiteral("<img src=x>");
    r.measured_by = QStringLiteral("<i>me</i>");
    r.notes = QStringLiteral("line 1\n<a href='x'>link</a>");
    DriverDetailWidget w;
    w.loadDriver(r);
    for (const auto &[field, text] :
         {std::pair{"make", r.make}, std::pair{"model", r.model},
          std::pair{"measured_by", r.measured_by}, std::pair{"notes", r.notes}}) {
        // A QLabel guesses the format by default and would render text like this as markup, so the
        // format is checked as well as the text, which alone would match either way.
        QCOMPARE(value(w, field)->textFormat(), Qt::PlainText);
        QCOMPARE(value(w, field)->text(), text);
    }
}

void TestDriverDetail::clearEmptiesEverything()
{
    DriverRecord r = measuredDriver();
    r.Re = 0; // brings up a warning
    DriverDetailWidget w;
    w.loadDriver(r);
    QVERIFY(w.findChild<QLabel *>(QStringLiteral("warningsBox"))->isVisibleTo(&w));

    w.clear();
    // With no driver loaded the id is -1.
    QCOMPARE(w.driverId(), -1);
    auto *box = w.findChild<QLabel *>(QStringLiteral("warningsBox"));
    QVERIFY(!box->isVisibleTo(&w));
    QVERIFY(box->text().isEmpty());
    // notes reads "–" here, whereas a loaded record with empty notes reads "(none)": clearing
    // means no driver, not a driver without notes.
    for (const char *field : {"make", "date_measured", "v_meas", "Qts", "fs_verify", "Vd", "notes"})
        QCOMPARE(value(w, field)->text(), QStringLiteral("–"));
}

void TestDriverDetail::voiceCoils_data()
{
    QTest::addColumn<bool>("dual");
    QTest::addColumn<int>("wiring");
    QTest::addColumn<double>("reCoil");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("warning"); // empty: the box stays hidden
    // The woofer's Re 6 ohm and BL 5.5 T*m are the two coils as wired.
    QTest::newRow("one coil") << false << 0 << 0.0 << "One"
                              << "";
    // Two 3 ohm coils in series make 3 + 3 = 6 ohm, the record's Re.
    QTest::newRow("series, coils agree") << true << 0 << 3.0 << "Two, wired in series"
                                         << "";
    // Without a resistance per coil there is nothing to compare Re with, so no warning appears.
    QTest::newRow("parallel, no coil values") << true << 1 << 0.0 << "Two, wired in parallel"
                                              << "";
    // Only one coil carries the signal, so its own 6 ohm must equal Re.
    QTest::newRow("one of two driven, coils agree") << true << 2 << 6.0 << "Two, one driven"
                                                    << "";
    // Two 3 ohm coils in parallel make 3 / 2 = 1.5 ohm, far from the record's 6 ohm.
    QTest::newRow("parallel, coils contradict")
        << true << 1 << 3.0 << "Two, wired in parallel"
        << "⚠ Rₑ 6.00 Ω is not that of the coils wired parallel (≈ 1.50 Ω from 3.00 Ω per coil) "
           "— the driver's figures are those of its coils as wired.";
}

void TestDriverDetail::voiceCoils()
{
    QFETCH(bool, dual);
    QFETCH(int, wiring);
    QFETCH(double, reCoil);
    QFETCH(QString, shown);
    QFETCH(QString, warning);
    DriverRecord r = measuredDriver();
    r.is_dvc = dual;
    r.dvc_wiring = wiring;
    r.Re_coil = reCoil;
    DriverDetailWidget w;
    w.loadDriver(r);
    QCOMPARE(value(w, "voice_coils")->text(), shown);
    // The expected text follows from the row: 3.0 gives "3.000", and 0 means not given and shows a
    // dash.
    QCOMPARE(value(w, "Re_coil")->text(),
             reCoil > 0 ? QString::number(reCoil, 'f', 3) : QStringLiteral("–"));
    auto *box = w.findChild<QLabel *>(QStringLiteral("warningsBox"));
    QCOMPARE(box->isVisibleTo(&w), !warning.isEmpty());
    QCOMPARE(box->text(), warning);
}

// Supplies main() with the application object that the widgets and qApp need. The .moc include
// after it is required because the Q_OBJECT class is declared in a .cpp rather than in a header.
QTEST_MAIN(TestDriverDetail)
#include "tst_driverdetail.moc"
