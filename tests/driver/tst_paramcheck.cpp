/*
 * Checks the exact warning texts of paramcheck::driverParamWarnings, and their order, for slipped
 * units and implausible values. Each row starts from a consistent datasheet or from empty fields
 * and names the fields to change; withChanges() applies them and the test compares the whole list.
 * The helper functions build the expected texts from numbers already formatted, so the rows also
 * pin the decimals shown.
 */
#include "driver/paramcheck.h"

#include <QHash>
#include <QTest>
#include <QVariantMap>

namespace {

using paramcheck::DriverParams;

// A self-consistent datasheet: Qes and Vas are what fs, mms, Re, BL and Sd imply
// (Qes = 2 pi fs mms Re / BL^2 = 0.4712, Vas = rho c^2 Sd^2 / ((2 pi fs)^2 mms) = 18.997 L),
// rounded as a datasheet would print them.
DriverParams datasheet()
{
    DriverParams p;
    p.fs = 40;
    p.Qms = 4;
    p.Qes = 0.471;
    // The two Q values above give 0.4214. The printed 0.422 is about 0.15 % away, far inside the
    // tolerance of 0.2.
    p.Qts = 0.422;
    p.Re = 6;
    p.mms_g = 20;
    p.BL = 8;
    p.Sd_cm2 = 130;
    p.Vas_L = 19.0;
    return p;
}

DriverParams withChanges(DriverParams p, const QVariantMap &changes)
{
    // Maps a field's name to a pointer to the member, so a row can list its changes as data. A
    // field added to DriverParams needs an entry here before a row can change it.
    static const QHash<QString, double DriverParams::*> fields = {
        {"fs", &DriverParams::fs},       {"Qms", &DriverParams::Qms},
        {"Qes", &DriverParams::Qes},     {"Qts", &DriverParams::Qts},
        {"Re", &DriverParams::Re},       {"mms_g", &DriverParams::mms_g},
        {"BL", &DriverParams::BL},       {"Sd_cm2", &DriverParams::Sd_cm2},
        {"Vas_L", &DriverParams::Vas_L},
    };
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        Q_ASSERT(fields.contains(it.key()));
        // The key must be in the table above, since value() returns a null member pointer for an
        // unknown one. p is a copy, so the caller's parameters stay as they are.
        p.*fields.value(it.key()) = it.value().toDouble();
    }
    return p;
}

const QString missingRe = QStringLiteral(
    "Rₑ is missing — vented, impedance, power and max-SPL results need the driver's DC "
    "resistance.");

QString placeholderRe(const QString &re)
{
    return QStringLiteral("Rₑ = %1 Ω looks like a placeholder — below ≈0.5 Ω electrical damping "
                          "collapses and simulation results become meaningless.")
        .arg(re);
}

QString qesWarning(const QString &given, const QString &implied)
{
    return QStringLiteral("Qes %1 disagrees with the value implied by fs, mms, Rₑ and BL (≈ %2) — "
                          "one of them is likely mistyped.")
        .arg(given, implied);
}

QString vasWarning(const QString &given, const QString &implied)
{
    return QStringLiteral("Vas %1 L disagrees with the value implied by fs, mms and Sd (≈ %2 L) — "
                          "check fs and mms for slipped decimals.")
        .arg(given, implied);
}

QString qtsWarning(const QString &given, const QString &implied)
{
    return QStringLiteral("Qts %1 doesn't match Qms·Qes/(Qms+Qes) ≈ %2.").arg(given, implied);
}

} // namespace

class TestParamCheck : public QObject
{
    Q_OBJECT
private slots:
    void warnings_data();
    void warnings();
};

void TestParamCheck::warnings_data()
{
    QTest::addColumn<bool>("fromDatasheet"); // else start from all fields missing
    QTest::addColumn<QVariantMap>("changes");
    QTest::addColumn<QStringList>("expected");

    // Resistance.
    QTest::newRow("all missing") << false << QVariantMap{} << QStringList{missingRe};
    // A resistance below 0 counts as missing, not as a placeholder. The other checks stay silent
    // because their fields are empty.
    QTest::newRow("Re negative") << false << QVariantMap{{"Re", -1.0}} << QStringList{missingRe};
    // The limit itself is accepted: the warning begins below 0.5 Ω.
    QTest::newRow("Re 0.5 is plausible") << false << QVariantMap{{"Re", 0.5}} << QStringList{};
    QTest::newRow("Re 0.49 placeholder")
        << false << QVariantMap{{"Re", 0.49}} << QStringList{placeholderRe("0.49")};
    QTest::newRow("Re 0.01 placeholder")
        << false << QVariantMap{{"Re", 0.01}} << QStringList{placeholderRe("0.01")};

    QTest::newRow("consistent datasheet") << true << QVariantMap{} << QStringList{};

    // Slipped units.
    QTest::newRow("Vas in cubic metres")
        << true << QVariantMap{{"Vas_L", 0.019}} << QStringList{vasWarning("0.0", "19.0")};
    // Implied Qes grows with mms and implied Vas with 1/mms, so a factor of 1000 turns 0.471 into
    // 0.000 and 19.0 into 18996.6. Qts does not depend on mms and raises nothing.
    QTest::newRow("mms in kilograms")
        << true << QVariantMap{{"mms_g", 0.02}}
        << QStringList{qesWarning("0.471", "0.000"), vasWarning("19.0", "18996.6")};
    QTest::newRow("Qts 4.22 for 0.422, off by ten")
        << true << QVariantMap{{"Qts", 4.22}} << QStringList{qtsWarning("4.220", "0.421")};
    // Implied Qes divides by BL², so without BL that check is left out, although Re and mms are
    // wrong enough to trigger it. The others still run.
    QTest::newRow("BL missing: Qes check cannot fire")
        << true << QVariantMap{{"BL", 0.0}, {"Re", 0.3}, {"mms_g", 0.02}, {"Qts", 4.22}}
        << QStringList{placeholderRe("0.30"), vasWarning("19.0", "18996.6"),
                       qtsWarning("4.220", "0.421")};
    // The low Re causes two warnings: its own, and the one for Qes, whose implied value falls to
    // 0.4712 · 0.3 / 6 = 0.024.
    QTest::newRow("all four, in order")
        << true << QVariantMap{{"Re", 0.3}, {"Vas_L", 190.0}, {"Qts", 0.1}}
        << QStringList{placeholderRe("0.30"), qesWarning("0.471", "0.024"),
                       vasWarning("190.0", "19.0"), qtsWarning("0.100", "0.421")};

    // Tolerances, relative to the larger of given and implied: 0.35 for Qes and Vas
    // (implied 0.47124 and 18.9966 L), 0.2 for Qts (implied 0.42138). Qts is dropped where it
    // would also fire.
    QTest::newRow("Qes 34% low") << true << QVariantMap{{"Qes", 0.3110}, {"Qts", 0.0}}
                                 << QStringList{};
    QTest::newRow("Qes 36% low") << true << QVariantMap{{"Qes", 0.3016}, {"Qts", 0.0}}
                                 << QStringList{qesWarning("0.302", "0.471")};
    // Here the given value is the larger: (0.7140 - 0.4712) / 0.7140 = 0.34. Measured against the
    // implied value it would be 0.52 and fire.
    QTest::newRow("Qes 34% high") << true << QVariantMap{{"Qes", 0.7140}, {"Qts", 0.0}}
                                  << QStringList{};
    QTest::newRow("Qes 36% high") << true << QVariantMap{{"Qes", 0.7363}, {"Qts", 0.0}}
                                  << QStringList{qesWarning("0.736", "0.471")};
    // Vas does not enter the Qts check, so Qts can keep its datasheet value in these rows.
    QTest::newRow("Vas 34% low") << true << QVariantMap{{"Vas_L", 12.54}} << QStringList{};
    QTest::newRow("Vas 36% low") << true << QVariantMap{{"Vas_L", 12.16}}
                                 << QStringList{vasWarning("12.2", "19.0")};
    QTest::newRow("Vas 34% high") << true << QVariantMap{{"Vas_L", 28.78}} << QStringList{};
    QTest::newRow("Vas 36% high") << true << QVariantMap{{"Vas_L", 29.68}}
                                  << QStringList{vasWarning("29.7", "19.0")};
    QTest::newRow("Qts 19% low") << true << QVariantMap{{"Qts", 0.3415}} << QStringList{};
    QTest::newRow("Qts 21% low") << true << QVariantMap{{"Qts", 0.3330}}
                                 << QStringList{qtsWarning("0.333", "0.421")};
    // (0.5204 - 0.4214) / 0.5204 = 0.19, inside the limit of 0.2; the next row reaches 0.21.
    QTest::newRow("Qts 19% high") << true << QVariantMap{{"Qts", 0.5204}} << QStringList{};
    QTest::newRow("Qts 21% high") << true << QVariantMap{{"Qts", 0.5337}}
                                  << QStringList{qtsWarning("0.534", "0.421")};
}

void TestParamCheck::warnings()
{
    QFETCH(bool, fromDatasheet);
    QFETCH(QVariantMap, changes);
    QFETCH(QStringList, expected);

    const DriverParams p = withChanges(fromDatasheet ? datasheet() : DriverParams{}, changes);
    // Comparing whole lists also catches an extra warning, a missing one or a changed order.
    QCOMPARE(paramcheck::driverParamWarnings(p), expected);
}

QTEST_GUILESS_MAIN(TestParamCheck)
#include "tst_paramcheck.moc"
