#include "engine/modelstate.h"

#include "engine/driverset.h"
#include "engine/linecircuit.h"

namespace modelstate {

namespace {

// Volume and tuning are passed separately because they belong to the chamber, which the caller
// chooses. Any shape other than Rectangular is treated as round.
portgeometry::PortInput portInput(double volumeL, double fb, const pp::PortFields &p, double c)
{
    portgeometry::PortInput in;
    in.volumeL = volumeL;
    in.fb = fb;
    in.shape = p.shape == BoxModel::Rectangular ? portgeometry::PortShape::Rectangular
                                                : portgeometry::PortShape::Round;
    in.width_mm = p.width_mm;
    in.height_mm = p.height_mm;
    in.count = p.count;
    in.walls = p.walls;
    in.insertDepth_mm = p.insertDepth_mm;
    in.wallThick_mm = p.wallThick_mm;
    in.extraSurface_cm2 = p.extraSurfArea_cm2;
    in.c = c;
    return in;
}

std::optional<PortSection> section(const std::optional<portgeometry::PortInput> &in,
                                   portgeometry::PortSection which)
{
    // The port inputs are built without checking volume or tuning, so a missing value is caught
    // here, before the geometry is computed.
    if (!in || !(in->volumeL > 0) || !(in->fb > 0))
        return std::nullopt;
    return PortSection{*in, portgeometry::compute(*in, which)};
}

// The results read the engine's speed of sound; this sets it for one computation and puts the
// previous value back.
class SpeedOfSound
{
public:
    explicit SpeedOfSound(double c)
        : previous(pp::g_C)
    {
        pp::g_C = c;
    }
    ~SpeedOfSound() { pp::g_C = previous; }
    // Not copyable: a second object would restore the old value a second time, possibly over a
    // newer one.
    SpeedOfSound(const SpeedOfSound &) = delete;
    SpeedOfSound &operator=(const SpeedOfSound &) = delete;

private:
    double previous;
};

} // namespace

QtcQuality qtcQuality(double qtc)
{
    // Catches NaN too, which would otherwise fall through both comparisons below.
    if (!(qtc > 0))
        return QtcQuality::Neither;
    if (qtc < 0.5)
        return QtcQuality::Overdamped;
    return qtc > 1.1 ? QtcQuality::Underdamped : QtcQuality::Neither;
}

bool isPorted(int encType)
{
    return encType == BoxModel::Vented || encType == BoxModel::Bandpass4 ||
           encType == BoxModel::Bandpass6;
}

bool hasPort(int encType)
{
    return isPorted(encType) || encType == BoxModel::MassLoadedLine;
}

std::optional<portgeometry::PortInput> mainPortInput(const BoxModel &m, double c)
{
    switch (m.encType) {
    case BoxModel::MassLoadedLine:
        // The port tunes the air inside the line.
        return portInput(lineFigures(m).volume_L, m.fb, pp::rearPort(m), c);
    case BoxModel::Vented:
    case BoxModel::Bandpass6:
        return portInput(m.volumeL, m.fb, pp::rearPort(m), c);
    case BoxModel::Bandpass4:
        // The one port of a 4th-order bandpass tunes the front chamber.
        return portInput(m.volumeFront_L, m.fbFront, pp::frontChamberPort(m), c);
    default:
        return std::nullopt;
    }
}

std::optional<portgeometry::PortInput> frontPortInput(const BoxModel &m, double c)
{
    if (m.encType != BoxModel::Bandpass6)
        return std::nullopt;
    return portInput(m.volumeFront_L, m.fbFront, pp::frontChamberPort(m), c);
}

ModelState derive(const BoxModel &m, double c)
{
    ModelState s;
    {
        const SpeedOfSound air(c);
        s.results = computeResults(m);
        // The two halves are compared in the same air.
        s.consistency = driverset::consistency(m);
    }
    s.hints = alignmenthints::of(m);
    s.mainPort = section(mainPortInput(m, c), portgeometry::PortSection::Main);
    if (s.mainPort) {
        s.f2H = s.mainPort->geometry.f2H;
        s.frontPort = section(frontPortInput(m, c), portgeometry::PortSection::Front);
    }
    return s;
}

void apply(BoxModel &m, const ModelState &s)
{
    storeResults(m, s.results);
    // Written even without a port, so an old harmonic is reset to 0, whereas the insertion depths
    // below keep their stored values when their section is empty.
    m.f2H = s.f2H;
    if (s.mainPort) {
        // Both the vented port and the one port of a 4th-order bandpass are the single-port
        // fields; only the 6th-order front port has fields of its own.
        m.portInsertDepth_mm = s.mainPort->geometry.insertDepth_mm;
    }
    if (s.frontPort)
        m.portFrontInsertDepth_mm = s.frontPort->geometry.insertDepth_mm;
}

BoxModel recomputed(BoxModel m, double c)
{
    // derive has finished reading m before apply starts to change it.
    apply(m, derive(m, c));
    return m;
}

QList<BoxModel> recomputed(QList<BoxModel> models, double c)
{
    // The list was taken by value, so the caller's models stay as they were.
    for (BoxModel &m : models)
        apply(m, derive(m, c));
    return models;
}

} // namespace modelstate
