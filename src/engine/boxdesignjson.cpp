/*
 * Converts the box design and two driver fields between the model and its JSON keys, and supplies
 * the words for those keys. Writing stores the numbers as they are; reading passes each value
 * through a Reader that falls back to a default or pulls it into range. Joint styles travel as
 * names, while the other choices travel as their enum numbers.
 */
#include "engine/boxdesignjson.h"

#include <QJsonValue>
#include <QLatin1StringView>

#include <algorithm>

namespace boxmodelio {

namespace {

using L1 = QLatin1StringView;

// Indexed by BoxDesign::Joint, so the order must follow the enum. Reordering either one alone
// would change the joint that saved files load with.
constexpr const char *kJointKeys[6] = {"top-sides-baffle", "top-baffle-sides", "sides-top-baffle",
                                       "sides-baffle-top", "baffle-top-sides", "baffle-sides-top"};

// Far beyond any box, sheet or driver; a value outside is pulled to the nearest bound.
constexpr double kMaxSide_mm = 10000.0;
// Also bounds the cross-section of the brace bars.
constexpr double kMaxWall_mm = 500.0;

// Typed access to one JSON object. A missing key or a value of the wrong type yields the caller's
// default and is not reported.
class Reader
{
public:
    explicit Reader(const QJsonObject &o)
        : obj(o)
    {}

    // Out-of-range numbers are clamped rather than replaced by the default: with bounds 0 to 20, a
    // kerf of 50 becomes 20, while a kerf written as the string "5" becomes the default 3.2.
    double num(const char *key, double def, double lo, double hi) const
    {
        const QJsonValue v = obj.value(L1(key));
        return v.isDouble() ? std::clamp(v.toDouble(), lo, hi) : def;
    }
    // toInt gives the default for a number with a fraction, so 1.5 baffle layers load as 1,
    // whereas 5 layers are clamped to 2.
    int integer(const char *key, int def, int lo, int hi) const
    {
        const QJsonValue v = obj.value(L1(key));
        return v.isDouble() ? std::clamp(v.toInt(def), lo, hi) : def;
    }
    // Only a JSON true or false counts; a 0 or 1 gives the default.
    bool boolean(const char *key, bool def) const
    {
        const QJsonValue v = obj.value(L1(key));
        return v.isBool() ? v.toBool() : def;
    }
    QString string(const char *key) const { return obj.value(L1(key)).toString(); }

private:
    // A reference, not a copy: the object must outlive the reader.
    const QJsonObject &obj;
};

// Defaults come from a fresh BoxDesign, not from d, so a key absent from the file resets its field
// instead of keeping the old value.
void readSize(const Reader &r, BoxDesign &d)
{
    const BoxDesign def;
    d.outerDims = r.boolean("boxOuterDims", def.outerDims);
    d.fit = r.integer("boxFit", def.fit, 0, 3);
    d.ratio = r.integer("boxRatio", def.ratio, 0, 3);
    // A ratio side must be positive; within a factor of 100 of the others is plenty.
    d.ratioW = r.num("boxRatioW", def.ratioW, 0.01, 100.0);
    d.ratioH = r.num("boxRatioH", def.ratioH, 0.01, 100.0);
    d.ratioD = r.num("boxRatioD", def.ratioD, 0.01, 100.0);
    // Zero is let through here; the geometry reports a fixed side of zero as a missing size.
    d.width_mm = r.num("boxWidth_mm", def.width_mm, 0.0, kMaxSide_mm);
    d.height_mm = r.num("boxHeight_mm", def.height_mm, 0.0, kMaxSide_mm);
    d.depth_mm = r.num("boxDepth_mm", def.depth_mm, 0.0, kMaxSide_mm);
}

void readWalls(const Reader &r, BoxDesign &d)
{
    const BoxDesign def;
    d.baffleThick_mm = r.num("baffleThick_mm", def.baffleThick_mm, 0.0, kMaxWall_mm);
    d.baffleLayers = r.integer("baffleLayers", def.baffleLayers, 1, 2);
    d.backThick_mm = r.num("backThick_mm", def.backThick_mm, 0.0, kMaxWall_mm);
    d.sideThick_mm = r.num("sideThick_mm", def.sideThick_mm, 0.0, kMaxWall_mm);
    d.topBottomThick_mm = r.num("topBottomThick_mm", def.topBottomThick_mm, 0.0, kMaxWall_mm);
    d.dividerThick_mm = r.num("dividerThick_mm", def.dividerThick_mm, 0.0, kMaxWall_mm);
    d.braces = r.integer("braceMode", def.braces, 0, 2);
    d.braceCount = r.integer("braceCount", def.braceCount, 0, 100);
    d.braceWidth_mm = r.num("braceWidth_mm", def.braceWidth_mm, 0.0, kMaxWall_mm);
    d.braceThick_mm = r.num("braceThick_mm", def.braceThick_mm, 0.0, kMaxWall_mm);
    // The braces take percent / (1 − percent) of the remaining volume, so at the upper bound of 50
    // they equal it and double the gross volume.
    d.bracePercent = r.num("bracePercent", def.bracePercent, 0.0, 50.0);
    // An unknown joint name falls back to the default style, since clamping its −1 would make it
    // look like a real choice.
    const int joint = jointFromKey(r.string("boxJoint"));
    d.joint = joint >= 0 ? joint : def.joint;
}

void readPlan(const Reader &r, BoxDesign &d)
{
    const BoxDesign def;
    d.sheetWidth_mm = r.num("sheetWidth_mm", def.sheetWidth_mm, 100.0, kMaxSide_mm);
    d.sheetHeight_mm = r.num("sheetHeight_mm", def.sheetHeight_mm, 100.0, kMaxSide_mm);
    d.kerf_mm = r.num("kerf_mm", def.kerf_mm, 0.0, 20.0);
    // Zero must stay inside the range for the driver position and the band top, because it selects
    // the automatic value.
    d.driverX_mm = r.num("driverX_mm", def.driverX_mm, 0.0, kMaxSide_mm);
    d.driverY_mm = r.num("driverY_mm", def.driverY_mm, 0.0, kMaxSide_mm);
    d.bandTop_Hz = r.num("bandTop_Hz", def.bandTop_Hz, 0.0, 100000.0);
    d.listenDistance_m = r.num("listenDistance_m", def.listenDistance_m, 0.1, 1000.0);
    // Read for each enclosure type although written only for open baffles; without the keys the
    // frame is flat and the wings have no depth.
    d.baffleFrame = r.integer("baffleFrame", def.baffleFrame, 0, 2);
    d.wingDepth_mm = r.num("wingDepth_mm", def.wingDepth_mm, 0.0, kMaxSide_mm);
}

struct KeyWords
{
    const char *key;
    const char *words;
};

// Holds the keys that designToJson writes, including the two driver fields kept outside BoxDesign.
// A key added there needs a row here, or designKeyWords returns an empty string for it.
constexpr KeyWords kKeyWords[] = {
    {"driverDisplacement_L", "driver displacement"},
    {"driverCutout_mm", "driver cut-out"},
    {"boxOuterDims", "inner or outer sizes"},
    {"boxFit", "free side"},
    {"boxRatio", "box ratio"},
    {"boxRatioW", "ratio width"},
    {"boxRatioH", "ratio height"},
    {"boxRatioD", "ratio depth"},
    {"boxWidth_mm", "box width"},
    {"boxHeight_mm", "box height"},
    {"boxDepth_mm", "box depth"},
    {"baffleThick_mm", "baffle thickness"},
    {"baffleLayers", "baffle layers"},
    {"backThick_mm", "back thickness"},
    {"sideThick_mm", "side thickness"},
    {"topBottomThick_mm", "top and bottom thickness"},
    {"dividerThick_mm", "divider thickness"},
    {"braceMode", "bracing"},
    {"braceCount", "brace count"},
    {"braceWidth_mm", "brace width"},
    {"braceThick_mm", "brace thickness"},
    {"bracePercent", "brace share"},
    {"boxJoint", "joints"},
    {"sheetWidth_mm", "sheet width"},
    {"sheetHeight_mm", "sheet height"},
    {"kerf_mm", "saw kerf"},
    {"driverX_mm", "driver position"},
    {"driverY_mm", "driver height"},
    {"bandTop_Hz", "band top"},
    {"listenDistance_m", "listening distance"},
    {"baffleFrame", "baffle frame"},
    {"wingDepth_mm", "wing depth"},
};

} // namespace

QString designKeyWords(const QString &key)
{
    for (const KeyWords &k : kKeyWords) {
        if (key == QLatin1String(k.key))
            return QLatin1String(k.words);
    }
    return QString();
}

// Clamping keeps the index inside the table: a joint of 7 is written as "baffle-sides-top", a
// negative one as "top-sides-baffle".
QString jointKey(int joint)
{
    return QLatin1String(kJointKeys[std::clamp(joint, 0, 5)]);
}

// The match is exact, including case. The result is the enum value, or −1, which the caller must
// handle before storing it.
int jointFromKey(const QString &key)
{
    for (int i = 0; i < 6; ++i) {
        if (key == QLatin1String(kJointKeys[i]))
            return i;
    }
    return -1;
}

// Inserts into the caller's object, replacing these keys if present and leaving others alone. The
// ranges are not applied here, so a number outside them is saved unchanged and only pulled in on
// the next load.
void designToJson(const BoxModel &m, QJsonObject &o)
{
    const BoxDesign &d = m.design;
    o.insert(L1("driverDisplacement_L"), m.driverDisplacement_L);
    o.insert(L1("driverCutout_mm"), m.driverCutout_mm);
    o.insert(L1("boxOuterDims"), d.outerDims);
    o.insert(L1("boxFit"), d.fit);
    o.insert(L1("boxRatio"), d.ratio);
    o.insert(L1("boxRatioW"), d.ratioW);
    o.insert(L1("boxRatioH"), d.ratioH);
    o.insert(L1("boxRatioD"), d.ratioD);
    o.insert(L1("boxWidth_mm"), d.width_mm);
    o.insert(L1("boxHeight_mm"), d.height_mm);
    o.insert(L1("boxDepth_mm"), d.depth_mm);
    o.insert(L1("baffleThick_mm"), d.baffleThick_mm);
    o.insert(L1("baffleLayers"), d.baffleLayers);
    o.insert(L1("backThick_mm"), d.backThick_mm);
    o.insert(L1("sideThick_mm"), d.sideThick_mm);
    o.insert(L1("topBottomThick_mm"), d.topBottomThick_mm);
    o.insert(L1("dividerThick_mm"), d.dividerThick_mm);
    o.insert(L1("braceMode"), d.braces);
    o.insert(L1("braceCount"), d.braceCount);
    o.insert(L1("braceWidth_mm"), d.braceWidth_mm);
    o.insert(L1("braceThick_mm"), d.braceThick_mm);
    o.insert(L1("bracePercent"), d.bracePercent);
    o.insert(L1("boxJoint"), jointKey(d.joint));
    o.insert(L1("sheetWidth_mm"), d.sheetWidth_mm);
    o.insert(L1("sheetHeight_mm"), d.sheetHeight_mm);
    o.insert(L1("kerf_mm"), d.kerf_mm);
    o.insert(L1("driverX_mm"), d.driverX_mm);
    o.insert(L1("driverY_mm"), d.driverY_mm);
    o.insert(L1("bandTop_Hz"), d.bandTop_Hz);
    o.insert(L1("listenDistance_m"), d.listenDistance_m);
    // Only an open baffle has a frame.
    if (m.encType == BoxModel::OpenBaffle) {
        o.insert(L1("baffleFrame"), d.baffleFrame);
        o.insert(L1("wingDepth_mm"), d.wingDepth_mm);
    }
}

// Overwrites the two driver fields and the whole design block, leaving the rest of the model
// untouched.
void designFromJson(const QJsonObject &o, BoxModel &m)
{
    const Reader r(o);
    // Zero stands for "not given" in both driver fields: the geometry then marks the displacement
    // as unknown and derives the cut-out from the cone area if that is positive.
    m.driverDisplacement_L = r.num("driverDisplacement_L", 0.0, 0.0, 1000.0);
    m.driverCutout_mm = r.num("driverCutout_mm", 0.0, 0.0, kMaxSide_mm);
    readSize(r, m.design);
    readWalls(r, m.design);
    readPlan(r, m.design);
}

} // namespace boxmodelio
