#include "driver/impedancecurve.h"

#include <QTest>

class TestImpedanceCurve : public QObject
{
    Q_OBJECT
private slots:
    void readsTheExportStyles_data();
    void readsTheExportStyles();
    void refusesHostileFiles_data();
    void refusesHostileFiles();
};

namespace {

// Twelve points of "f |Z| phase" in the layout of `line` ("%1 %2 %3" or "%1 %2").
QByteArray points(const char *line, int count = 12)
{
    QByteArray out;
    for (int i = 0; i < count; ++i) {
        QByteArray l(line);
        // Point i = 2 becomes 30 Hz, 7 Ω and -30°, the values checked by readsTheExportStyles. A
        // layout without a placeholder simply repeats, so "0 0 0" gives twelve equal lines.
        l.replace("%1", QByteArray::number(10 * (i + 1)));
        l.replace("%2", QByteArray::number(6.5 + i * 0.25));
        l.replace("%3", QByteArray::number(-45 + i * 7.5));
        out += l + '\n';
    }
    return out;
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
    QTest::newRow("exponents and signs") << points("+%1e0 %2E+00 %3") << true;
    // The title line has no comment sign. Text that is not a number is passed over before the
    // first point, but is an error once data has begun (see "text after data").
    QTest::newRow("star comments and column titles")
        << "* Measurement data\n* Freq(Hz) Z(ohm) Phase(deg)\nFreq Ohm Deg\n" + points("%1 %2 %3")
        << true;
    // A semicolon opens a comment at the start of a line, yet separates columns inside one, as in
    // the "semicolons" row.
    QTest::newRow("hash, semicolon and slash comments")
        << "# header\n; note\n// note\n" + points("%1 %2 %3") + "# trailer\n"
        << true;
    // The layout ends in CRLF and points() adds a newline of its own, so a blank line also follows
    // each point.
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
    QCOMPARE(r.curve.size(), 12);
    QCOMPARE(r.curve.mag.size(), 12);
    QCOMPARE(r.curve.hasPhase(), phase);
    QCOMPARE(r.curve.freq.front(), 10.0);
    QCOMPARE(r.curve.freq.back(), 120.0);
    QCOMPARE(r.curve.mag[2], 7.0);
    if (phase)
        QCOMPARE(r.curve.phaseDeg[2], -30.0);
}

void TestImpedanceCurve::refusesHostileFiles_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");

    QByteArray descending;
    for (int i = 12; i > 0; --i)
        descending += QByteArray::number(i * 10) + " 7 0\n";
    QByteArray million = "* a million lines\n";
    // The longest line, "1000000 8.5 1.5" with its newline, takes 16 bytes, so 20 MB holds the
    // text without growing the buffer.
    million.reserve(20'000'000);
    for (int i = 1; i <= 1'000'000; ++i)
        million += QByteArray::number(i) + " 8.5 1.5\n";
    const QByteArray good = points("%1 %2 %3");

    QTest::newRow("empty") << QByteArray() << "No data lines found";
    QTest::newRow("comments only") << QByteArray("* nothing\n# here\n") << "No data lines found";
    QTest::newRow("one point") << QByteArray("100 8 0\n")
                               << "Only 1 point(s); a fit needs at least 10.";
    QTest::newRow("all zeros") << points("0 0 0") << "Line 1: frequency must be above 0 Hz";
    QTest::newRow("zero magnitude") << good + "500 0 0\n"
                                    << "Line 13: magnitude must be above 0 Ω";
    QTest::newRow("NaN") << good + "500 nan 0\n"
                         << "Line 13: 'nan' is not a finite number";
    QTest::newRow("infinite phase") << good + "500 8 -inf\n"
                                    << "Line 13: '-inf' is not a finite";
    QTest::newRow("descending")
        << descending << "Line 2: frequency 110 Hz does not rise above the previous 120 Hz";
    // The last good point is at 120 Hz, so this row shows that an equal frequency is refused as
    // well as a falling one.
    QTest::newRow("repeated frequency") << good + "120 8 0\n"
                                        << "Line 13: frequency 120 Hz";
    QTest::newRow("10^6 lines") << million << "Line 100002: more than 100000 points";
    // The placeholder already expands to 6.5, so the field reads "6.5,5". The tabs separate the
    // columns here, which leaves the comma inside a number.
    QTest::newRow("decimal comma")
        << points("%1\t%2,5\t%3") << "Line 1: '6.5,5' has a decimal comma";
    QTest::newRow("text after data") << good + "end of data\n"
                                     << "Line 13: 'end' is not a number";
    // The first point settles whether the file has phase; a later line must agree with it in
    // either direction.
    QTest::newRow("phase dropped") << good + "500 8\n"
                                   << "Line 13: has no phase column";
    QTest::newRow("phase appears") << points("%1 %2") + "500 8 1\n"
                                   << "Line 13: has a phase column the first point lacks";
    QTest::newRow("one column") << good + "500\n"
                                << "Line 13: needs a frequency and a magnitude";
    static const char binary[] = "\x01\x02\xff\xfe 3 4\n";
    // The size leaves out the terminating zero of the literal, which would otherwise become part
    // of the file.
    QTest::newRow("binary") << QByteArray(binary, sizeof binary - 1) << "No data lines found";
}

// Each gives a clear message naming the line at fault, and no curve.
void TestImpedanceCurve::refusesHostileFiles()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    const ImpedanceReadResult r = impedancecurve::parse(text);
    QVERIFY(!r.ok);
    // Comparing the start lets a row give just the part of the message that matters, such as the
    // line number and the cause.
    QVERIFY2(r.error.startsWith(message), qPrintable(r.error));
    // Also holds for the rows with twelve good points before the fault: what was read up to there
    // must not be handed out.
    QCOMPARE(r.curve.size(), 0);
}

QTEST_GUILESS_MAIN(TestImpedanceCurve)
#include "tst_impedancecurve.moc"
