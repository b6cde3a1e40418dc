#include "cli/climodels.h"

#include "engine/boxmodelio.h"
#include "engine/metrics.h"

#include <QJsonObject>

namespace cli {

namespace {

portgeometry::PortShape shapeOf(int shape)
{
    return shape == BoxModel::Rectangular ? portgeometry::PortShape::Rectangular
                                          : portgeometry::PortShape::Round;
}

portgeometry::PortInput portInput(double volumeL, double fb, const pp::PortFields &p)
{
    portgeometry::PortInput in;
    in.volumeL = volumeL;
    in.fb = fb;
    in.shape = shapeOf(p.shape);
    in.width_mm = p.width_mm;
    in.height_mm = p.height_mm;
    in.count = p.count;
    in.walls = p.walls;
    in.insertDepth_mm = p.insertDepth_mm;
    in.wallThick_mm = p.wallThick_mm;
    in.extraSurface_cm2 = p.extraSurfArea_cm2;
    in.c = pp::g_C;
    return in;
}

} // namespace

std::optional<portgeometry::PortInput> mainPortInput(const BoxModel &m)
{
    switch (m.encType) {
    case BoxModel::Vented:
    case BoxModel::Bandpass6:
        return portInput(m.volumeL, m.fb, pp::rearPort(m));
    case BoxModel::Bandpass4:
        return portInput(m.volumeFront_L, m.fbFront, pp::frontChamberPort(m));
    default:
        return std::nullopt;
    }
}

std::optional<portgeometry::PortInput> frontPortInput(const BoxModel &m)
{
    if (m.encType != BoxModel::Bandpass6)
        return std::nullopt;
    return portInput(m.volumeFront_L, m.fbFront, pp::frontChamberPort(m));
}

std::optional<portgeometry::PortGeometry> mainPort(const BoxModel &m)
{
    const std::optional<portgeometry::PortInput> in = mainPortInput(m);
    if (!in || !(in->volumeL > 0) || !(in->fb > 0))
        return std::nullopt;
    return portgeometry::compute(*in, portgeometry::PortSection::Main);
}

std::optional<portgeometry::PortGeometry> frontPort(const BoxModel &m)
{
    const std::optional<portgeometry::PortInput> in = frontPortInput(m);
    if (!in || !mainPort(m) || !(in->volumeL > 0) || !(in->fb > 0))
        return std::nullopt;
    return portgeometry::compute(*in, portgeometry::PortSection::Front);
}

void recalculate(BoxModel &m)
{
    storeResults(m, computeResults(m));
    const std::optional<portgeometry::PortGeometry> main = mainPort(m);
    if (!main)
        return;
    m.f2H = main->f2H;
    // The depth field cannot hold more than the port is long.
    if (m.encType == BoxModel::Bandpass4)
        m.portFrontInsertDepth_mm = main->insertDepth_mm;
    else
        m.portInsertDepth_mm = main->insertDepth_mm;
    if (const std::optional<portgeometry::PortGeometry> front = frontPort(m))
        m.portFrontInsertDepth_mm = front->insertDepth_mm;
}

QList<BoxModel> plotModels(QList<BoxModel> stored)
{
    QList<BoxModel> out;
    for (BoxModel &m : stored) {
        if (!m.visible)
            continue;
        recalculate(m);
        out.append(effectiveModel(m));
    }
    return out;
}

QString encTypeName(const BoxModel &m)
{
    return boxmodelio::modelToJson(m).value(QLatin1String("encType")).toString();
}

} // namespace cli
