#include "engine/curveexport.h"

#include "driver/smallsignal.h"
#include "engine/commentline.h"
#include "engine/curves_complex.h"
#include "engine/drive.h"
#include "engine/largesignal.h"
#include "engine/splterms.h"

#include <QStringList>

#include <cmath>
#include <complex>
#include <numbers>

namespace curveexport {

namespace {

// The space the level was formed in, in plain ASCII for the tools that read these files.
QString spaceComment(const BoxModel &m)
{
    QString text;
    switch (m.radiationSpace) {
    case BoxModel::FullSpace:
        text = QStringLiteral("* Full space (4 pi, free field)");
        break;
    case BoxModel::QuarterSpace:
        text = QStringLiteral("* Quarter space (pi, floor and wall)");
        break;
    case BoxModel::EighthSpace:
        text = QStringLiteral("* Eighth space (pi/2, a corner)");
        break;
    default:
        text = QStringLiteral("* Half space (in a wall)");
        break;
    }
    if (m.radiationLoad)
        text += QStringLiteral(", with the radiation impedance of a piston");
    return text;
}

constexpr double kRefPressure = 20e-6; // Pa, 0 dB SPL

double phaseDegrees(std::complex<double> z)
{
    // A negative real value whose imaginary part is -0.0 gives exactly -180 here.
    const double deg = std::arg(z) * 180.0 / std::numbers::pi;
    // arg gives (-180, 180] already; -180 itself is written as +180.
    return deg <= -180.0 ? deg + 360.0 : deg;
}

QString powerText(double watts)
{
    return QString::number(watts, 'g', 4);
}

// The power, with the voltage that delivers it when the drivers' resistance is known.
QString powerLine(const BoxModel &m, double watts)
{
    if (m.standIns & smallsignal::Re)
        return QStringLiteral("* Power: %1 W").arg(powerText(watts));
    return QStringLiteral("* Power: %1 W (%2 V)")
        .arg(powerText(watts), QString::number(pp::driveVoltage(m, watts), 'f', 2));
}

} // namespace

QList<double> frequencies()
{
    const double octaves = std::log2(kHighHz / kLowHz);
    // 20000/10 is 10.97 octaves, times 96 gives 1052.7; rounding up makes 1053 intervals and thus
    // 1054 points.
    const int n = int(std::ceil(octaves * kPointsPerOctave)) + 1;
    QList<double> f(n);
    for (int i = 0; i < n; ++i)
        f[i] = kLowHz * std::pow(kHighHz / kLowHz, double(i) / (n - 1));
    // Pins the end to the exact constant, whatever pow rounds to.
    f[n - 1] = kHighHz;
    return f;
}

QList<Point> points(Kind kind, const BoxModel &m, double watts,
                    const QList<diffraction::Edges> &baffle)
{
    QList<Point> out;
    const QList<double> grid = frequencies();
    out.reserve(grid.size());
    if (kind == Kind::Zma && !hasSystemZData(m))
        return out;
    // A driver without sensitivity data gives the response relative to its pass band, which
    // does not move with the power.
    const double levelWatts = curves::splterms::relativeWatts(m, watts);
    const double levelShift = curves::splterms::relativeShiftDb(m);
    for (double f : grid) {
        Point p;
        p.f = f;
        if (kind == Kind::Frd) {
            const std::optional<std::complex<double>> pressure =
                curves::splPressure(m, levelWatts, f);
            if (!pressure)
                return {};
            // Standing free on its baffle the box has no walls at it: its space's gain gives
            // way to the baffle's edges (diffraction::levelChange_dB).
            const std::complex<double> heard =
                baffle.isEmpty()
                    ? *pressure
                    : *pressure * diffraction::response(baffle, f, pp::g_C) / pp::spaceFactor(m);
            p.magnitude = 20.0 * std::log10(std::abs(heard) / kRefPressure) + levelShift;
            p.phaseDeg = phaseDegrees(heard);
        } else {
            // The impedance the voltage plot draws: at the power the high-pass lets through.
            const std::complex<double> z =
                curves::inputImpedance(m, f, watts * hpfPowerScale(m, f));
            p.magnitude = std::abs(z);
            p.phaseDeg = phaseDegrees(z);
        }
        if (std::isfinite(p.magnitude) && std::isfinite(p.phaseDeg))
            out.append(p);
    }
    return out;
}

QString fileText(Kind kind, const BoxModel &m, double watts, const QDateTime &when,
                 const QList<diffraction::Edges> &baffle)
{
    const QList<Point> pts = points(kind, m, watts, baffle);
    if (pts.isEmpty())
        return QString();
    const bool frd = kind == Kind::Frd;
    QStringList lines{
        frd ? QStringLiteral("* Qarvel modelled frequency response")
            : QStringLiteral("* Qarvel modelled input impedance"),
        QStringLiteral("* Model: %1").arg(commentLine(m.name)),
        powerLine(m, watts),
        QStringLiteral("* Date: %1").arg(when.toUTC().toString(Qt::ISODate)),
        !frd ? QStringLiteral("* Frequency (Hz)  |Z| (ohm)  Phase (degrees)")
        : hasSensitivityData(m)
            ? QStringLiteral("* Frequency (Hz)  SPL at 1 m (dB)  Phase (degrees)")
            : QStringLiteral("* Frequency (Hz)  Relative level (no sensitivity data), dB re pass "
                             "band  Phase (degrees)"),
    };
    // Which space the level belongs to: a crossover designed on the half-space curve misses
    // the baffle step of a box that stands free; an open baffle is always heard as a dipole.
    if (frd && m.encType == BoxModel::OpenBaffle)
        lines.insert(3,
                     QStringLiteral("* Open baffle: both sides of the cone heard on axis at %1 m "
                                    "round the baffle's edges")
                         .arg(m.design.listenDistance_m, 0, 'g', 4));
    else if (frd && !baffle.isEmpty())
        lines.insert(3, QStringLiteral("* On its baffle, free standing (edge diffraction, heard on "
                                       "axis at %1 m)")
                            .arg(m.design.listenDistance_m, 0, 'g', 4));
    else if (frd)
        lines.insert(3, spaceComment(m));
    for (const Point &p : pts)
        lines.append(QStringLiteral("%1 %2 %3")
                         .arg(QString::number(p.f, 'f', 3), QString::number(p.magnitude, 'f', 4),
                              QString::number(p.phaseDeg, 'f', 3)));
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString suffix(Kind kind)
{
    return kind == Kind::Frd ? QStringLiteral("frd") : QStringLiteral("zma");
}

} // namespace curveexport
