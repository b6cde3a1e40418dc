#pragma once

#include "engine/curves.h"

// Data of the port velocity plot: air velocity in the ports of every vented and bandpass model,
// and in the mouth of every line and horn, at the applied power, behind its high-pass filter,
// with port compression solved.
namespace curves {

// One port curve.
struct PVCurve
{
    enum PortKind : int { Vented = 0, Front = 1, Rear = 2, Mouth = 3 };
    int modelIndex = -1;
    int port = Vented;
    // appended to the model name: "", " (front)", " (rear)", " (mouth)" or " (mouth port)"
    QString suffix;
    Pen penStyle = Pen::Solid; // solid for vented and front ports, dashed for rear ports
    QList<double> y;           // m/s peak on the grid; NaN where not finite
};

struct PortVelocityData
{
    QList<double> freqs;     // the 501-point grid
    QList<PVCurve> curves;   // in model-list order
    plotaxis::Range yRange;  // m/s, ticks from the minimum
    bool empty = true;       // no curve
    QList<LegendRow> legend; // one primary row per curve
    QList<LevelLine> levels; // velocity limits of the current model's ports inside the range
    bool mouths = false;     // a curve is a line's or horn's mouth
    bool ports = false;      // a curve is a box's port
    // Said instead of curves for the passive-radiator models, which have no port; empty when
    // there are none.
    QString radiatorNote;
};

// The note for the passive-radiator models among `models`, or empty.
QString radiatorNote(const QList<BoxModel> &models);

// The y axis's title: the air velocity of ports, of mouths, or of both, m/s peak.
QString portVelocityTitle(const PortVelocityData &d);

// The port curves a model has (empty y).
QList<PVCurve> portCurves(const BoxModel &m, int modelIndex);

// Air-velocity limit of a curve's port, m/s, by its flare.
double portLimit(const BoxModel &m, int port);

// A model's port curves with their velocities on the 501-point grid (modelIndex -1); empty for a
// model without a port curve.
QList<PVCurve> portVelocityModelCurves(const BoxModel &m, double watts);

// The plot's data from every model's curves (perModel[i] belongs to in.models[i]); the automatic
// range comes from those curves.
PortVelocityData portVelocityDataFromModels(const PlotInput &in,
                                            const QList<QList<PVCurve>> &perModel);

PortVelocityData portVelocityData(const PlotInput &in);

// The velocity limits drawn while in.models[index] is the current model: each distinct limit of
// its ports once, those inside the range.
QList<LevelLine> portLimitLines(const BoxModel &m, int index, const plotaxis::Range &range);

QList<CursorRow> portVelocityCursor(const PlotInput &in, double f);

} // namespace curves
