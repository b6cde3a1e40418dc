#include "engine/boxmodelio.h"

#include "engine/boxdesignjson.h"

#include "driver/coilmodel.h"
#include "engine/linedesignjson.h"
#include "engine/signalchainjson.h"

#include <QJsonValue>
#include <QLatin1StringView>

#include <algorithm>

// One BoxModel <-> one JSON model object. The keys are the field names; the unit of each
// number is the unit of its field (litres, grams, cm^2, mm, Hz, ohm).

namespace boxmodelio {
namespace {

using L1 = QLatin1StringView;

L1 encTypeKey(int encType)
{
    switch (encType) {
    case BoxModel::Vented:
        return L1("vented");
    case BoxModel::InfiniteBaffle:
        return L1("ib");
    case BoxModel::Bandpass4:
        return L1("bandpass4");
    case BoxModel::Bandpass6:
        return L1("bandpass6");
    case BoxModel::PassiveRadiator:
        return L1("passiveRadiator");
    case BoxModel::OpenBaffle:
        return L1("openBaffle");
    case BoxModel::TransmissionLine:
        return L1("transmissionLine");
    case BoxModel::MassLoadedLine:
        return L1("massLoadedLine");
    case BoxModel::TappedHorn:
        return L1("tappedHorn");
    case BoxModel::FrontLoadedHorn:
        return L1("frontLoadedHorn");
    default:
        return L1("sealed");
    }
}

// Unknown strings, "sealed" and non-string values all mean a sealed box.
int encTypeFromValue(const QJsonValue &v)
{
    const QString s = v.toString();
    if (s == L1("vented"))
        return BoxModel::Vented;
    if (s == L1("ib"))
        return BoxModel::InfiniteBaffle;
    if (s == L1("bandpass4"))
        return BoxModel::Bandpass4;
    if (s == L1("bandpass6"))
        return BoxModel::Bandpass6;
    if (s == L1("passiveRadiator"))
        return BoxModel::PassiveRadiator;
    if (s == L1("openBaffle"))
        return BoxModel::OpenBaffle;
    if (s == L1("transmissionLine"))
        return BoxModel::TransmissionLine;
    if (s == L1("massLoadedLine"))
        return BoxModel::MassLoadedLine;
    if (s == L1("tappedHorn"))
        return BoxModel::TappedHorn;
    if (s == L1("frontLoadedHorn"))
        return BoxModel::FrontLoadedHorn;
    return BoxModel::Sealed;
}

// Files written before "encType" existed described the box with two booleans; an infinite
// baffle wins over vented.
int encTypeFromLegacy(const QJsonObject &o)
{
    if (o.value(L1("isInfiniteBaffle")).toBool(false))
        return BoxModel::InfiniteBaffle;
    if (o.value(L1("isVented")).toBool(false))
        return BoxModel::Vented;
    return BoxModel::Sealed;
}

// The high-pass order is stored as 2 x the index of Off / 12 dB/oct / 24 dB/oct; any other
// number is pulled to the nearest of those.
int normalisedHpfOrder(int order)
{
    if (order > 3)
        return BoxModel::Hpf24dB;
    if (order < 2)
        return BoxModel::HpfOff;
    return BoxModel::Hpf12dB;
}

// Typed readers: a missing key or a value of another JSON type gives the default. An integer
// key holding a fraction or a number beyond the int range also gives the default.
class Reader
{
public:
    explicit Reader(const QJsonObject &o)
        : obj(o)
    {}

    double num(const char *key, double def) const
    {
        const QJsonValue v = obj.value(L1(key));
        return v.isDouble() ? v.toDouble() : def;
    }
    int integer(const char *key, int def) const
    {
        const QJsonValue v = obj.value(L1(key));
        return v.isDouble() ? v.toInt(def) : def;
    }
    // A whole number in the full 64-bit range (database row ids), which the JSON text carries
    // exactly; a fraction or a number beyond that range gives the default.
    qint64 integer64(const char *key, qint64 def) const
    {
        const QJsonValue v = obj.value(L1(key));
        return v.isDouble() ? v.toInteger(def) : def;
    }
    int clamped(const char *key, int def, int lo, int hi) const
    {
        return std::clamp(integer(key, def), lo, hi);
    }
    int atLeastOne(const char *key) const { return std::max(1, integer(key, 1)); }
    bool boolean(const char *key, bool def) const
    {
        const QJsonValue v = obj.value(L1(key));
        return v.isBool() ? v.toBool() : def;
    }
    QString string(const char *key) const
    {
        const QJsonValue v = obj.value(L1(key));
        return v.isString() ? v.toString() : QString();
    }
    bool has(const char *key) const { return obj.contains(L1(key)); }

private:
    const QJsonObject &obj;
};

// Files from before the coil network was stored describe the coil by Le and KLe alone (model
// 0). A model number this build does not know reads as that plain coil, and an exponent outside
// (0, 1] as unset (derived from Le at fLe).
void readCoilNetwork(const Reader &r, BoxModel &m)
{
    const int kind = r.integer("coilModel", int(coilmodel::Kind::Le));
    m.coilModel = coilmodel::isKnownKind(kind) ? kind : int(coilmodel::Kind::Le);
    const double n = r.num("coilN", 0);
    m.coilN = n > 0 && n <= 1 ? n : 0;
    m.L2_mH = r.num("L2_mH", 0);
    m.R2 = r.num("R2", 0);
}

void readDriver(const Reader &r, BoxModel &m)
{
    m.fs = r.num("fs", 0);
    m.Vas_L = r.num("Vas_L", 0);
    m.Qts = r.num("Qts", 0);
    m.Qes = r.num("Qes", 0);
    m.Qms = r.num("Qms", 0);
    m.Re = r.num("Re", 0);
    m.mms_g = r.num("mms_g", 0);
    m.BL = r.num("BL", 0);
    m.Sd_cm2 = r.num("Sd_cm2", 0);
    // Files from before the coil was modelled have no inductance: a resistive motor.
    m.Le_mH = r.num("Le_mH", 0);
    m.fLe = r.num("fLe", 0);
    m.KLe = r.num("KLe", 0);
    readCoilNetwork(r, m);
    m.isDVC = r.boolean("isDVC", false);
    m.dvcWiring = r.integer("dvcWiring", 0);
    m.ReCoil = r.num("ReCoil", 0);
    m.LeCoil_mH = r.num("LeCoil_mH", 0);
    m.BLCoil = r.num("BLCoil", 0);
    m.xmax_mm = r.num("xmax_mm", 0);
    m.xlim_mm = r.num("xlim_mm", 0);
    m.pe_W = r.num("pe_W", 0);
    m.addedMass_g = r.num("addedMass_g", 0);
}

void readChambers(const Reader &r, const QJsonObject &o, BoxModel &m)
{
    m.encType = r.has("encType") ? encTypeFromValue(o.value(L1("encType"))) : encTypeFromLegacy(o);
    m.volumeL = r.num("volumeL", 40);
    m.fb = r.num("fb", 35);
    m.QL = r.num("QL", 7);
    m.volumeFront_L = r.num("volumeFront_L", 40);
    m.fbFront = r.num("fbFront", 60);
    m.QLFront = r.num("QLFront", 7);
}

void readFrontPort(const Reader &r, BoxModel &m)
{
    m.portFrontShape = r.clamped("portFrontShape", BoxModel::Round, 0, 1);
    m.portFrontWidth_mm = r.num("portFrontWidth_mm", 75);
    m.portFrontHeight_mm = r.num("portFrontHeight_mm", 50);
    m.portFrontWalls = r.clamped("portFrontWalls", 0, 0, 3);
    m.numPortsFront = r.atLeastOne("numPortsFront");
    m.portFrontWallThick_mm = r.num("portFrontWallThick_mm", 3);
    m.portFrontInsertDepth_mm = r.num("portFrontInsertDepth_mm", 0);
    m.portFrontExtraSurfArea_cm2 = r.num("portFrontExtraSurfArea_cm2", 0);
    m.portFrontFlare = r.clamped("portFrontFlare", BoxModel::Straight, 0, 2);
}

void readPort(const Reader &r, BoxModel &m)
{
    m.portShape = r.integer("portShape", BoxModel::Round);
    m.portWidth_mm = r.num("portWidth_mm", 75);
    m.portHeight_mm = r.num("portHeight_mm", 50);
    // Older files only knew whether the port's inner end sat against one wall.
    m.portWalls = r.has("portWalls") ? r.clamped("portWalls", 0, 0, 3)
                                     : (r.boolean("portSharedWall", false) ? 1 : 0);
    m.numPorts = r.atLeastOne("numPorts");
    m.portWallThick_mm = r.num("portWallThick_mm", 3);
    m.portInsertDepth_mm = r.num("portInsertDepth_mm", 0);
    m.portExtraSurfArea_cm2 = r.num("portExtraSurfArea_cm2", 0);
    m.portFlare = r.clamped("portFlare", BoxModel::Straight, 0, 2);
}

// Files from before passive radiators were modelled describe none: a single radiator of no
// area, which leaves the radiator circuit without data.
void readRadiators(const Reader &r, BoxModel &m)
{
    m.numRadiators = r.atLeastOne("numRadiators");
    m.prSp_cm2 = r.num("prSp_cm2", 0);
    m.prMmp_g = r.num("prMmp_g", 0);
    m.prCmp_mmPerN = r.num("prCmp_mmPerN", 0);
    m.prQmp = r.num("prQmp", 5);
    m.prAddedMass_g = r.num("prAddedMass_g", 0);
    m.prXmax_mm = r.num("prXmax_mm", 0);
}

// The radiation space and load: written only when they leave the classic half space with its
// fixed air load, so that a model without them saves as older builds wrote it. A space this
// build does not know reads as half space.
void radiationToJson(const BoxModel &m, QJsonObject &o)
{
    if (m.radiationSpace != BoxModel::HalfSpace)
        o.insert(L1("radiationSpace"), m.radiationSpace);
    if (m.radiationLoad)
        o.insert(L1("radiationLoad"), true);
}

void readRadiation(const Reader &r, BoxModel &m)
{
    const int space = r.integer("radiationSpace", BoxModel::HalfSpace);
    m.radiationSpace = space >= BoxModel::FullSpace && space <= BoxModel::EighthSpace
                           ? space
                           : BoxModel::HalfSpace;
    m.radiationLoad = r.boolean("radiationLoad", false);
}

// Every key besides the signal chain and the amplifier.
QJsonObject modelKeys(const BoxModel &m)
{
    const bool ported = m.encType == BoxModel::Vented || m.encType == BoxModel::Bandpass4 ||
                        m.encType == BoxModel::Bandpass6;
    QJsonObject o{
        {L1("name"), m.name},
        {L1("driverId"), m.driverId},
        {L1("fs"), m.fs},
        {L1("Vas_L"), m.Vas_L},
        {L1("Qts"), m.Qts},
        {L1("Qes"), m.Qes},
        {L1("Qms"), m.Qms},
        {L1("Re"), m.Re},
        {L1("mms_g"), m.mms_g},
        {L1("BL"), m.BL},
        {L1("Sd_cm2"), m.Sd_cm2},
        {L1("Le_mH"), m.Le_mH},
        {L1("fLe"), m.fLe},
        {L1("KLe"), m.KLe},
        {L1("coilModel"), m.coilModel},
        {L1("coilN"), m.coilN},
        {L1("L2_mH"), m.L2_mH},
        {L1("R2"), m.R2},
        {L1("volumeL"), m.volumeL},
        {L1("encType"), encTypeKey(m.encType)},
        {L1("isVented"), ported},
        {L1("isInfiniteBaffle"), m.encType == BoxModel::InfiniteBaffle},
        {L1("fb"), m.fb},
        {L1("QL"), m.QL},
        {L1("volumeFront_L"), m.volumeFront_L},
        {L1("fbFront"), m.fbFront},
        {L1("QLFront"), m.QLFront},
        {L1("portFrontShape"), m.portFrontShape},
        {L1("portFrontWidth_mm"), m.portFrontWidth_mm},
        {L1("portFrontHeight_mm"), m.portFrontHeight_mm},
        {L1("portFrontWalls"), m.portFrontWalls},
        {L1("numPortsFront"), m.numPortsFront},
        {L1("portFrontWallThick_mm"), m.portFrontWallThick_mm},
        {L1("portFrontInsertDepth_mm"), m.portFrontInsertDepth_mm},
        {L1("portFrontExtraSurfArea_cm2"), m.portFrontExtraSurfArea_cm2},
        {L1("portFrontFlare"), m.portFrontFlare},
        {L1("portShape"), m.portShape},
        {L1("portWidth_mm"), m.portWidth_mm},
        {L1("portHeight_mm"), m.portHeight_mm},
        {L1("portWalls"), m.portWalls},
        {L1("numPorts"), m.numPorts},
        {L1("numDrivers"), m.numDrivers},
        {L1("wiringMode"), m.wiringMode},
        {L1("mounting"), m.mounting},
        {L1("portWallThick_mm"), m.portWallThick_mm},
        {L1("portInsertDepth_mm"), m.portInsertDepth_mm},
        {L1("portExtraSurfArea_cm2"), m.portExtraSurfArea_cm2},
        {L1("portFlare"), m.portFlare},
        {L1("numRadiators"), m.numRadiators},
        {L1("prSp_cm2"), m.prSp_cm2},
        {L1("prMmp_g"), m.prMmp_g},
        {L1("prCmp_mmPerN"), m.prCmp_mmPerN},
        {L1("prQmp"), m.prQmp},
        {L1("prAddedMass_g"), m.prAddedMass_g},
        {L1("prXmax_mm"), m.prXmax_mm},
        {L1("autoName"), m.autoName},
        // An unset colour is written empty so that it reads back unset (and the page gives the
        // model a palette colour) instead of turning black.
        {L1("color"), m.color.isValid() ? m.color.name(QColor::HexRgb) : QString()},
        {L1("isDVC"), m.isDVC},
        {L1("dvcWiring"), m.dvcWiring},
        {L1("xmax_mm"), m.xmax_mm},
        {L1("xlim_mm"), m.xlim_mm},
        {L1("pe_W"), m.pe_W},
        {L1("addedMass_g"), m.addedMass_g},
        {L1("hpfOrder"), m.hpfOrder},
        {L1("hpfFreq"), m.hpfFreq},
        {L1("visible"), m.visible},
    };
    radiationToJson(m, o);
    designToJson(m, o);
    lineToJson(m, o);
    return o;
}

} // namespace

QJsonObject modelToJson(const BoxModel &m)
{
    QJsonObject o = modelKeys(m);
    // A model without a chain or an amplifier is written as it always was, so that its file
    // stays the file older builds wrote (and its "type" as near the start for a desktop's guess).
    if (!m.chain.isEmpty())
        o.insert(L1("chain"), chainToJson(m.chain));
    if (m.amplifier != Amplifier{})
        o.insert(L1("amplifier"), amplifierToJson(m.amplifier));
    // One coil's values belong to a driver with two; other models save as they always did.
    if (m.isDVC) {
        o.insert(L1("ReCoil"), m.ReCoil);
        o.insert(L1("LeCoil_mH"), m.LeCoil_mH);
        o.insert(L1("BLCoil"), m.BLCoil);
    }
    return o;
}

BoxModel modelFromJson(const QJsonObject &o)
{
    const Reader r(o);
    BoxModel m;
    m.name = r.string("name");
    // A file without the flag predates automatic naming: its name was typed or fixed.
    m.autoName = r.boolean("autoName", false);
    // Any negative id means "no driver bound".
    m.driverId = std::max<qint64>(-1, r.integer64("driverId", -1));
    readDriver(r, m);
    readChambers(r, o, m);
    readFrontPort(r, m);
    readPort(r, m);
    readRadiators(r, m);
    m.numDrivers = r.atLeastOne("numDrivers");
    m.wiringMode = r.clamped("wiringMode", BoxModel::Series, 0, 2);
    m.mounting = r.clamped("mounting", BoxModel::Normal, 0, 1);
    m.hpfOrder = normalisedHpfOrder(r.integer("hpfOrder", BoxModel::HpfOff));
    m.hpfFreq = r.num("hpfFreq", 20);
    // Files from before the chain and the amplifier were kept have neither: the subsonic
    // high-pass alone, and an amplifier of no stated limits.
    m.chain = chainFromJson(o.value(L1("chain")).toArray());
    m.amplifier = amplifierFromJson(o.value(L1("amplifier")).toObject());
    const QString color = r.string("color");
    m.color = color.isEmpty() ? QColor() : QColor::fromString(color);
    m.visible = r.boolean("visible", true);
    readRadiation(r, m);
    designFromJson(o, m);
    lineFromJson(o, m);
    return m;
}

} // namespace boxmodelio
