/*
 * Checks the values offered for empty or differing datasheet fields against a driver whose
 * parameters are all worked out from physics. The data functions cut that driver down to the
 * inputs of one formula, suggest() must then find the value again, and with too few or impossible
 * inputs it must offer nothing. The helpers around it are tested apart: comparison at a field's
 * precision, piston geometry, coil resistance and displacement. The last test joins suggest(),
 * differsAtPrecision() and preferExact() the way a form uses them.
 */
#include "driver/datasheetsuggest.h"

#include "driver/driverrecord.h"

#include <QTest>

#include <cmath>
#include <numbers>

using datasheetsuggest::Kind;
using datasheetsuggest::Values;

// Both types are columns of test data and so must fit into a QVariant.
Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Values)

namespace {

constexpr double Pi = std::numbers::pi;

// A self-consistent driver built from five independent choices; every other parameter follows
// from the physics, so each suggestion must recover a chosen value.
struct Driver
{
    double fs = 40;     // Hz
    double mms = 0.020; // kg
    double Re = 6;      // Ω
    double BL = 8;      // T·m
    double Qms = 5;
    double Sd = 0.022; // m²
    double w() const { return 2 * Pi * fs; }
    // From the resonance w² = 1/(mms·Cms): w is about 251.3 rad/s, so Cms is about 7.92e-4 m/N.
    double Cms() const { return 1 / (w() * w() * mms); }
    double Rms() const { return w() * mms / Qms; }
    // About 0.471, which with Qms 5 gives a Qts of about 0.431.
    double Qes() const { return w() * mms * Re / (BL * BL); }
    double Qts() const { return Qms * Qes() / (Qms + Qes()); }
    // Air stiffness rho·c² times Cms·Sd², with 1.2 kg/m³ and 344 m/s: about 0.0544 m³ or 54.4 L.
    // The code under test must use the same two constants, as the comparison is far tighter than
    // any other choice would allow.
    double Vas() const { return 1.2 * 344 * 344 * Cms() * Sd * Sd; }
    double Dd() const { return 2 * std::sqrt(Sd / Pi); }
    // Reference efficiency of a piston radiator: rho·BL²·Sd²/(2π·c·mms²·Re).
    double eta() const { return 1.2 * BL * BL * Sd * Sd / (2 * Pi * 344 * mms * mms * Re); }
    // Level at 1 m for 1 W radiated into half space: eta/(2π) is the intensity, times rho·c the
    // squared pressure, and 4e-10 is the square of the 20 µPa reference. An efficiency of about
    // 0.72 % gives about 90.7 dB.
    double spl() const { return 10 * std::log10(eta() * 1.2 * 344 / (2 * Pi * 4e-10)); }

    // Converts from SI to the units in the field names: g, mm/N, cm² and L. Dd_mm is not set, so a
    // test that wants a diameter has to add it.
    Values full() const
    {
        Values v;
        v.Re = Re;
        v.fs = fs;
        v.Qms = Qms;
        v.Qes = Qes();
        v.Qts = Qts();
        v.mms_g = mms * 1000;
        v.Cms_mmN = Cms() * 1000;
        v.Rms = Rms();
        v.BL = BL;
        v.Sd_cm2 = Sd * 1e4;
        v.Vas_L = Vas() * 1000;
        v.spl = spl();
        return v;
    }
};

const Driver D;

// Copies only the named fields of D; the rest keep the value of a fresh Values and count as
// missing. A suggestion that needs an input outside the list then fails instead of passing by
// luck.
Values only(std::initializer_list<double Values::*> fields)
{
    const Values all = D.full();
    Values v;
    for (double Values::*f : fields)
        v.*f = all.*f;
    return v;
}

// A quality factor given as 0 is a missing one.
Values qs(double qms, double qes, double qts)
{
    Values v;
    v.Qms = qms;
    v.Qes = qes;
    v.Qts = qts;
    return v;
}

} // namespace

// Qt Test calls each function ending in _data first and then runs its partner once for every row,
// so the columns must match the QFETCH names and types.
class TestDatasheetSuggest : public QObject
{
    Q_OBJECT
private slots:
    void suggestion_data();
    void suggestion();
    void missingInputsGiveNoSuggestion_data();
    void missingInputsGiveNoSuggestion();
    void enableRule_data();
    void enableRule();
    void pistonGeometry_data();
    void pistonGeometry();
    void perCoilResistance();
    void displacement();
    void consistentRecordOffersNothing();
};

void TestDatasheetSuggest::suggestion_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Values>("values");
    QTest::addColumn<double>("expected");

    using V = Values;
    // 4 · 0.5 / (4 + 0.5) = 2 / 4.5 = 4/9.
    QTest::newRow("Qts from Qms 4, Qes 0.5") << Kind::Qts << qs(4, 0.5, 0) << 4.0 / 9;
    // The same relation solved for Qms: Qts·Qes/(Qes − Qts) = 0.2 / 0.1 = 2.
    QTest::newRow("Qms from Qts, Qes") << Kind::Qms << qs(0, 0.5, 0.4) << 2.0;
    QTest::newRow("Qes from Qms, Qts") << Kind::Qes << qs(4, 0, 4.0 / 9) << 0.5;
    QTest::newRow("mms from Cms") << Kind::Mms << only({&V::fs, &V::Cms_mmN}) << 20.0;
    // Takes two steps: Vas and Sd give the compliance, and the compliance with fs gives the mass.
    // It must end at the same 20 g as the direct way.
    QTest::newRow("mms from Vas and Sd")
        << Kind::Mms << only({&V::fs, &V::Vas_L, &V::Sd_cm2}) << 20.0;
    QTest::newRow("Cms from mms") << Kind::Cms << only({&V::fs, &V::mms_g}) << D.Cms() * 1000;
    // No fs here: the volume and the area are enough for the compliance.
    QTest::newRow("Cms from Vas and Sd")
        << Kind::Cms << only({&V::Vas_L, &V::Sd_cm2}) << D.Cms() * 1000;
    QTest::newRow("Rms from mms") << Kind::Rms << only({&V::fs, &V::Qms, &V::mms_g}) << D.Rms();
    QTest::newRow("Rms from Vas and Sd")
        << Kind::Rms << only({&V::fs, &V::Qms, &V::Vas_L, &V::Sd_cm2}) << D.Rms();
    QTest::newRow("Re") << Kind::Re << only({&V::BL, &V::fs, &V::mms_g, &V::Qes}) << D.Re;
    // BL² = w·mms·Re/Qes, which is 64 for this driver, so BL is 8.
    QTest::newRow("BL") << Kind::BL << only({&V::Re, &V::fs, &V::mms_g, &V::Qes}) << D.BL;
    QTest::newRow("Vas from Cms and Sd")
        << Kind::Vas << only({&V::Cms_mmN, &V::Sd_cm2}) << D.Vas() * 1000;

    // Serves the next two rows; for Sd from Dd the compliance is simply not needed.
    Values fromDiameter = only({&V::Cms_mmN});
    fromDiameter.Dd_mm = D.Dd() * 1000;
    QTest::newRow("Vas from Cms and Dd") << Kind::Vas << fromDiameter << D.Vas() * 1000;
    QTest::newRow("Sd from Dd") << Kind::Sd << fromDiameter << D.Sd * 1e4;

    // 200 cm² is 0.02 m², which makes a diameter of about 159.58 mm.
    Values area;
    area.Sd_cm2 = 200;
    QTest::newRow("Dd from Sd 200 cm²") << Kind::Dd << area << 2 * std::sqrt(0.02 / Pi) * 1000;

    // Both efficiency forms agree for a consistent driver, so both input sets give one level.
    QTest::newRow("SPL from fs, Vas, Qes")
        << Kind::Spl << only({&V::fs, &V::Vas_L, &V::Qes}) << D.spl();
    QTest::newRow("SPL from BL, Re, mms, Sd")
        << Kind::Spl << only({&V::BL, &V::Re, &V::mms_g, &V::Sd_cm2}) << D.spl();
    // The three rows from here turn the level back into an efficiency and solve for one factor of
    // it, so they also check that the logarithm is undone with the same constants.
    QTest::newRow("Qes from SPL") << Kind::QesFromSpl << only({&V::spl, &V::fs, &V::Vas_L})
                                  << D.Qes();
    QTest::newRow("Vas from SPL") << Kind::VasFromSpl << only({&V::spl, &V::fs, &V::Qes})
                                  << D.Vas() * 1000;
    QTest::newRow("BL from SPL") << Kind::BLFromSpl
                                 << only({&V::spl, &V::Re, &V::mms_g, &V::Sd_cm2}) << D.BL;
}

void TestDatasheetSuggest::suggestion()
{
    QFETCH(Kind, kind);
    QFETCH(Values, values);
    QFETCH(double, expected);
    const auto s = datasheetsuggest::suggest(kind, values);
    QVERIFY(s.available);
    // Relative, since the values range from below 1 to above 100; the small margin covers unit
    // conversions and the way through the logarithm.
    QVERIFY2(
        std::abs(s.value - expected) <= 1e-9 * std::abs(expected),
        qPrintable(QStringLiteral("%1 vs %2").arg(s.value, 0, 'g', 17).arg(expected, 0, 'g', 17)));
}

void TestDatasheetSuggest::missingInputsGiveNoSuggestion_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Values>("values");

    using V = Values;
    // Qes − Qts is 0, so the formula would divide by zero.
    QTest::newRow("Qms with Qes = Qts") << Kind::Qms << qs(0, 0.5, 0.5);
    // The formula would give 0.2 / (−0.1) = −2, and no driver has a negative quality factor.
    QTest::newRow("Qms with Qes < Qts") << Kind::Qms << qs(0, 0.4, 0.5);
    QTest::newRow("Qes with Qms = Qts") << Kind::Qes << qs(0.5, 0, 0.5);
    QTest::newRow("Qts without Qes") << Kind::Qts << qs(4, 0, 0);
    // There are two ways to the compliance, but without fs nothing links it to the mass.
    QTest::newRow("mms without fs") << Kind::Mms << only({&V::Cms_mmN, &V::Vas_L, &V::Sd_cm2});
    // Vas depends on the compliance and the area together, so alone it fixes neither.
    QTest::newRow("mms from Vas without area") << Kind::Mms << only({&V::fs, &V::Vas_L});
    QTest::newRow("Cms with nothing") << Kind::Cms << only({&V::fs});
    QTest::newRow("Rms without Qms") << Kind::Rms << only({&V::fs, &V::mms_g});
    QTest::newRow("Re without BL") << Kind::Re << only({&V::fs, &V::mms_g, &V::Qes});
    QTest::newRow("Vas without area") << Kind::Vas << only({&V::Cms_mmN});
    QTest::newRow("SPL with nothing") << Kind::Spl << Values{};
    QTest::newRow("Qes from SPL without SPL") << Kind::QesFromSpl << only({&V::fs, &V::Vas_L});
    QTest::newRow("Vas from SPL without SPL") << Kind::VasFromSpl << only({&V::fs, &V::Qes});

    // The SPL-based force factor takes a typed area only, never one from the diameter.
    Values diameterOnly = only({&V::spl, &V::Re, &V::mms_g});
    // Cms with a diameter was enough for Vas above; here the same kind of help must be refused.
    diameterOnly.Dd_mm = 160;
    QTest::newRow("BL from SPL with Dd only") << Kind::BLFromSpl << diameterOnly;
}

void TestDatasheetSuggest::missingInputsGiveNoSuggestion()
{
    QFETCH(Kind, kind);
    QFETCH(Values, values);
    // Only the flag is checked; the value beside it has no meaning when nothing is available.
    QVERIFY(!datasheetsuggest::suggest(kind, values).available);
}

// Suggestions are compared as the field would show them: 4/9 = 0.4444… reads 0.444 at three
// decimals, so it equals a field with 0.444 but not one with 0.44. Without the rounding, nearly
// every computed value would count as different.
void TestDatasheetSuggest::enableRule_data()
{
    QTest::addColumn<double>("computed");
    QTest::addColumn<double>("current");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<bool>("differs");

    QTest::newRow("4/9 over 0.444 at 3 decimals") << 4.0 / 9 << 0.444 << 3 << false;
    QTest::newRow("4/9 over 0.44 at 3 decimals") << 4.0 / 9 << 0.44 << 3 << true;
    QTest::newRow("4/9 over an empty field") << 4.0 / 9 << 0.0 << 3 << true;
    QTest::newRow("159.577 over 159.6 at 1 decimal") << 159.577 << 159.6 << 1 << false;
    QTest::newRow("159.577 over 159.4 at 1 decimal") << 159.577 << 159.4 << 1 << true;
}

void TestDatasheetSuggest::enableRule()
{
    QFETCH(double, computed);
    QFETCH(double, current);
    QFETCH(int, decimals);
    QFETCH(bool, differs);
    QCOMPARE(datasheetsuggest::differsAtPrecision(computed, current, decimals), differs);
}

void TestDatasheetSuggest::pistonGeometry_data()
{
    QTest::addColumn<double>("Dd");
    QTest::addColumn<double>("Sd");
    QTest::addColumn<double>("expectedDd");
    QTest::addColumn<double>("expectedSd");

    // Metres and square metres here, unlike the mm and cm² of Values.
    QTest::newRow("diameter only") << 0.16 << 0.0 << 0.16 << Pi * 0.08 * 0.08;
    QTest::newRow("area only") << 0.0 << 0.02 << 2 * std::sqrt(0.02 / Pi) << 0.02;
    // A diameter of 0.16 m would mean about 0.0201 m², yet the given 0.021 stays: only a missing
    // value is filled in.
    QTest::newRow("both kept") << 0.16 << 0.021 << 0.16 << 0.021;
    QTest::newRow("neither") << 0.0 << 0.0 << 0.0 << 0.0;
}

void TestDatasheetSuggest::pistonGeometry()
{
    QFETCH(double, Dd);
    QFETCH(double, Sd);
    QFETCH(double, expectedDd);
    QFETCH(double, expectedSd);
    // Works on its arguments in place, so the fetched values are overwritten and then compared.
    datasheetsuggest::completePistonGeometry(Dd, Sd);
    QCOMPARE(Dd, expectedDd);
    QCOMPARE(Sd, expectedSd);
}

void TestDatasheetSuggest::perCoilResistance()
{
    // For two equal coils, 4 + 4 Ω in series and 16 Ω beside 16 Ω in parallel both measure 8 Ω;
    // true selects the parallel case.
    QCOMPARE(datasheetsuggest::perCoilResistance(8.0, false), 4.0);
    QCOMPARE(datasheetsuggest::perCoilResistance(8.0, true), 16.0);
}

void TestDatasheetSuggest::displacement()
{
    // Area in m², excursion in mm, result in cm³: 220 cm² · 0.5 cm = 110 cm³. If either is
    // missing, the result is 0.
    QCOMPARE(datasheetsuggest::displacement_cm3(0.022, 5.0), 110.0);
    QCOMPARE(datasheetsuggest::displacement_cm3(0.0, 5.0), 0.0);
    QCOMPARE(datasheetsuggest::displacement_cm3(0.022, 0.0), 0.0);
}

// A consistent record loaded into the form: the fields show its values rounded to their
// decimals, but suggestions computed from the unrounded values reproduce each field's own value,
// so no button is enabled. From the rounded fields alone the rounding shows through.
void TestDatasheetSuggest::consistentRecordOffersNothing()
{
    DriverRecord r;
    r.Re = D.Re;
    r.fs = D.fs;
    r.Qms = D.Qms;
    r.Qes = D.Qes();
    r.Qts = D.Qts();
    r.mms = D.mms;
    r.Cms = D.Cms();
    r.Rms = D.Rms();
    r.BL = D.BL;
    r.Sd = D.Sd;
    r.Dd = D.Dd();
    r.Vas = D.Vas();
    r.spl = D.spl();
    const Values exact = datasheetsuggest::valuesOf(r);

    // The form's fields, each with its decimals; the target field and compare precision of each
    // suggestion.
    const struct
    {
        double Values::*field;
        int decimals;
    } shownFields[] = {{&Values::Re, 3},      {&Values::fs, 2},     {&Values::Qms, 3},
                       {&Values::Qes, 3},     {&Values::Qts, 3},    {&Values::mms_g, 3},
                       {&Values::Cms_mmN, 3}, {&Values::Rms, 4},    {&Values::BL, 3},
                       {&Values::Dd_mm, 1},   {&Values::Sd_cm2, 2}, {&Values::Vas_L, 3},
                       {&Values::spl, 1}};
    Values shown;
    // Rounds like the form does: Qts of about 0.43065 becomes 0.431.
    for (const auto &f : shownFields)
        shown.*(f.field) =
            std::round(exact.*(f.field) * std::pow(10.0, f.decimals)) / std::pow(10.0, f.decimals);
    const struct
    {
        // The decimals must equal those of the target in shownFields, or a value would be compared
        // at a precision its field does not have. Qes, Vas and BL appear twice, once for the usual
        // formula and once for the one from the level.
        Kind kind;
        double Values::*target;
        int decimals;
    } buttons[] = {{Kind::Qts, &Values::Qts, 3},        {Kind::Qms, &Values::Qms, 3},
                   {Kind::Qes, &Values::Qes, 3},        {Kind::Mms, &Values::mms_g, 3},
                   {Kind::Cms, &Values::Cms_mmN, 3},    {Kind::Rms, &Values::Rms, 4},
                   {Kind::Re, &Values::Re, 3},          {Kind::BL, &Values::BL, 3},
                   {Kind::Sd, &Values::Sd_cm2, 2},      {Kind::Dd, &Values::Dd_mm, 1},
                   {Kind::Vas, &Values::Vas_L, 3},      {Kind::Spl, &Values::spl, 1},
                   {Kind::QesFromSpl, &Values::Qes, 3}, {Kind::VasFromSpl, &Values::Vas_L, 3},
                   {Kind::BLFromSpl, &Values::BL, 3}};
    // Counts a missing suggestion like a differing one, so a result of 0 proves that all fifteen
    // were available and agreed, not that some were silently absent.
    const auto offered = [&](const Values &from) {
        int n = 0;
        for (const auto &b : buttons) {
            const auto s = datasheetsuggest::suggest(b.kind, from);
            if (!s.available ||
                datasheetsuggest::differsAtPrecision(s.value, shown.*(b.target), b.decimals))
                ++n;
        }
        return n;
    };
    // For example, the level of about 90.708 dB is shown as 90.7. Computed from that, Qes comes to
    // about 0.4721 and reads 0.472, while its field shows 0.471.
    QVERIFY(offered(shown) > 0);
    // Judged against the same shown fields as before; only the inputs are now the unrounded ones.
    QCOMPARE(offered(datasheetsuggest::preferExact(shown, exact)), 0);

    // A field the user changed keeps the typed value.
    Values typed = shown;
    // 6.5 is not what the record's 6 Ω rounds to, so it can only have been typed; the other fields
    // still go back to the record's values.
    typed.Re = 6.5;
    QCOMPARE(datasheetsuggest::preferExact(typed, exact).Re, 6.5);
    QCOMPARE(datasheetsuggest::preferExact(typed, exact).fs, exact.fs);
}

QTEST_GUILESS_MAIN(TestDatasheetSuggest)
#include "tst_datasheetsuggest.moc"
