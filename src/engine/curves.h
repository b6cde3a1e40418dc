#pragma once

#include "engine/boxmodel.h"
#include "engine/plotaxis.h"

#include <QList>
#include <QString>

#include <optional>

// Shared vocabulary of the plot data: what every plot is computed from, and the curves, legend
// rows, read-out rows and markers it hands to its painter. Every function of the curves
// namespace is pure (it reads pp::g_C like the solvers); a plot widget caches the result and
// recomputes it when its models, power, per-driver flag, y range, cabin environment or the
// speed of sound change.
namespace curves {

// Line style of a curve, marker or legend sample; the values are those of Qt::PenStyle. None
// marks a legend row that only annotates the row above it (no sample line).
enum class Pen : int { None = 0, Solid = 1, Dash = 2, Dot = 3, DashDot = 4 };

// What a series shows.
enum class Role : int {
    Main,       // the model's main curve (total SPL, group delay, excursion, SPL ceiling)
    Cone,       // vented and passive-radiator SPL: the cone's own contribution
    Port,       // vented SPL: the port's own contribution
    FrontPort,  // 6th-order bandpass SPL: the front port's contribution
    RearPort,   // 6th-order bandpass SPL: the rear port's contribution
    Voltage,    // amplifier voltage, V RMS
    Current,    // amplifier current, A RMS
    Impedance,  // input impedance, ohm
    Thermal,    // SPL at the thermal power rating
    Radiator,   // passive-radiator SPL: the radiators' own contribution
    AmpVoltage, // maximum SPL at the amplifier's voltage limit (full-scale input)
    AmpCurrent, // maximum SPL at the amplifier's current limit
    Chain,      // SPL plot: the current model's signal chain alone, around its reference level
    Mouth,      // line and horn SPL: the mouth's own contribution
};

// A y range fixed by the user (both ends set).
struct UserRange
{
    double min = 0;
    double max = 0;
};

// The inputs every plot is computed from.
struct PlotInput
{
    QList<BoxModel> models; // effective models, visible ones only, in list order
    int currentIndex = -1;  // index in models of the current model, -1 none
    double power = 1;       // W, total or per driver
    bool perDriverMode = false;
    std::optional<UserRange> userRange;
    // The boxes stand free on their baffles (edge diffraction) instead of in their spaces.
    bool freeStanding = false;
};

// One curve on its plot's frequency grid. A NaN value marks a skipped point: the painter joins
// the next valid point to the previous one instead of breaking the line.
struct Series
{
    int modelIndex = -1;
    Role role = Role::Main;
    Pen pen = Pen::Solid;
    bool secondary = false; // a sub-curve drawn with the thinner, fainter sub-curve pens
    QList<double> y;
};

// One legend row. modelIndex -1 marks a row drawn in the theme's label colour instead of a
// model colour (the cabin note, the axis key of the voltage plot).
struct LegendRow
{
    int modelIndex = -1;
    QString text;
    Pen pen = Pen::Solid;
    bool highlighted = false;
    bool secondary = false;
};

// One row of the cursor read-out: the curve's value at the cursor frequency in the plot's y
// unit (where the dot goes) and its formatted text.
struct CursorRow
{
    int modelIndex = -1;
    QString name;
    QString text;
    double value = 0;
    bool highlighted = false;
    bool secondary = false; // an indented sub-row (vented cone and port levels)
};

// A vertical marker line at a frequency of the current model.
struct FreqMarker
{
    enum Kind : int { Tuning, MinusThreeDb, PipeHarmonic };
    Kind kind = Tuning;
    double freq = 0; // Hz
    QString label;
    Pen pen = Pen::Dash;
};

// A horizontal line at a level of the y axis.
struct LevelLine
{
    enum Kind : int {
        PlusThreeDb,
        MinusThreeDb,
        Reference,
        Xmax,
        Xlim,
        PortLimit,
        Re,
        RadiatorXmax
    };
    Kind kind = Reference;
    int modelIndex = -1; // whose colour, -1 a theme colour
    double value = 0;    // in the unit of the axis the line belongs to
    QString label;
    Pen pen = Pen::Dash;
};

// Number of points of the common frequency grid.
inline constexpr int kGridPoints = 501;

// f_i = 10^(1 + 2i/(points - 1)): `points` log-spaced frequencies from 10 Hz to 1 kHz.
double gridFrequency(int i, int points);
QList<double> frequencyGrid(int points);

// Power applied to a model: `power` in total mode, power x numDrivers per driver (a count of 0
// or less counts as 1).
double modelPower(const BoxModel &m, double power, bool perDriverMode);

// The user range when it is set and usable (finite, minimum below maximum).
std::optional<UserRange> usableUserRange(const PlotInput &in);

bool isCurrent(const PlotInput &in, int modelIndex);

// Bandpass types of the enclosure.
bool isBandpass(const BoxModel &m);

// Line and horn types of the enclosure (`line`).
bool isLine(const BoxModel &m);

// The circuit of the model's enclosure type can be solved (hasCircuitData): its response shape.
bool hasTypeData(const BoxModel &m);

} // namespace curves
