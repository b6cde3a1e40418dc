/*
 * Checks the wording of a model's results, from the strings that resulttexts returns to the labels
 * and tooltips that ChambersTab shows. The data-driven tests build a BoxModel, with results either
 * computed by the engine or set by hand, and compare the exact text. The tooltip tests read a real
 * tab's labels by object name and position. The tests share one global, pp::g_C, which is fixed
 * before and restored after each run.
 */
#include "enclosure/resulttexts.h"

#include "enclosure/chamberstab.h"
#include "engine/boxmodel.h"
#include "engine/metrics.h"
#include "engine/ported.h"

#include <QColor>
#include <QLabel>
#include <QTest>

#include "support/lumpedbox.h"

// How the page words a model's stored results: the six rows of the results grid, with the
// quality of the Q in the muted colour.
class TestResultTexts : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init and cleanup around every data row, not once per test function, so no row
    // sees a pp::g_C changed by the one before.
    void init();
    void cleanup();
    void qualitySuffix_data();
    void qualitySuffix();
    void rowTexts_data();
    void rowTexts();
    void f3RowStatesItsReference();
    void levelRowsStateWhoseLevel_data();
    void levelRowsStateWhoseLevel();
    void lineSummaryGivesItsPassBand();

private:
    double savedC = 344.0;
};

namespace {

// Given in upper case while suffix() expects lower case: the markup must carry the colour as
// QColor::name() writes it, not as it was typed.
const QColor kMuted(QStringLiteral("#7C7460"));
const QString kDash = QStringLiteral("\u2013");

QString suffix(const char *word)
{
    // The two leading spaces are part of the expected text; they part the number from the word.
    return QStringLiteral("  <span style='font-size:8pt;color:#7c7460;'>%1</span>")
        .arg(QLatin1String(word));
}

// Driver values only; the enclosure keeps the defaults of a new model.
BoxModel driver(double fs, double qts, double qes, double vasL)
{
    BoxModel m;
    m.fs = fs;
    m.Qts = qts;
    m.Qes = qes;
    m.Vas_L = vasL;
    return m;
}

// Runs the engine on the model and stores the figures in a copy, so a row can start from driver
// values alone.
BoxModel withResults(const BoxModel &m)
{
    BoxModel out = m;
    storeResults(out, computeResults(m));
    return out;
}

} // namespace

void TestResultTexts::init()
{
    // The computed efficiency varies with 1/c³, so expected figures hold only at this value: the
    // sealed worked example gives 0.262 % at 344 but would round to 0.260 % at 345.
    savedC = pp::g_C;
    pp::g_C = 344.0;
}

void TestResultTexts::cleanup()
{
    pp::g_C = savedC;
}

void TestResultTexts::qualitySuffix_data()
{
    QTest::addColumn<double>("qtc");
    QTest::addColumn<QString>("expected");

    // Both limits are exclusive: 0.5 and 1.1 themselves get no word. Zero and negative values lie
    // below 0.5 too, yet must not be called overdamped, since they are no real Q.
    QTest::newRow("0.45 overdamped") << 0.45 << suffix("overdamped");
    QTest::newRow("0.5 exactly") << 0.5 << QString();
    QTest::newRow("0.707") << 0.707 << QString();
    QTest::newRow("1.1 exactly") << 1.1 << QString();
    QTest::newRow("1.2 underdamped") << 1.2 << suffix("underdamped");
    QTest::newRow("0") << 0.0 << QString();
    QTest::newRow("negative") << -0.3 << QString();
}

void TestResultTexts::qualitySuffix()
{
    QFETCH(double, qtc);
    QFETCH(QString, expected);
    QCOMPARE(resulttexts::qualitySuffix(qtc, kMuted), expected);
}

void TestResultTexts::rowTexts_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<QStringList>("rows"); // alpha, fc, qtc, f3, eta0, spl

    // Sets the results directly, without the engine, so a row can hold stale or missing figures.
    auto stored = [](int type, double alpha, double fc, double qtc, double f3, double eta0,
                     double spl) {
        BoxModel m;
        m.encType = type;
        m.alpha = alpha;
        m.fc = fc;
        m.qtc = qtc;
        m.f3 = f3;
        m.eta0 = eta0;
        m.splRef = spl;
        return m;
    };

    // By hand: alpha = 50/50 = 1, so fc = 30·√2 = 42.43 and Qtc = 0.4·√2 = 0.566. The efficiency
    // is stored as a fraction and shown in percent, 0.00262 as 0.262.
    BoxModel sealed = driver(30, 0.4, 0.5, 50);
    sealed.volumeL = 50;
    QTest::newRow("sealed worked example")
        << withResults(sealed) << QStringList{"1.000", "42.43", "0.566", "55.48", "0.262", "86.34"};
    QTest::newRow("sealed, overdamped")
        << stored(BoxModel::Sealed, 0.5, 35, 0.45, 50, 0.004, 88)
        << QStringList{"0.500", "35.00", "0.450" + suffix("overdamped"), "50.00", "0.400", "88.00"};
    QTest::newRow("infinite baffle")
        << stored(BoxModel::InfiniteBaffle, 0, 30, 0.7, 30.2, 0.0026, 86.2)
        << QStringList{kDash, "30.00", "0.700", "30.20", "0.260", "86.20"};
    QTest::newRow("infinite baffle hides a stale alpha")
        << stored(BoxModel::InfiniteBaffle, 2, 30, 1.25, 20, 0.0026, 86.2)
        << QStringList{kDash, "30.00", "1.250" + suffix("underdamped"), "20.00", "0.260", "86.20"};
    // The stored Qtc of 0.5 must not appear: the box type decides on the dash, not the value.
    QTest::newRow("vented") << stored(BoxModel::Vented, 0.8333, 30, 0.5, 28.123, 0.0026, 86.2)
                            << QStringList{"0.833", "30.00", kDash, "28.12", "0.260", "86.20"};
    // A coil of 1.5 mH: the corner 3 dB under the pass band, from the hand-worked circuit.
    const BoxModel box = lumpedbox::inBox(lumpedbox::twelveInch(), BoxModel::Vented, 60, 30);
    // The coil goes into a copy because minus3dB takes the plain box and the inductance
    // separately. Only fc and f3 are checked against figures from outside the engine; the other
    // numbers come from the computed model and check formatting alone.
    BoxModel coil = box;
    coil.Le_mH = 1.5;
    const BoxModel shown = withResults(coil);
    QTest::newRow("vented, Le 1.5 mH")
        << shown
        << QStringList{QString::number(shown.alpha, 'f', 3),
                       "30.00",
                       kDash,
                       QString::number(lumpedbox::minus3dB(box, 1.5, 5, 200), 'f', 2),
                       QString::number(shown.eta0 * 100, 'f', 3),
                       QString::number(shown.splRef, 'f', 2)};
    // Zero means no result, so it must read as a dash and not as "0.000".
    QTest::newRow("nothing computed") << stored(BoxModel::Sealed, 0, 0, 0, 0, 0, 0)
                                      << QStringList{kDash, kDash, kDash, kDash, kDash, kDash};

    // A bandpass box reuses the rows: ripple in place of Qtc, both corners in place of f3, and the
    // peak level 92.35 instead of the stored splRef of 87. Alpha and efficiency are dashes
    // although both are set.
    BoxModel bp = stored(BoxModel::Bandpass6, 1.5, 61.234, 0.7, 45.71, 0.003, 87);
    bp.bpFLow = 45.71;
    bp.bpFHigh = 123.46;
    bp.bpRippleDb = 1.234;
    bp.bpPeakSpl = 92.347;
    QTest::newRow("bandpass") << bp << QStringList{kDash, "61.23", "1.23 dB", "45.7 \u2013 123.5",
                                                   kDash, "92.35"};
    // With no upper corner the lower one is not shown alone, and a missing peak does not fall back
    // to splRef, which is still 87.
    bp.encType = BoxModel::Bandpass4;
    bp.bpFHigh = 0;
    bp.bpRippleDb = 0;
    bp.bpPeakSpl = 0;
    QTest::newRow("bandpass without upper corner")
        << bp << QStringList{kDash, "61.23", kDash, kDash, kDash, kDash};
}

void TestResultTexts::rowTexts()
{
    QFETCH(BoxModel, model);
    QFETCH(QStringList, rows);
    const resulttexts::Rows t = resulttexts::rows(model, kMuted);
    QCOMPARE(t.alpha, rows[0]);
    QCOMPARE(t.fc, rows[1]);
    QCOMPARE(t.qtc, rows[2]);
    QCOMPARE(t.f3, rows[3]);
    QCOMPARE(t.eta0, rows[4]);
    QCOMPARE(t.spl, rows[5]);
}

// The f-3 row says which level its corner is measured from, on the caption and on the value.
void TestResultTexts::f3RowStatesItsReference()
{
    // Labels are picked by position, so index 3 is the f3 row only while the tab creates its
    // labels in the order alpha, fc, Qtc, f3, efficiency, level.
    ChambersTab tab;
    const QList<QLabel *> captions = tab.findChildren<QLabel *>(QStringLiteral("ResultLabel"));
    const QList<QLabel *> values = tab.findChildren<QLabel *>(QStringLiteral("ResultValue"));
    QCOMPARE(captions.size(), 6);
    QCOMPARE(captions[3]->text(), QStringLiteral("f\u208b\u2083:"));
    for (const QLabel *label : {captions[3], values[3]})
        QVERIFY2(label->toolTip().contains(QStringLiteral("\u22123 dB under the pass-band level")),
                 qPrintable(label->toolTip()));
}

// The efficiency and sensitivity rows say whose figures they are: a box's are its driver's, a
// line's or horn's its own pass band's, in its radiation space.
void TestResultTexts::levelRowsStateWhoseLevel_data()
{
    QTest::addColumn<int>("encType");
    QTest::addColumn<QString>("splWords");
    QTest::newRow("sealed") << int(BoxModel::Sealed) << QStringLiteral("implied by \u03b7\u2080");
    QTest::newRow("tapped horn") << int(BoxModel::TappedHorn)
                                 << QStringLiteral("Pass-band level of the line or horn");
    QTest::newRow("transmission line")
        << int(BoxModel::TransmissionLine) << QStringLiteral("Pass-band level of the line or horn");
}

void TestResultTexts::levelRowsStateWhoseLevel()
{
    QFETCH(int, encType);
    QFETCH(QString, splWords);
    ChambersTab tab;
    BoxModel m = lumpedbox::twelveInch();
    m.encType = encType;
    tab.setModel(m);
    const QList<QLabel *> captions = tab.findChildren<QLabel *>(QStringLiteral("ResultLabel"));
    const QList<QLabel *> values = tab.findChildren<QLabel *>(QStringLiteral("ResultValue"));
    for (const QLabel *label : {captions[5], values[5]}) {
        QVERIFY2(label->toolTip().contains(splWords), qPrintable(label->toolTip()));
        QVERIFY2(label->toolTip().contains(QStringLiteral("radiation space")),
                 qPrintable(label->toolTip()));
    }
    // Checked both ways: the efficiency tooltip must mention a line or horn for line types and
    // must not for the sealed box.
    const bool line = isLineType(encType);
    for (const QLabel *label : {captions[4], values[4]})
        QCOMPARE(label->toolTip().contains(QStringLiteral("line or horn")), line);
}

// The model list names a line's level beside its resonance and corner, the pass band's at 1 W,
// and gives none when the driver has no sensitivity data.
void TestResultTexts::lineSummaryGivesItsPassBand()
{
    BoxModel m;
    m.encType = BoxModel::FrontLoadedHorn;
    m.fc = 77.04;
    m.f3 = 72.73;
    m.splRef = 106.18;
    QCOMPARE(resulttexts::summary(m), QStringLiteral("[f\u2081=77.0, F3=72.7, 106.2 dB]"));
    // Without a level its comma goes too, leaving no empty place in the brackets.
    m.splRef = 0;
    QCOMPARE(resulttexts::summary(m), QStringLiteral("[f\u2081=77.0, F3=72.7]"));
}

QTEST_MAIN(TestResultTexts)
#include "tst_resulttexts.moc"
