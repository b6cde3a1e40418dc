/*
 * Feeds texts built in memory, and one fixture read from disk, to impedancecurve::parse and checks
 * either the curve that comes back or the message it is refused with. points() and repeated() turn
 * the shape of a line into twelve rows, above the ten points the parser asks for, and the _data
 * slots surround those rows with titles, comments or a faulty line. Accepted texts are checked
 * against numbers that follow from the shape, while refused ones must leave the curve empty. The
 * line numbers in the expected messages count every line of the text, so adding a row or a header
 * above the fault shifts them.
 */
#include "driver/impedancecurve.h"

#include <QFile>
#include <QTest>

#include <cmath>

class TestImpedanceCurve : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs the slot ending in _data first and then the slot of the same name once per row,
    // so the two names must match, and so must the column names and types that QFETCH asks for.
    void readsTheExportStyles_data();
    void readsTheExportStyles();
    void tellsDecimalCommasFromSeparators_data();
    void tellsDecimalCommasFromSeparators();
    void refusesHostileFiles_data();
    void refusesHostileFiles();
    void refusesOtherQuantities_data();
    void refusesOtherQuantities();
};

namespace {

// Twelve points of "f |Z| phase" in the layout of `line` ("%1 %2 %3" or "%1 %2").
QByteArray points(const char *line, int count = 12)
{
    QByteArray out;
    // Row i holds 10·(i + 1) Hz, 6.5 + 0.25·i and −45 + 7.5·i, so the third row is 30, 7, −30 and
    // the last 120, 9.25, 37.5. The steps are exact in binary, which keeps the expected values
    // free of rounding.
    for (int i = 0; i < count; ++i) {
        QByteArray l(line);
        l.replace("%1", QByteArray::number(10 * (i + 1)));
        l.replace("%2", QByteArray::number(6.5 + i * 0.25));
        // A shape without "%3" passes through here unchanged, which is how the rows with magnitude
        // only are made.
        l.replace("%3", QByteArray::number(-45 + i * 7.5));
        out += l + '\n';
    }
    return out;
}

// Twelve lines of one shape, with "%1" the frequency 10, 20, … 120 Hz.
QByteArray repeated(const char *shape, int count = 12)
{
    QByteArray out;
    // Whatever follows "%1" in the shape sticks to the number: "%1,5" gives 10,5 then 20,5 and so
    // on, so the frequencies still rise from line to line.
    for (int i = 0; i < count; ++i)
        out += QByteArray(shape).replace("%1", QByteArray::number(10 * (i + 1))) + '\n';
    return out;
}

QByteArray fixture(const char *name)
{
    // QARVEL_TEST_DATA has to be a string literal set by the build, since it is joined to "/" at
    // compile time.
    QFile f(QStringLiteral(QARVEL_TEST_DATA "/") + QLatin1String(name));
    // A missing fixture ends the whole run here. Returning an empty text instead would show up
    // later as a misleading parse error.
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(f.fileName()));
    return f.readAll();
}

} // namespace

void TestImpedanceCurve::readsTheExportStyles_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("phase");

    QTest::newRow("spaces") << points("%1 %2 %3") << true;
    QTest::newRow("tabs") << points("%1\t%2\t%3") << true;
    QTest::newRow("commas") << points("%1,%2,%3") << true;
    QTest::newRow("comma and space") << points("%1, %2, %3") << true;
    QTest::newRow("semicolons") << points("%1;%2;%3") << true;
    QTest::newRow("padded columns") << points("   %1     %2    %3   ") << true;
    QTest::newRow("magnitude only") << points("%1 %2") << false;
    QTest::newRow("extra columns ignored") << points("%1 %2 %3 0.1 7") << true;
    // The first line becomes "+10e0 6.5E+00 -45", which must read the same as "10 6.5 -45".
    QTest::newRow("exponents and signs") << points("+%1e0 %2E+00 %3") << true;
    QTest::newRow("star comments and column titles")
        << "* Measurement data\n* Freq(Hz) Z(ohm) Phase(deg)\nFreq Ohm Deg\n" + points("%1 %2 %3")
        << true;
    QTest::newRow("hash, semicolon and slash comments")
        << "# header\n; note\n// note\n" + points("%1 %2 %3") + "# trailer\n"
        << true;
    // Every line feed is replaced, so the text holds lone carriage returns and a reader that
    // splits on '\n' alone would see a single line.
    QTest::newRow("CR line ends") << points("%1 %2 %3").replace('\n', '\r') << true;
    // points() adds its own '\n' after the "\r\n" of the shape, so a blank line also follows each
    // data row, not just the ones at the start and the end.
    QTest::newRow("CRLF, BOM, blank lines")
        << "\xEF\xBB\xBF\r\n" + points("%1 %2 %3\r\n") + "\r\n\r\n"
        << true;
}

void TestImpedanceCurve::readsTheExportStyles()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, phase);
    const ImpedanceReadResult r = impedancecurve::parse(text);
    QVERIFY2(r.ok, qPrintable(r.error));
    // The count comes before the indexed checks below, so that front(), back() and [2] are not
    // reached on a short curve.
    QCOMPARE(r.curve.size(), 12);
    QCOMPARE(r.curve.mag.size(), 12);
    QCOMPARE(r.curve.hasPhase(), phase);
    QCOMPARE(r.curve.freq.front(), 10.0);
    QCOMPARE(r.curve.freq.back(), 120.0);
    // Third row: 6.5 + 2·0.25 = 7, and the phase below it is −45 + 2·7.5 = −30.
    QCOMPARE(r.curve.mag[2], 7.0);
    if (phase)
        QCOMPARE(r.curve.phaseDeg[2], -30.0);
}

void TestImpedanceCurve::refusesHostileFiles_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");

    // Runs 120, 110, … 10 Hz, so the second line is already the first one that falls.
    QByteArray descending;
    for (int i = 12; i > 0; --i)
        descending += QByteArray::number(i * 10) + " 7 0\n";
    QByteArray million = "* a million lines\n";
    // The longest line, "1000000 8.5 1.5\n", is 16 bytes, so a million of them fit without the
    // buffer growing again.
    million.reserve(20'000'000);
    for (int i = 1; i <= 1'000'000; ++i)
        million += QByteArray::number(i) + " 8.5 1.5\n";
    const QByteArray good = points("%1 %2 %3");

    QTest::newRow("empty") << QByteArray() << "No data lines found";
    // The QByteArray wrapper is needed: Qt Test stores a bare literal as a QString, which would
    // not match the type of the text column.
    QTest::newRow("comments only") << QByteArray("* nothing\n# here\n") << "No data lines found";
    QTest::newRow("one point") << QByteArray("100 8 0\n")
                               << "Only 1 point(s); a fit needs at least 10.";
    // The shape has no placeholders, so all twelve lines are the same. The zero frequency is what
    // must be reported, ahead of the zero magnitude and the repeated frequency.
    QTest::newRow("all zeros") << points("0 0 0") << "Line 1: frequency must be above 0 Hz";
    QTest::newRow("zero magnitude") << good + "500 0 0\n"
                                    << "Line 13: magnitude must be above 0 Ω";
    // A point of 1e152 ohm once came back from the fit as a "driver" of Re 4.6e72 ohm.
    QTest::newRow("megaohm point") << good + "500 1e152 0\n"
                                   << "Line 13: 1e+152 Ω is beyond any loudspeaker's impedance";
    QTest::newRow("NaN") << good + "500 nan 0\n"
                         << "Line 13: 'nan' is not a finite number";
    QTest::newRow("infinite phase") << good + "500 8 -inf\n"
                                    << "Line 13: '-inf' is not a finite";
    QTest::newRow("descending")
        << descending << "Line 2: frequency 110 Hz does not rise above the previous 120 Hz";
    QTest::newRow("repeated frequency") << good + "120 8 0\n"
                                        << "Line 13: frequency 120 Hz";
    QTest::newRow("10^6 lines") << million << "Line 100002: more than 100000 points";
    QTest::newRow("point and comma in one number")
        << points("%1\t%2,5\t%3") << "Line 1: '6.5,5' is not a number: it mixes commas and points";
    // The first line is "10,5,6,81": either 10, 5, 6 and 81, or 10.5 and 6.81. Nothing in the text
    // settles it, so it is refused rather than guessed.
    QTest::newRow("whole numbers or decimal commas")
        << repeated("%1,5,6,81")
        << "Line 1: '10,…' reads as 4 whole numbers or as 2 numbers with decimal commas";
    QTest::newRow("commas both between and inside numbers")
        << repeated("%1,5, 6,81") << "Line 1: '10,5' has a decimal comma, but commas separate";
    QTest::newRow("decimal comma below decimal points")
        << good + "500 6,5 1\n"
        << "Line 13: '6,5' has a decimal comma, but earlier numbers use decimal points";
    QTest::newRow("decimal point below decimal commas")
        << repeated("%1,5\t6,81\t-12,3") + "500\t6.5\t1\n"
        << "Line 13: '6.5' has a decimal point, but earlier numbers use decimal commas";
    QTest::newRow("comma-separated line below decimal commas")
        << repeated("%1,5;6,81;-12,3") + "500,7,1\n"
        << "Line 13: commas separate the columns here, but earlier lines use decimal commas";
    // The first line is "1,010 6.5 -3". Blanks separate the columns, so the comma counts as a
    // decimal mark, and the point in 6.5 then contradicts it. Without that clash 1,010 Hz would
    // pass as 1.01 Hz.
    QTest::newRow("thousands separator")
        << repeated("1,0%1 6.5 -3") << "Line 1: '6.5' has a decimal point, but earlier";
    // The limit holds for comment lines too, and the good rows that follow do not rescue the text.
    QTest::newRow("a line of 10^6 characters")
        << good + "* " + QByteArray(1'000'000, 'x') + '\n' + good
        << "Line 13: longer than 8192 characters";
    // 1e308 is itself a finite double, but turning it into Hz multiplies it by 1000 and overflows,
    // so the check has to look at the converted value.
    QTest::newRow("kHz beyond any double")
        << "Freq(kHz) Z(ohm) Phase(deg)\n" + good + "1e308 8 0\n"
        << "Line 14: the frequency in kHz is beyond any number of Hz";
    // One radian is about 57.3 degrees, so 1e308 would become about 5.7e309, past the largest
    // double of about 1.8e308.
    QTest::newRow("radians beyond any double in degrees")
        << "Freq(Hz) Z(ohm) Phase(rad)\n" + good + "500 8 1e308\n"
        << "Line 14: the phase in radians is beyond any number of degrees";
    // 7000 dB is a factor of 10^(7000/20) = 10^350, which no double holds.
    QTest::newRow("dBΩ beyond any double")
        << "Freq(Hz) Z(dBohm) Phase(deg)\n" + points("%1 7000 %3")
        << "Line 2: 7000 dBΩ is not a usable magnitude";
    // Words are accepted as titles above the data, but once points have begun a line that is
    // neither a comment nor numbers is an error.
    QTest::newRow("text after data") << good + "end of data\n"
                                     << "Line 13: 'end' is not a number";
    QTest::newRow("phase dropped") << good + "500 8\n"
                                   << "Line 13: has no phase column";
    QTest::newRow("phase appears") << points("%1 %2") + "500 8 1\n"
                                   << "Line 13: has a phase column the first point lacks";
    QTest::newRow("one column") << good + "500\n"
                                << "Line 13: needs a frequency and a magnitude";
    // The length is given as sizeof − 1 to leave out the closing NUL. The "3 4" after the raw
    // bytes must not be taken for a point.
    static const char binary[] = "\x01\x02\xff\xfe 3 4\n";
    QTest::newRow("binary") << QByteArray(binary, sizeof binary - 1) << "No data lines found";
}

// Each gives a clear message naming the line at fault, and no curve.
void TestImpedanceCurve::refusesHostileFiles()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    const ImpedanceReadResult r = impedancecurve::parse(text);
    QVERIFY(!r.ok);
    // Only the start of the message is compared, so a table entry may stop early and leave out
    // wording or numbers that it does not mean to pin down.
    QVERIFY2(r.error.startsWith(message), qPrintable(r.error));
    QCOMPARE(r.curve.size(), 0);
}

void TestImpedanceCurve::tellsDecimalCommasFromSeparators_data()
{
    QTest::addColumn<QByteArray>("shape");
    QTest::addColumn<double>("f"); // of the first line, Hz
    QTest::addColumn<double>("z");
    QTest::addColumn<double>("phase"); // NaN for none

    // NaN compares unequal even to itself, so the test asks std::isnan() and never compares with
    // this value.
    const double none = std::nan("");
    QTest::newRow("semicolons, decimal commas")
        << QByteArray("%1,5;6,81;-12,3") << 10.5 << 6.81 << -12.3;
    QTest::newRow("semicolons and blanks, decimal commas")
        << QByteArray("%1,5 ; 6,81 ; -12,3") << 10.5 << 6.81 << -12.3;
    QTest::newRow("tabs, decimal commas")
        << QByteArray("%1,5\t6,81\t-12,3") << 10.5 << 6.81 << -12.3;
    QTest::newRow("spaces, decimal commas")
        << QByteArray("%1,5 6,81 -12,3") << 10.5 << 6.81 << -12.3;
    QTest::newRow("tab, decimal commas, magnitude only")
        << QByteArray("%1,5\t7") << 10.5 << 7.0 << none;
    QTest::newRow("commas, decimal points")
        << QByteArray("%1.5,6.81,-12.3") << 10.5 << 6.81 << -12.3;
    QTest::newRow("comma and space, decimal points")
        << QByteArray("%1.5, 6.81, -12.3") << 10.5 << 6.81 << -12.3;
    QTest::newRow("commas, a whole frequency")
        << QByteArray("%1,6.81,-12") << 10.0 << 6.81 << -12.0;
    // Three numbers cannot be split into pairs as the four in "10,5,6,81" can, so this line is not
    // ambiguous.
    QTest::newRow("commas, three whole numbers") << QByteArray("%1,7,-12") << 10.0 << 7.0 << -12.0;
    // Read with a decimal comma, "10,7" would be one number and leave no magnitude, so it has to
    // be two columns.
    QTest::newRow("commas, two whole numbers") << QByteArray("%1,7") << 10.0 << 7.0 << none;
}

// A comma is a decimal mark where something else separates the columns, a separator where
// nothing else does.
void TestImpedanceCurve::tellsDecimalCommasFromSeparators()
{
    QFETCH(QByteArray, shape);
    QFETCH(double, f);
    QFETCH(double, z);
    QFETCH(double, phase);
    const ImpedanceReadResult r = impedancecurve::parse(repeated(shape.constData()));
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.curve.size(), 12);
    QCOMPARE(r.curve.freq[0], f);
    QCOMPARE(r.curve.mag[0], z);
    QCOMPARE(r.curve.hasPhase(), !std::isnan(phase));
    if (r.curve.hasPhase())
        QCOMPARE(r.curve.phaseDeg[0], phase);
    // The expected flag is read off the shape itself: each row with decimal commas begins "%1,5"
    // followed by something other than a comma. A new row whose decimal commas do not include ",5"
    // would need this expression changed as well.
    QCOMPARE(r.layout.decimalComma, shape.contains(",5") && !shape.contains(",5,"));
}

void TestImpedanceCurve::refusesOtherQuantities_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");

    // Twelve rows of 81 to 92, plausible as sound levels and well formed as numbers, so that only
    // the titles or the size of the values can give them away.
    QByteArray levels;
    for (int i = 1; i <= 12; ++i)
        levels += QByteArray::number(i * 10) + ' ' + QByteArray::number(80 + i) + " 0\n";
    QTest::newRow("a sound-pressure export")
        << fixture("rew_listening.txt")
        << "Line 14: the columns are titled 'SPL(dB)': a level response, not an impedance";
    QTest::newRow("dB SPL") << "Freq(Hz) dB SPL Phase\n" + levels
                            << "Line 1: the columns are titled 'dB SPL'";
    QTest::newRow("a voltage") << "Frequency;Voltage (V)\n" + levels
                               << "Line 1: the columns are titled 'Voltage (V)'";
    QTest::newRow("real and imaginary parts")
        << "Freq Re(Z) Im(Z)\n" + levels << "Line 1: the columns hold the real and imaginary parts";
    // A bare "dB" could still mean dB re 1 Ω, so here the values decide: the lowest, 81 dB, would
    // be 10^(81/20), about 11 kΩ, and 1 kΩ is only 60 dB.
    QTest::newRow("levels titled only dB")
        << "Freq(Hz) Mag(dB) Phase(deg)\n" + levels
        << "Line 1: the magnitude column says dB, and read as dB re 1 Ω every point is above "
           "1 kΩ";
}

// A file of another quantity is refused with the reason, rather than fitted as an impedance.
void TestImpedanceCurve::refusesOtherQuantities()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    const ImpedanceReadResult r = impedancecurve::parse(text);
    QVERIFY(!r.ok);
    QVERIFY2(r.error.startsWith(message), qPrintable(r.error));
    QCOMPARE(r.curve.size(), 0);
}

// The parser needs no window, so a main() without a GUI application is enough. The moc file is
// included below because the Q_OBJECT class is defined in a .cpp and not in a header.
QTEST_GUILESS_MAIN(TestImpedanceCurve)
#include "tst_impedancecurve.moc"
