/*
 * Checks that impedancecurve::parse gives one and the same sweep whatever the style of the file,
 * and that it reports how the text was read. Fixtures from disk are compared point by point with
 * the constant arrays here, while rows of titles and comment lines are tried on a small table that
 * underTitles() builds in memory. The driver figures found in comments go through
 * compareFigures(), which expects them in SI units and in the order they were written. Each row
 * states its expectations in full, so a new style needs a fixture of the same ten points and one
 * row in the table.
 */
#include "driver/impedancecurve.h"
#include "support/nearness.h"

#include <QByteArrayList>
#include <QFile>
#include <QTest>

#include <cmath>
#include <numbers>

// The exports of measuring programs and testers as they come: one small file per style, each
// holding the same ten points of a woofer's free-air sweep, written in that style's separators,
// decimal mark and units; the T/S figures of their comment blocks; and the rows of column
// titles that decide which column holds what.
class TestImpedanceFiles : public QObject
{
    Q_OBJECT
private slots:
    void readsEachExportStyle_data();
    void readsEachExportStyle();
    void readsColumnTitles_data();
    void readsColumnTitles();
    void collectsHeaderFigures_data();
    void collectsHeaderFigures();
};

namespace {

using testnear::near;

// The one sweep every fixture holds: Hz, ohm, degrees.
constexpr double kFreq[] = {20, 25, 31.5, 40, 50, 63, 80, 100, 125, 160};
// Matched by index with kFreq, whose length alone is checked against the curve, so the three
// arrays must stay equally long.
constexpr double kMag[] = {6.12, 7.05, 9.48, 16.3, 28.7, 19.2, 11.4, 8.35, 7.21, 6.93};
// Kept in degrees even for the fixture written in radians, since the parser hands phase back in
// degrees.
constexpr double kPhase[] = {12.5, 21.8, 35.1, 41.0, 3.2, -38.6, -36.9, -24.4, -14.0, -6.1};

// A figure as the test expects it: quantity, SI value, unit as written and, where given, the
// text shown for it.
struct Figure
{
    // Spelt out because the constructor below takes away the implicit one.
    Figure() = default;
    // Lets a table row be written as a brace list such as {"Vas", 21.5e-3, "l"}: the value is in
    // SI, here cubic metres, while the unit stays as the file spells it.
    Figure(const char *name, double si, const QString &unit, const QString &text = QString())
        : name(QLatin1String(name))
        , si(si)
        , unit(unit)
        , text(text)
    {}
    QString name;
    double si = 0;
    QString unit;
    // Left empty, it means that the text is not checked for this figure.
    QString text;
};
using Figures = QList<Figure>;

QByteArray fixture(const char *name)
{
    QFile f(QStringLiteral(QARVEL_TEST_DATA "/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(f.fileName()));
    return f.readAll();
}

// A failed check returns from this helper only. The calling test is marked as failed but goes on
// with its next statement, so code after the call must not rely on the figures having matched.
void compareFigures(const QList<HeaderValue> &got, const Figures &want)
{
    // Collected before any check so that a wrong count prints what was found, which shows at once
    // which figure is missing or extra.
    QStringList names;
    for (const HeaderValue &v : got)
        names << v.name + QLatin1Char('=') + v.text;
    QVERIFY2(got.size() == want.size(), qPrintable(names.join(QLatin1String(", "))));
    // The equal sizes verified above make got[i] valid. Comparing by index also fixes the order:
    // figures have to come back in the order the text states them.
    for (qsizetype i = 0; i < want.size(); ++i) {
        QCOMPARE(got[i].name, want[i].name);
        // Converting to SI can leave a rounding error in the last digit, so the value is compared
        // within a tolerance while the name and unit must match exactly.
        QVERIFY2(near(got[i].value, want[i].si, 1e-12),
                 qPrintable(QStringLiteral("%1 = %2").arg(got[i].name).arg(got[i].value)));
        QCOMPARE(got[i].unit, want[i].unit);
        if (!want[i].text.isEmpty())
            QCOMPARE(got[i].text, want[i].text);
        QVERIFY(got[i].line > 0);
    }
}

// Twelve rows of f, |Z| and phase (10…120, 6.5…9.25, −45…37.5) below the given lines, in the
// column order `order` names ("fzp", "fpz", "fz").
QByteArray underTitles(const QByteArray &titles, const char *order = "fzp")
{
    QByteArray out = titles + '\n';
    for (int i = 0; i < 12; ++i) {
        QByteArrayList row;
        // One letter per column: 'f' and 'z' pick frequency and magnitude, and any other letter
        // gives the phase. The third row is "30 7 -30" for "fzp" and "30 -30 7" for "fpz".
        for (const char *c = order; *c; ++c) {
            row << (*c == 'f'   ? QByteArray::number(10 * (i + 1))
                    : *c == 'z' ? QByteArray::number(6.5 + i * 0.25)
                                : QByteArray::number(-45 + i * 7.5));
        }
        out += row.join(' ') + '\n';
    }
    return out;
}

} // namespace

// Has to stand at global scope, outside the unnamed namespace, and before the first use in
// addColumn or QFETCH. Declaring Figure is enough for Figures too, as Qt handles a QList of a
// declared type by itself.
Q_DECLARE_METATYPE(Figure)
Q_DECLARE_METATYPE(impedancecurve::MagnitudeUnit)

void TestImpedanceFiles::readsEachExportStyle_data()
{
    using impedancecurve::MagnitudeUnit;
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("phase");
    // A blank stands for tabs as well: the tab-separated fixtures expect ' ' here.
    QTest::addColumn<char>("separator");
    QTest::addColumn<bool>("decimalComma");
    QTest::addColumn<MagnitudeUnit>("magnitude");
    QTest::addColumn<bool>("radians");
    QTest::addColumn<double>("freqScale");
    QTest::addColumn<Figures>("figures");

    // Shared by several rows. Their units are already SI, or absent, so the value is the number as
    // written.
    const Figure re{"Re", 5.72, "Ohm"}, fs{"fs", 41.2, "Hz"}, qts{"Qts", 0.445, ""};
    QTest::newRow("tabs under a row of titles") << "zcurve_tab_titles.txt" << true << ' ' << false
                                                << MagnitudeUnit::Ohm << false << 1.0 << Figures{};
    // Covers the scaled units: 21.5 l is 21.5e-3 m³, 15.1 g is 15.1e-3 kg, 0.97 mm/N is 0.97e-3
    // m/N and 132 cm² is 132e-4 m².
    QTest::newRow("spaces under a star-comment T/S block")
        << "zcurve_star_ts_block.txt" << true << ' ' << false << MagnitudeUnit::Ohm << false << 1.0
        << Figures{re,
                   fs,
                   {"Qms", 3.10, ""},
                   {"Qes", 0.52, ""},
                   qts,
                   {"Vas", 21.5e-3, "l"},
                   {"mms", 15.1e-3, "g"},
                   {"Cms", 0.97e-3, "mm/N"},
                   {"Rms", 1.26, "kg/s"},
                   {"BL", 7.02, "Tm"},
                   {"Le", 0.45e-3, "mH"},
                   {"Sd", 132e-4, "cm2"}};
    QTest::newRow("semicolons, decimal commas, CRLF, T/S rows")
        << "zcurve_semicolon_decimal_comma.csv" << true << ';' << true << MagnitudeUnit::Ohm
        << false << 1.0 << Figures{re, fs, qts};
    QTest::newRow("percent comments, phase in radians")
        << "zcurve_percent_radians.txt" << true << ' ' << false << MagnitudeUnit::Ohm << true << 1.0
        << Figures{fs, qts, {"Vas", 21.5e-3, "l"}};
    QTest::newRow("magnitude only, tabs and decimal commas")
        << "zcurve_magnitude_only_decimal_comma.txt" << false << ' ' << true << MagnitudeUnit::Ohm
        << false << 1.0 << Figures{re, qts};
    QTest::newRow("commas, magnitude in dB re 1 ohm")
        << "zcurve_dbohm.csv" << true << ',' << false << MagnitudeUnit::DbOhm << false << 1.0
        << Figures{re, fs};
    // The scale is the factor already applied to the frequencies, so 0.05 in the file comes back
    // as 50 Hz together with a scale of 1000.
    QTest::newRow("frequency in kHz") << "zcurve_khz.txt" << true << ' ' << false
                                      << MagnitudeUnit::Ohm << false << 1000.0 << Figures{};
}

// Each style gives the same sweep in Hz, ohm and degrees, says how it was read, and carries
// the figures its comments state.
void TestImpedanceFiles::readsEachExportStyle()
{
    QFETCH(QString, file);
    QFETCH(bool, phase);
    QFETCH(char, separator);
    QFETCH(bool, decimalComma);
    QFETCH(impedancecurve::MagnitudeUnit, magnitude);
    QFETCH(bool, radians);
    QFETCH(double, freqScale);
    QFETCH(Figures, figures);

    const ImpedanceReadResult r = impedancecurve::parse(fixture(qPrintable(file)));
    QVERIFY2(r.ok, qPrintable(r.error));
    const ImpedanceCurve &c = r.curve;
    // Guards the loop below, which indexes the arrays and the curve with the same i. The cast is
    // there because QCOMPARE wants both sides of one type.
    QCOMPARE(c.size(), qsizetype(std::size(kFreq)));
    QCOMPARE(c.hasPhase(), phase);
    // Written to 5 decimals of a dB and 7 of a radian; the rest are exact.
    for (qsizetype i = 0; i < c.size(); ++i) {
        QVERIFY2(near(c.freq[i], kFreq[i], 1e-12), qPrintable(QString::number(c.freq[i])));
        // Rounding to 5 decimals of a dB is off by at most 5e-6 dB, a relative error of about
        // 5.8e-7, which the 1e-6 allowed here just covers.
        QVERIFY2(near(c.mag[i], kMag[i], 1e-6), qPrintable(QString::number(c.mag[i])));
        // Seven decimals of a radian are off by at most 5e-8 rad, about 2.9e-6 degrees, below the
        // limit of 1e-5.
        if (phase)
            QVERIFY2(std::abs(c.phaseDeg[i] - kPhase[i]) < 1e-5,
                     qPrintable(QString::number(c.phaseDeg[i])));
    }
    QCOMPARE(r.layout.separator, separator);
    QCOMPARE(r.layout.decimalComma, decimalComma);
    QCOMPARE(r.layout.magnitude, magnitude);
    QCOMPARE(r.layout.phaseInRadians, radians);
    QCOMPARE(r.layout.frequencyScale, freqScale);
    compareFigures(c.headerValues, figures);
    // The pairs shown beside the fit: each figure's name and text as written.
    QCOMPARE(c.header.size(), c.headerValues.size());
    // The text must be the very one compareFigures() looked at, so the list for display cannot
    // drift from the values in SI.
    for (qsizetype i = 0; i < c.header.size(); ++i) {
        QCOMPARE(c.header[i].first, c.headerValues[i].name);
        QCOMPARE(c.header[i].second, c.headerValues[i].text);
    }
}

void TestImpedanceFiles::readsColumnTitles_data()
{
    using impedancecurve::MagnitudeUnit;
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<MagnitudeUnit>("option");
    QTest::addColumn<double>("f");     // Hz, of the third point
    QTest::addColumn<double>("z");     // ohm
    QTest::addColumn<double>("phase"); // degrees; NaN for none

    // The third row of underTitles() holds 30, 7, -30.
    const double none = std::nan("");
    // 7 dB re 1 Ω is 10^(7/20), about 2.24 Ω.
    const double fromDb = std::pow(10.0, 7.0 / 20);
    // −30 rad is about −1718.9 degrees. It is expected as it is, so the conversion must not wrap
    // the phase into ±180.
    const double fromRad = -30 * 180 / std::numbers::pi;
    // With this option the titles decide the unit. The last two rows pass an explicit unit
    // instead.
    const MagnitudeUnit file = MagnitudeUnit::FromFile;
    QTest::newRow("Freq(Hz) Z(ohm) Phase(deg)")
        << underTitles("Freq(Hz) Z(ohm) Phase(deg)") << file << 30.0 << 7.0 << -30.0;
    QTest::newRow("units alone") << underTitles("Hz Ohm Deg") << file << 30.0 << 7.0 << -30.0;
    QTest::newRow("spaced words and bracketed units")
        << underTitles("Frequency (Hz)  Impedance Magnitude (Ohm)  Impedance Phase (deg)") << file
        << 30.0 << 7.0 << -30.0;
    // The title applies to the whole column, so the 30 of the third row becomes 30000 Hz.
    QTest::newRow("kHz, tab-separated titles")
        << underTitles("Frequency [kHz]\t|Z| [Ohm]\tPhase [\xC2\xB0]") << file << 30000.0 << 7.0
        << -30.0;
    // The phase is read from the second column and the magnitude from the third. The titles are
    // split at semicolons although the rows below them use blanks.
    QTest::newRow("phase before magnitude")
        << underTitles("Freq;Phase;Mag", "fpz") << file << 30.0 << 7.0 << -30.0;
    // Accepted since 6.5 to 9.25 dB re 1 Ω is roughly 2.1 to 2.9 Ω, a believable impedance, unlike
    // the levels of 81 dB and more that the parser refuses under the same title.
    QTest::newRow("Mag(dB) is dB re 1 ohm")
        << underTitles("Freq(Hz) Mag(dB) Phase(deg)") << file << 30.0 << fromDb << -30.0;
    QTest::newRow("dBΩ and radians")
        << underTitles("Freq(Hz) Z(dB\xCE\xA9) Phase(rad)") << file << 30.0 << fromDb << fromRad;
    QTest::newRow("dB re 1 ohm") << underTitles("Freq(Hz)\tZ (dB re 1 \xCE\xA9)\tPhase(deg)")
                                 << file << 30.0 << fromDb << -30.0;
    // The third column holds numbers like any phase, so only its title keeps it from being taken
    // for one.
    QTest::newRow("a titled third column that is not a phase")
        << underTitles("Freq(Hz) Z(ohm) Coherence") << file << 30.0 << 7.0 << none;
    // Two titles stand over three columns. The column left without a title falls back to the usual
    // order, in which the phase is third.
    QTest::newRow("an untitled third column is the phase")
        << underTitles("Freq Ohm") << file << 30.0 << 7.0 << -30.0;
    // The sentence mentions frequency, phase and degrees, yet the columns must keep their default
    // order and units.
    QTest::newRow("prose is not a row of titles")
        << underTitles("* Frequency response of the woofer, phase in degrees") << file << 30.0
        << 7.0 << -30.0;
    QTest::newRow("dB option without titles")
        << underTitles("* sweep") << MagnitudeUnit::DbOhm << 30.0 << fromDb << -30.0;
    // The option wins over the title, so 7 stays 7 Ω and does not become 2.24 Ω.
    QTest::newRow("ohm option over dB titles")
        << underTitles("Freq(Hz) Z(dB) Phase(deg)") << MagnitudeUnit::Ohm << 30.0 << 7.0 << -30.0;
}

void TestImpedanceFiles::readsColumnTitles()
{
    QFETCH(QByteArray, text);
    QFETCH(impedancecurve::MagnitudeUnit, option);
    QFETCH(double, f);
    QFETCH(double, z);
    QFETCH(double, phase);
    impedancecurve::ReadOptions options;
    options.magnitude = option;
    const ImpedanceReadResult r = impedancecurve::parse(text, options);
    QVERIFY2(r.ok, qPrintable(r.error));
    // Checked first because the third point is indexed right after.
    QCOMPARE(r.curve.size(), 12);
    QVERIFY2(near(r.curve.freq[2], f, 1e-12), qPrintable(QString::number(r.curve.freq[2])));
    QVERIFY2(near(r.curve.mag[2], z, 1e-12), qPrintable(QString::number(r.curve.mag[2])));
    QCOMPARE(r.curve.hasPhase(), !std::isnan(phase));
    if (r.curve.hasPhase())
        QVERIFY2(near(r.curve.phaseDeg[2], phase, 1e-12),
                 qPrintable(QString::number(r.curve.phaseDeg[2])));
}

void TestImpedanceFiles::collectsHeaderFigures_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<Figures>("figures");

    QTest::newRow("name = value") << QByteArray("* Re = 5.72") << Figures{{"Re", 5.72, ""}};
    QTest::newRow("name: value unit") << QByteArray("% Fs: 41.2 Hz") << Figures{{"fs", 41.2, "Hz"}};
    QTest::newRow("no comment mark, no blanks")
        << QByteArray("Qms=3.1") << Figures{{"Qms", 3.1, ""}};
    // Comma, semicolon and bar all end a figure, the equals sign may be missing, and "Bl" comes
    // back under the name "BL".
    QTest::newRow("several to a line")
        << QByteArray("# Re=5.72 Ohm, fs=41.2 Hz; Qts=0.445 | Bl 7.02 T\xC2\xB7m")
        << Figures{{"Re", 5.72, "Ohm"},
                   {"fs", 41.2, "Hz"},
                   {"Qts", 0.445, ""},
                   {"BL", 7.02, "T\u00B7m"}};
    // The unit bracketed after the name moves behind the number in the text shown, while the
    // decimal comma stays as written: "21,5 l".
    QTest::newRow("bracketed units, decimal comma")
        << QByteArray("* Vas[l] = 21,5\n* Mms (g): 15,1")
        << Figures{{"Vas", 21.5e-3, "l", "21,5 l"}, {"mms", 15.1e-3, "g", "15,1 g"}};
    // The text shown gains a blank between number and unit. The figure for Sd leaves its text out,
    // so that one is not checked.
    QTest::newRow("unit stuck to the number")
        << QByteArray("* Le=450\xC2\xB5H Sd=0.0132m\xC2\xB2")
        << Figures{{"Le", 450e-6, "\u00B5H", "450 \u00B5H"}, {"Sd", 0.0132, "m\u00B2"}};
    // 0.76 ft³ is about 0.0215 m³ and 0.0412 kHz is 41.2 Hz. The values are converted, the units
    // still read as in the file.
    QTest::newRow("other units") << QByteArray("* Vas 0.76 ft3 Cms 970 um/N fs 0.0412 kHz")
                                 << Figures{{"Vas", 0.76 * 0.028316846592, "ft3"},
                                            {"Cms", 970e-6, "um/N"},
                                            {"fs", 41.2, "kHz"}};
    QTest::newRow("after a label") << QByteArray("* Thiele-Small parameters: Re 5.72 fs 41.2")
                                   << Figures{{"Re", 5.72, ""}, {"fs", 41.2, ""}};
    QTest::newRow("the first of two is kept")
        << QByteArray("* Re 5.72\n* Re 6.10") << Figures{{"Re", 5.72, ""}};
    QTest::newRow("after the data")
        << QByteArray("* end\n* Qts 0.445") << Figures{{"Qts", 0.445, ""}};
    // "RMS" here belongs to a voltage, so it must not be picked up as the driver's Rms.
    QTest::newRow("a quantity inside prose") << QByteArray("* Voltage RMS: 0.24 V") << Figures{};
    // The name alone is not enough: volts do not measure Rms, and Qms has no unit at all, so both
    // lines give nothing.
    QTest::newRow("a unit that does not fit")
        << QByteArray("* Rms: 0.24 V\n* Qms 3.1 Hz") << Figures{};
    // Figures out of range are dropped without a complaint. The test still requires the read to
    // succeed.
    QTest::newRow("a value no driver has") << QByteArray("* fs = 0 Hz\n* Re 1e9") << Figures{};
    // The word "then" stops the scan of the line, so the fs after it is not collected.
    QTest::newRow("prose after a figure ends the figures")
        << QByteArray("* Re 5.72 then fs 41.2") << Figures{{"Re", 5.72, ""}};
}

// The figures are kept beside the curve, in SI, and never change its points.
void TestImpedanceFiles::collectsHeaderFigures()
{
    QFETCH(QByteArray, lines);
    QFETCH(Figures, figures);
    // "after the data" puts its lines below the points, every other row above them.
    const bool after = lines.startsWith("* end");
    // Its own comment line names columns but no figures, so whatever is collected comes from the
    // lines under test.
    const QByteArray body = underTitles("* Freq(Hz) Z(ohm) Phase(deg)");
    const ImpedanceReadResult r =
        impedancecurve::parse(after ? body + lines + '\n' : lines + '\n' + body);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.curve.size(), 12);
    // The third point keeps its 7 Ω whatever the comments state, for instance an Re of 5.72.
    QCOMPARE(r.curve.mag[2], 7.0);
    compareFigures(r.curve.headerValues, figures);
}

QTEST_GUILESS_MAIN(TestImpedanceFiles)
#include "tst_impedancefiles.moc"
