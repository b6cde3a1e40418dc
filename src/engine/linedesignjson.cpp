#include "engine/linedesignjson.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QLatin1StringView>

#include <algorithm>
#include <cmath>

namespace boxmodelio {
namespace {

using L1 = QLatin1StringView;

// Bounds of what a file may ask for: a duct from a drinking straw (0.1 cm^2) to a room's wall
// (100 m^2), no piece longer than 100 m, a filling no denser than packed felt.
constexpr double kMaxArea_cm2 = 1e6;
constexpr double kMinArea_cm2 = 0.1;
constexpr double kMaxLength_cm = 1e4;
constexpr double kMaxStuffing_kgm3 = 200;
constexpr double kMaxFlowResistivity = 1e6; // Pa*s/m^2
constexpr double kMaxChamber_L = 1e5;

// A number of the object, or the default when it is missing, of another JSON type or not
// finite, held to [lo, hi].
double bounded(const QJsonObject &o, const char *key, double def, double lo, double hi)
{
    const QJsonValue v = o.value(L1(key));
    const double x = v.isDouble() && std::isfinite(v.toDouble()) ? v.toDouble() : def;
    return std::clamp(x, lo, hi);
}

QJsonObject segmentToJson(const LineSegment &s)
{
    return QJsonObject{
        {L1("profile"), s.profile},
        {L1("area1_cm2"), s.area1_cm2},
        {L1("area2_cm2"), s.area2_cm2},
        {L1("length_cm"), s.length_cm},
        {L1("flareT"), s.flareT},
        {L1("stuffing_kgm3"), s.stuffing_kgm3},
        {L1("flowResistivity"), s.flowResistivity},
        {L1("aspectRatio"), s.aspectRatio},
    };
}

bool isKnownProfile(const QJsonValue &v)
{
    if (!v.isDouble())
        return false;
    const int p = v.toInt(-1);
    return p >= LineSegment::Cylindrical && p <= LineSegment::Hyperbolic;
}

LineSegment segmentFromJson(const QJsonObject &o)
{
    LineSegment s;
    s.profile = o.value(L1("profile")).toInt();
    s.area1_cm2 = bounded(o, "area1_cm2", kMinArea_cm2, kMinArea_cm2, kMaxArea_cm2);
    // A cylinder keeps its one area at both ends, so that a profile switched later starts
    // from a straight duct.
    s.area2_cm2 = bounded(o, "area2_cm2", s.area1_cm2, kMinArea_cm2, kMaxArea_cm2);
    s.length_cm = bounded(o, "length_cm", 0, 0, kMaxLength_cm);
    s.flareT = bounded(o, "flareT", 1, 0, 1);
    s.stuffing_kgm3 = bounded(o, "stuffing_kgm3", 0, 0, kMaxStuffing_kgm3);
    s.flowResistivity = bounded(o, "flowResistivity", 0, 0, kMaxFlowResistivity);
    // Width over height of the cross-section; a slot beyond 1:100 either way is a crack.
    s.aspectRatio = bounded(o, "aspectRatio", 1, 0.01, 100);
    return s;
}

} // namespace

void lineToJson(const BoxModel &m, QJsonObject &o)
{
    if (!isLineType(m.encType))
        return;
    QJsonArray segments;
    for (const LineSegment &s : m.line.segments)
        segments.append(segmentToJson(s));
    o.insert(L1("lineSegments"), segments);
    o.insert(L1("lineDriverTap_cm"), m.line.driverTap_cm);
    o.insert(L1("lineDriverTap2_cm"), m.line.driverTap2_cm);
    o.insert(L1("lineRearChamber_L"), m.line.rearChamber_L);
    o.insert(L1("lineThroatChamber_L"), m.line.throatChamber_L);
    o.insert(L1("lineMouthDistance_cm"), m.line.mouthDistance_cm);
}

void lineFromJson(const QJsonObject &o, BoxModel &m)
{
    LineDesign line;
    const QJsonArray segments = o.value(L1("lineSegments")).toArray();
    for (const QJsonValue &v : segments) {
        if (line.segments.size() > kMaxLineSegments)
            break;
        if (v.isObject() && isKnownProfile(v.toObject().value(L1("profile"))))
            line.segments.append(segmentFromJson(v.toObject()));
    }
    // Positions lie along the line; the loader cannot know its length before the segments are
    // read, so they are only held to the longest line a file may describe.
    const double longest = kMaxLength_cm * kMaxLineSegments;
    line.driverTap_cm = bounded(o, "lineDriverTap_cm", 0, 0, longest);
    line.driverTap2_cm = bounded(o, "lineDriverTap2_cm", 0, 0, longest);
    line.rearChamber_L = bounded(o, "lineRearChamber_L", 0, 0, kMaxChamber_L);
    line.throatChamber_L = bounded(o, "lineThroatChamber_L", 0, 0, kMaxChamber_L);
    line.mouthDistance_cm = bounded(o, "lineMouthDistance_cm", 0, -kMaxLength_cm, kMaxLength_cm);
    m.line = line;
}

} // namespace boxmodelio
