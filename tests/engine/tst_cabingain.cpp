/*
 * Pins down the cabin gain functions: reading measurement exports as text, resampling them to a
 * smoothed logarithmic grid, evaluating the gain a cabin adds at a frequency, and storing named
 * cabins as JSON in the settings. The tests call each stage on its own with small literal inputs,
 * so a failure points at one stage. Expected numbers are worked out by hand or by a second, direct
 * computation in the test. Much of the table data is malformed on purpose, since exports and
 * stored settings must degrade to fewer or no entries.
 */
#include "engine/cabingain.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>

using cabingain::CabinEnv;
using cabingain::NamedCabinEnv;

Q_DECLARE_METATYPE(CabinEnv)

namespace {

// A file that can't be opened gives an empty string, the same as an empty file; parseFixtures()
// checks for that before it parses.
QString readFixture(const QString &name)
{
    QFile f(QStringLiteral(QARVEL_TEST_DATA "/") + name);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(f.readAll());
}

// The 240 frequencies of the common grid, 10 Hz … 400 Hz at equal ratios.
QList<double> gridFrequencies()
{
    QList<double> f;
    // 240 points span 239 steps, so i = 239 gives 10 · 40 = 400 Hz and neighbours differ by a
    // factor of 40^(1/239) ≈ 1.0156.
    for (int i = 0; i < 240; ++i)
        f.append(10.0 * std::pow(40.0, i / 239.0));
    return f;
}

} // namespace

// Qt Test runs initTestCase() once before the other slots, and repeats a slot for each row that
// its _data() partner adds. A _data slot must keep the exact name of its test, or the QFETCH calls
// find no columns.
class TestCabinGain : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void parseLines_data();
    void parseLines();
    void parseFixtures_data();
    void parseFixtures();
    void resampleGrid();
    void resampleInterpolatesInFrequencyAndSmooths();
    void resampleDegenerateInput();
    void cabinTerm_data();
    void cabinTerm();
    void cabinTermNeverNegative();
    void envsStoredCompact();
    void envsRoundTripThroughSettings();
    void envsMalformed_data();
    void envsMalformed();
};

void TestCabinGain::initTestCase()
{
    // Points the standard writable locations at test directories, so nothing here can touch the
    // user's real settings.
    QStandardPaths::setTestModeEnabled(true);
}

void TestCabinGain::parseLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<double>>("freqs");
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<bool>("ok");

    // The third column is read past: only the first two numbers of a line count.
    QTest::newRow("header, three columns")
        << "* Measurement data\n* Freq(Hz) SPL(dB) "
           "Phase(degrees)\n20.0 85.5 -10.2\n40 86 12.5\n"
        << QList<double>{20, 40} << QList<double>{85.5, 86} << true;
    // Nothing is read when a tab directly follows the first number, though the signs and exponents
    // row accepts a space and then a tab.
    QTest::newRow("tab between the numbers") << "20\t85\n40\t86\n"
                                             << QList<double>{} << QList<double>{} << false;
    QTest::newRow("comma between the numbers") << "20,85\n40,86\n"
                                               << QList<double>{} << QList<double>{} << false;
    QTest::newRow("decimal commas") << "20,5 85,5\n40,0 86,0\n"
                                    << QList<double>{} << QList<double>{} << false;
    // A frequency must be above zero, as the grid is logarithmic. The bad lines are dropped one by
    // one and the rest still counts.
    QTest::newRow("zero and negative frequency")
        << "0 80\n-5 81\n20 85\n40 86\n"
        << QList<double>{20, 40} << QList<double>{85, 86} << true;
    QTest::newRow("CRLF, blanks and padding")
        << "  20 85 \r\n\r\n   \r\n40    86\r\n"
        << QList<double>{20, 40} << QList<double>{85, 86} << true;
    QTest::newRow("indented comment line")
        << "   * 10 99\n20 85\n40 86\n"
        << QList<double>{20, 40} << QList<double>{85, 86} << true;
    // A number must end cleanly. "20 85dB" is not cut down to 85, the whole line goes, and so does
    // "20Hz 85".
    QTest::newRow("units glued to numbers")
        << "20 85dB\n20Hz 85\n30 86\n40 87\n"
        << QList<double>{30, 40} << QList<double>{86, 87} << true;
    QTest::newRow("inf and nan are no measurement")
        << "inf 85\n20 nan\n30 86\n40 87\n"
        << QList<double>{30, 40} << QList<double>{86, 87} << true;
    // Forms that must be read: a leading plus, an exponent, and a missing digit on either side of
    // the point, so "5. 1E1" is 5 Hz at 10 dB. The double sign in "+-7 1" loses its line, and the
    // output is sorted by frequency.
    QTest::newRow("signs and exponents")
        << "+20 -3.5\n1e2 .5\n5. 1E1\n+-7 1\n8 \t9\n"
        << QList<double>{5, 8, 20, 100} << QList<double>{10, 9, -3.5, 0.5} << true;
    QTest::newRow("single number line") << "20\n30 86\n40 87\n"
                                        << QList<double>{30, 40} << QList<double>{86, 87} << true;
    QTest::newRow("descending order sorted")
        << "40 86\n20 85\n"
        << QList<double>{20, 40} << QList<double>{85, 86} << true;
    // The three 30 Hz lines become one point at (80 + 84 + 82) / 3 = 82, although other
    // frequencies stand between them.
    QTest::newRow("repeated frequencies merged to their mean")
        << "30 80\n20 85\n30 84\n40 86\n30 82\n"
        << QList<double>{20, 30, 40} << QList<double>{85, 82, 86} << true;
    // Success is judged after merging: three lines leave one point, 91 dB at 50 Hz, which is too
    // few. The lists still hold that point, so a false result does not mean empty output.
    QTest::newRow("one frequency repeated is one point")
        << "50 90\n50 91\n50 92\n"
        << QList<double>{50} << QList<double>{91} << false;
    QTest::newRow("one point is not enough") << "* only one\n20 85\n"
                                             << QList<double>{20} << QList<double>{85} << false;
    QTest::newRow("empty text") << "" << QList<double>{} << QList<double>{} << false;
}

void TestCabinGain::parseLines()
{
    QFETCH(QString, text);
    QFETCH(QList<double>, freqs);
    QFETCH(QList<double>, values);
    QFETCH(bool, ok);
    QList<double> f{1, 2, 3}; // stale content must go
    QList<double> v{4, 5, 6};
    QCOMPARE(cabingain::parseRewExport(text, f, v), ok);
    QCOMPARE(f, freqs);
    QCOMPARE(v, values);
}

void TestCabinGain::parseFixtures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("points");

    QTest::newRow("nearfield export") << "rew_nearfield.txt" << 167;
    QTest::newRow("listening export") << "rew_listening.txt" << 167;
    QTest::newRow("tab-separated export gives nothing") << "rew_tab_separated.txt" << 0;
    QTest::newRow("decimal-comma export gives nothing") << "rew_decimal_comma.txt" << 0;
}

void TestCabinGain::parseFixtures()
{
    QFETCH(QString, file);
    QFETCH(int, points);
    const QString text = readFixture(file);
    // Without this a missing fixture would pass the rows that expect 0 points.
    QVERIFY(!text.isEmpty());
    QList<double> f, v;
    // Two points are the least that counts as a measurement, the same limit as in the parseLines
    // rows.
    QCOMPARE(cabingain::parseRewExport(text, f, v), points >= 2);
    QCOMPARE(f.size(), points);
    QCOMPARE(v.size(), points);
    if (points > 0) {
        QCOMPARE(f.first(), 5.0);
        QVERIFY(std::is_sorted(f.cbegin(), f.cend()));
    }
}

void TestCabinGain::resampleGrid()
{
    QList<double> grid, smoothed;
    // Flat input must stay flat over the whole grid, including the parts below 20 Hz and above 200
    // Hz where there is no data.
    cabingain::logResample({20, 200}, {3, 3}, grid, smoothed);
    QCOMPARE(grid.size(), 240);
    QCOMPARE(smoothed.size(), 240);
    QCOMPARE(grid.first(), 10.0);
    QCOMPARE(grid.last(), 400.0);
    const double ratio = std::pow(40.0, 1.0 / 239.0);
    int inFitBand = 0;
    int inMidband = 0;
    for (int i = 0; i < 240; ++i) {
        if (i > 0)
            QVERIFY(std::abs(grid[i] / grid[i - 1] - ratio) < 1e-12);
        inFitBand += grid[i] >= 10 && grid[i] <= 80;
        inMidband += grid[i] >= 150 && grid[i] <= 400;
        QVERIFY(std::abs(smoothed[i] - 3.0) < 1e-12); // weights are normalised
    }
    // From ln 8 / ln 40 · 239 ≈ 134.7, the indices 0 to 134 lie at or below 80 Hz: 135 points.
    QCOMPARE(inFitBand, 135);
    // From ln 15 / ln 40 · 239 ≈ 175.5, the indices 176 to 239 lie at or above 150 Hz: 64 points.
    // The last one counts only if it does not exceed 400 by rounding.
    QCOMPARE(inMidband, 64);
}

// Two points at the grid's ends make the interpolated response equal to f itself (linear in
// frequency); the smoothed value is then the Gaussian-weighted mean of the grid frequencies.
void TestCabinGain::resampleInterpolatesInFrequencyAndSmooths()
{
    QList<double> grid, smoothed;
    cabingain::logResample({10, 400}, {10, 400}, grid, smoothed);
    // The smoothing is 1/6 octave wide at half height; dividing by 2.355, about 2·√(2·ln 2), turns
    // that width into a standard deviation of 0.0708 octaves, roughly three grid steps.
    const double sigma = (1.0 / 6.0) / 2.355;
    const QList<double> f = gridFrequencies();
    // The first and last two points matter most: their window is cut off on one side, so the
    // weights must be summed over the points that exist.
    for (int j : {0, 1, 60, 119, 200, 238, 239}) {
        double num = 0, den = 0;
        for (int k = 0; k < 240; ++k) {
            const double z = (std::log2(f[k]) - std::log2(f[j])) / sigma;
            num += std::exp(-0.5 * z * z) * f[k];
            den += std::exp(-0.5 * z * z);
        }
        QVERIFY2(std::abs(smoothed[j] - num / den) < 1e-6 * (num / den),
                 qPrintable(QStringLiteral("grid point %1").arg(j)));
    }
    // A value far from any change is left alone by the smoothing; the ends extend flat.
    cabingain::logResample({50, 60}, {1, 2}, grid, smoothed);
    // 10 Hz is 2.3 octaves below the step at 50 Hz, more than 30 standard deviations, so none of
    // the change can reach it.
    QVERIFY(std::abs(smoothed.first() - 1.0) < 1e-9);
    QVERIFY(std::abs(smoothed.last() - 2.0) < 1e-9);
}

void TestCabinGain::resampleDegenerateInput()
{
    QList<double> grid, smoothed;
    // No data still yields a full grid, with 0 dB at each point, so callers can index it without a
    // length check.
    cabingain::logResample({}, {}, grid, smoothed);
    QCOMPARE(smoothed.size(), 240);
    QVERIFY(std::all_of(smoothed.cbegin(), smoothed.cend(), [](double v) { return v == 0; }));
    // With a single point there is no slope, and its value holds everywhere.
    cabingain::logResample({100}, {7}, grid, smoothed);
    QVERIFY(std::all_of(smoothed.cbegin(), smoothed.cend(),
                        [](double v) { return std::abs(v - 7) < 1e-12; }));
    // Descending or repeated frequencies still give finite values.
    cabingain::logResample({300, 100, 100, 20}, {1, 2, 3, 4}, grid, smoothed);
    QVERIFY(
        std::all_of(smoothed.cbegin(), smoothed.cend(), [](double v) { return std::isfinite(v); }));
}

// The expected term is a soft maximum of b and 0, (b + √(b² + 4)) / 2, where b is the gain minus
// the level of the resonance's denominator. The form 2 / (√(b² + 4) − b) is equal, but keeps its
// digits when b is strongly negative, where the first subtracts two nearly equal numbers.
void TestCabinGain::cabinTerm_data()
{
    QTest::addColumn<CabinEnv>("env");
    QTest::addColumn<double>("f");
    QTest::addColumn<double>("expected"); // dB, from b by hand

    const CabinEnv car{20.0, 0.707, 10.0};
    // 2 Hz: b = 10 − 10·log10(0.99² + (0.1/0.707)²) = 9.99954; (b + √(b² + 4))/2.
    QTest::newRow("far below f0: about the gain") << car << 2.0 << 10.0985635;
    // 1000 Hz: b = 10 − 10·log10((1 − 2500)² + (50/0.707)²) = −57.95880; 2/(√(b²+4) − b).
    QTest::newRow("far above f0: about 0") << car << 1000.0 << 0.0172485;
    // At f0: b = gain + 20·log10(Q) = 10 + 6.0206 = 16.0206.
    QTest::newRow("peak at f0 of a Q 2 cabin") << CabinEnv{40, 2, 10} << 40.0 << 16.0827782;
    // With f0 = 0 the frequency drops out and b is the gain itself: (6 + √40) / 2 = 6.1622777.
    QTest::newRow("no resonance: plateau everywhere") << CabinEnv{0, 2, 6} << 500.0 << 6.1622777;
    // The soft maximum is 1 dB at b = 0, not 0. Q is 0 here too, which must not lead to a
    // division.
    QTest::newRow("b = 0 gives 1 dB") << CabinEnv{0, 0, 0} << 50.0 << 1.0;
    QTest::newRow("zero frequency") << car << 0.0 << 0.0;
}

void TestCabinGain::cabinTerm()
{
    QFETCH(CabinEnv, env);
    QFETCH(double, f);
    QFETCH(double, expected);
    const double term = cabingain::cabinTermDb(env, f);
    QVERIFY2(std::abs(term - expected) < 1e-6, qPrintable(QString::number(term, 'g', 12)));
    // No cabin chosen means exactly 0 dB at each row's frequency, unlike a cabin with zero gain.
    QCOMPARE(cabingain::cabinTermDb(std::nullopt, f), 0.0);
}

void TestCabinGain::cabinTermNeverNegative()
{
    // With Q = 0.5 the denominator is (1 + (f/f0)²)², so b starts near −10 and only falls. The
    // term must stay below 1 and, near 1 MHz where it is about 0.005, must not be rounded to zero
    // or below.
    const CabinEnv env{15.0, 0.5, -10.0};
    for (double f = 1; f < 1e6; f *= 1.5) {
        const double term = cabingain::cabinTermDb(env, f);
        QVERIFY2(term > 0.0 && term < 1.0, qPrintable(QString::number(f)));
    }
}

void TestCabinGain::envsStoredCompact()
{
    const QList<NamedCabinEnv> envs{{QStringLiteral("Sedan"), 45, 2, 9.5},
                                    {QStringLiteral("Van"), 28.5, 0.85, -1}};
    // Keys come out in sorted order, capital Q first, while the cabins keep their list order. The
    // comparison is byte for byte, so added whitespace or a renamed key fails here.
    QCOMPARE(cabingain::envsToJson(envs),
             QByteArray(R"([{"Q":2,"f0":45,"gain":9.5,"name":"Sedan"},)"
                        R"({"Q":0.85,"f0":28.5,"gain":-1,"name":"Van"}])"));
    QCOMPARE(cabingain::envsToJson({}), QByteArray("[]"));
    QCOMPARE(cabingain::envsToSettingsValue(envs).typeId(), int(QMetaType::QByteArray));
}

void TestCabinGain::envsRoundTripThroughSettings()
{
    // Quotes, a comma and an umlaut test the escaping of both JSON and the INI format. Names that
    // differ only in case must stay two separate entries.
    const QList<NamedCabinEnv> envs{{QStringLiteral("Kombi \"lang\", Rückbank"), 31.25, 1.37, 11.3},
                                    {QStringLiteral("sedan"), 45, 2, 9.5},
                                    {QStringLiteral("Sedan"), 52, 3.1, 0}};
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    {
        // The inner scope ends the writer's life, and its destructor writes pending changes before
        // the second QSettings opens the same path.
        QSettings s(path, QSettings::IniFormat);
        s.setValue(QStringLiteral("cabin/envs"), cabingain::envsToSettingsValue(envs));
    }
    QSettings s(path, QSettings::IniFormat);
    const QList<NamedCabinEnv> back =
        cabingain::envsFromSettingsValue(s.value(QStringLiteral("cabin/envs")));
    // Compared first, so that back[i] stays within range in the loop.
    QCOMPARE(back.size(), envs.size());
    for (int i = 0; i < envs.size(); ++i) {
        QCOMPARE(back[i].name, envs[i].name);
        QCOMPARE(back[i].f0, envs[i].f0);
        QCOMPARE(back[i].Q, envs[i].Q);
        QCOMPARE(back[i].gain, envs[i].gain);
    }
    QVERIFY(cabingain::envsFromSettingsValue(s.value(QStringLiteral("cabin/missing"))).isEmpty());
}

void TestCabinGain::envsMalformed_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<double>>("firstValues"); // f0, Q, gain of the first entry

    const auto bytes = [](const char *s) { return QVariant(QByteArray(s)); };
    QTest::newRow("no value") << QVariant() << QStringList{} << QList<double>{};
    QTest::newRow("empty") << bytes("") << QStringList{} << QList<double>{};
    QTest::newRow("not JSON") << bytes("Sedan,45,2,9.5") << QStringList{} << QList<double>{};
    // A truncated array yields nothing at all, not the entries before the cut.
    QTest::newRow("cut short") << bytes(R"([{"name":"Sedan","f0":45)") << QStringList{}
                               << QList<double>{};
    QTest::newRow("object instead of array")
        << bytes(R"({"name":"Sedan","f0":45})") << QStringList{} << QList<double>{};
    QTest::newRow("a number") << QVariant(42) << QStringList{} << QList<double>{};
    QTest::newRow("elements that are not objects")
        << bytes(R"([1,"Sedan",null,[]])") << QStringList{} << QList<double>{};
    // A name is the one field an entry can't do without; the other two are skipped and Van keeps
    // its own numbers.
    QTest::newRow("empty and missing names dropped")
        << bytes(R"([{"name":"","f0":40},{"f0":41},{"name":"Van","f0":28,"Q":0.8,"gain":4}])")
        << QStringList{"Van"} << QList<double>{28, 0.8, 4};
    QTest::newRow("missing numbers take defaults")
        << bytes(R"([{"name":"Coupe"}])") << QStringList{"Coupe"} << QList<double>{30, 3, 6};
    // Values of the wrong JSON type are not converted: the text "45" gives the default 30, not 45.
    QTest::newRow("numbers as text take defaults")
        << bytes(R"([{"name":"Coupe","f0":"45","Q":true,"gain":null}])") << QStringList{"Coupe"}
        << QList<double>{30, 3, 6};
    // A plain string is accepted as well as a byte array. Defaults fill in field by field, so f0
    // stays 22 beside Q 3 and gain 6.
    QTest::newRow("stored as text") << QVariant(QStringLiteral(R"([{"name":"Bus","f0":22}])"))
                                    << QStringList{"Bus"} << QList<double>{22, 3, 6};
}

void TestCabinGain::envsMalformed()
{
    QFETCH(QVariant, value);
    QFETCH(QStringList, names);
    QFETCH(QList<double>, firstValues);
    const QList<NamedCabinEnv> envs = cabingain::envsFromSettingsValue(value);
    QStringList got;
    for (const NamedCabinEnv &e : envs)
        got.append(e.name);
    QCOMPARE(got, names);
    // The names have matched by now, so an empty list is the expected one and has no first entry
    // to read. The parentheses around the braces keep the macro from splitting the list at its
    // commas.
    if (!envs.isEmpty())
        QCOMPARE((QList<double>{envs[0].f0, envs[0].Q, envs[0].gain}), firstValues);
}

QTEST_GUILESS_MAIN(TestCabinGain)
#include "tst_cabingain.moc"
