/*
 * Derives the port geometry of each model in a file and prints one JSON row per model, with a main
 * and a front section. A section holds plain numbers plus a "texts" object that repeats the port
 * panel's wording. With --size-for, each row also gets a port sized for the cone's excursion
 * limit, worked out on a copy of the model. The speed of sound option is applied first, because
 * the later steps all pass the global pp::g_C to modelstate.
 */
#include "cli/cli.h"
#include "cli/clicommon.h"

#include "engine/modelstate.h"
#include "engine/portsizing.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace cli {

namespace {

// An en dash, the text shown in place of a value that cannot be given.
const QString kDash = QStringLiteral("\u2013");

QString fixed(double v, int decimals)
{
    return QString::number(v, 'f', decimals);
}

// A read-out row's text, or null for a row the window's panel hides.
QJsonValue shownText(bool visible, const QString &text)
{
    // A hidden row keeps its key with a null value, so a reader can tell it from a row that is
    // shown as a dash.
    return visible ? QJsonValue(text) : QJsonValue(QJsonValue::Null);
}

// The rows that need a tube, worded as the window's port panel words them, in plain text.
void tubeTexts(QJsonObject &texts, const portgeometry::PortGeometry &g)
{
    const bool main = g.section == portgeometry::PortSection::Main;
    // A tube that does not fit has no usable surface, volume or length, so those rows turn into
    // dashes and the length row says why. Area and harmonic are set by readoutTexts() and stay as
    // they are.
    if (!g.fits()) {
        texts.insert(QStringLiteral("surface"), kDash);
        texts.insert(QStringLiteral("airVolume"), kDash);
        texts.insert(QStringLiteral("volumeInBox"), shownText(g.round(), kDash));
        texts.insert(QStringLiteral("length"),
                     main ? QStringLiteral("Dimensions too large") : QStringLiteral("Too large"));
        texts.insert(QStringLiteral("perPort"), shownText(!main && g.count > 1, kDash));
        return;
    }
    QString surface = QStringLiteral("%1 cm\u00b2").arg(fixed(g.innerSurface_cm2, 1));
    // The extra surface is shown beside the inner one and not added to it: 120 and 15.5 read
    // "120.0 cm² (+15.5)".
    if (g.extraSurface_cm2 > 0.0)
        surface += QStringLiteral(" (+%1)").arg(fixed(g.extraSurface_cm2, 1));
    texts.insert(QStringLiteral("surface"), surface);
    texts.insert(QStringLiteral("airVolume"), QStringLiteral("%1 L").arg(fixed(g.airVolume_L, 3)));
    // Without insertion into the box the text is a bare "0 L" and not "0.000 L". The row is still
    // null unless the port is round.
    const QString inBox = g.insertDepth_mm > 0.0
                              ? QStringLiteral("%1 L").arg(fixed(g.volumeInBox_L, 3))
                              : QStringLiteral("0 L");
    texts.insert(QStringLiteral("volumeInBox"), shownText(g.round(), inBox));
    // Metres to whole millimetres: 0.1234 m reads "123 mm". The same rounded text serves the
    // perPort row, so the two cannot disagree.
    const QString length = fixed(g.length_m * 1000.0, 0);
    texts.insert(QStringLiteral("length"), QStringLiteral("%1 mm").arg(length));
    texts.insert(QStringLiteral("perPort"),
                 shownText(g.count > 1, QStringLiteral("%1 mm each").arg(length)));
}

// The panel's read-out texts without markup; a section with nothing computed reads as dashes.
QJsonObject readoutTexts(const portgeometry::PortGeometry &g)
{
    // Returns before tubeTexts(), whose rows would otherwise be worded from geometry that was not
    // computed. The same seven keys are present on both paths, so readers need not test for them.
    if (!g.computed) {
        QJsonObject texts;
        for (const char *key : {"area", "surface", "airVolume", "length", "harmonic"})
            texts.insert(QLatin1String(key), kDash);
        texts.insert(QStringLiteral("volumeInBox"), shownText(g.round(), kDash));
        texts.insert(QStringLiteral("perPort"), QJsonValue::Null);
        return texts;
    }
    // Square metres to square centimetres is a factor of 1e4: 0.005 m² reads "50.0 cm²". A
    // harmonic of zero or below reads as a dash.
    QJsonObject texts{
        {QStringLiteral("area"), QStringLiteral("%1 cm\u00b2").arg(fixed(g.area_m2 * 1e4, 1))},
        {QStringLiteral("harmonic"),
         g.f2H > 0.0 ? QStringLiteral("%1 Hz").arg(fixed(g.f2H, 1)) : kDash},
    };
    tubeTexts(texts, g);
    return texts;
}

// Gives null for a port section the model does not have. Neither g.computed nor g.fits() gets a
// key of its own; their effect shows in the wording under "texts".
QJsonValue sectionJson(const std::optional<modelstate::PortSection> &section)
{
    if (!section)
        return QJsonValue::Null;
    const portgeometry::PortGeometry &g = section->geometry;
    const QJsonObject texts = readoutTexts(g);
    return QJsonObject{
        {QStringLiteral("area_cm2"), number(g.area_m2 * 1e4)},
        {QStringLiteral("leff_m"), number(g.Leff_m)},
        {QStringLiteral("endCorrection_m"), number(g.endCorr_m)},
        {QStringLiteral("length_mm"), number(g.length_m * 1000.0)},
        {QStringLiteral("surface_cm2"), number(g.innerSurface_cm2)},
        {QStringLiteral("airVolume_L"), number(g.airVolume_L)},
        {QStringLiteral("volumeInBox_L"), number(g.volumeInBox_L)},
        {QStringLiteral("f2H_Hz"), number(g.f2H)},
        {QStringLiteral("insertDepth_mm"), number(g.insertDepth_mm)},
        {QStringLiteral("sliderPercent"), g.sliderPercent},
        {QStringLiteral("texts"), texts},
    };
}

// What --size-for asked: the excursion limit and the port shape to size.
struct SizingOptions
{
    bool wanted = false;
    portsizing::Request request;
};

// Has three outcomes: empty after an error was reported, wanted == false when no sizing was asked
// for, and wanted == true with a filled request. Callers must check the optional before the flag.
std::optional<SizingOptions> sizingOptions(const QCommandLineParser &parser, const QString &command)
{
    SizingOptions o;
    const QString sizeFor = QStringLiteral("size-for");
    const QString slotWidth = QStringLiteral("slot-width");
    // A slot width alone would have no effect, so it is refused here, before the early return
    // below for a missing --size-for.
    if (parser.isSet(slotWidth) && !parser.isSet(sizeFor)) {
        fail(command, QStringLiteral("--slot-width needs --size-for"));
        return std::nullopt;
    }
    if (!parser.isSet(sizeFor))
        return o;
    const QString limit = parser.value(sizeFor);
    if (limit != QLatin1String("xmax") && limit != QLatin1String("xlim")) {
        fail(command, QStringLiteral("--size-for takes xmax or xlim"));
        return std::nullopt;
    }
    o.wanted = true;
    o.request.useXlim = limit == QLatin1String("xlim");
    if (parser.isSet(slotWidth)) {
        const std::optional<double> w = parseNumber(parser.value(slotWidth));
        if (!w || !(*w > 0)) {
            fail(command, QStringLiteral("--slot-width takes a positive width in mm"));
            return std::nullopt;
        }
        // Giving a width is what selects the slot. Without it the request keeps its default shape.
        o.request.shape = BoxModel::Rectangular;
        o.request.width_mm = *w;
    }
    return o;
}

// The port that keeps under its velocity limit at the power where a cone reaches Xmax (or
// Xlim), with the tube length it then needs for the model's tuning.
QJsonValue sizingJson(const BoxModel &stored, const portsizing::Request &req)
{
    // The sizing runs on the effective form of the recomputed model, while the result is put into
    // a copy of the stored one below. derive() therefore starts from stored values, as it does for
    // the other sections of the row.
    const BoxModel eff = effectiveModel(modelstate::recomputed(stored, pp::g_C));
    const portsizing::Result r = portsizing::sizeForExcursion(eff, req);
    // The failure becomes part of this model's row, so the remaining models are still processed
    // and the command can still end with kExitOk.
    if (!r.ok)
        return QJsonObject{{QStringLiteral("error"), r.error}};
    BoxModel sized = stored;
    sized.portShape = req.shape;
    const bool slot = req.shape == BoxModel::Rectangular;
    // The sized dimension is the height for a slot, whose width was given, but the diameter for a
    // round port, which is kept in portWidth_mm.
    if (slot) {
        sized.portWidth_mm = req.width_mm;
        sized.portHeight_mm = r.size_mm;
    } else {
        sized.portWidth_mm = r.size_mm;
    }
    // The tube length depends on the new cross-section, so it is derived again from the resized
    // copy and not taken from the stored port.
    const modelstate::ModelState state = modelstate::derive(sized, pp::g_C);
    const double length = state.mainPort ? state.mainPort->geometry.length_m * 1000.0 : 0.0;
    return QJsonObject{
        {QStringLiteral("shape"), slot ? QStringLiteral("slot") : QStringLiteral("round")},
        {slot ? QStringLiteral("height_mm") : QStringLiteral("diameter_mm"), number(r.size_mm)},
        {QStringLiteral("width_mm"), number(slot ? req.width_mm : r.size_mm)},
        {QStringLiteral("count"), std::max(1, stored.numPorts)},
        {QStringLiteral("length_mm"), number(length)},
        {QStringLiteral("excursionLimit_mm"), number(r.limit_mm)},
        {QStringLiteral("power_W"), number(r.power_W)},
        {QStringLiteral("excursionFreq_Hz"), number(r.excursionFreq)},
        {QStringLiteral("velocityLimit_m_s"), number(r.velocityLimit)},
        {QStringLiteral("peakVelocity_m_s"), number(r.peakVelocity)},
        {QStringLiteral("peakFreq_Hz"), number(r.peakFreq)},
        // The cone reached the limit under the tuning without a filter: a subsonic filter at
        // suggestedFilter_Hz first would let the box take more power.
        {QStringLiteral("unloadsBelowTuning"), r.unloadsBelowTuning},
        {QStringLiteral("suggestedFilter_Hz"),
         r.unloadsBelowTuning ? number(r.suggestedFilterHz) : QJsonValue(QJsonValue::Null)},
    };
}

} // namespace

int runPort(const QStringList &args)
{
    const QString command = QStringLiteral("port");
    QCommandLineParser parser;
    parser.addOption(speedOfSoundOption());
    parser.addOption({QStringLiteral("size-for"),
                      QStringLiteral("Size the port for the cone's Xmax or Xlim."),
                      QStringLiteral("xmax|xlim")});
    parser.addOption({QStringLiteral("slot-width"),
                      QStringLiteral("Size a slot of this width (mm) instead of a round port."),
                      QStringLiteral("MM")});
    if (!parseArguments(parser, command, args) ||
        !expectPositional(parser, command, 1, QStringLiteral("FILE")) || !applySpeedOfSound(parser))
        return kExitError;
    // Checked before the file is loaded, so a wrong option is reported even if the file is
    // unreadable too.
    const std::optional<SizingOptions> sizing = sizingOptions(parser, command);
    if (!sizing)
        return kExitError;

    const std::optional<QList<BoxModel>> models = loadModels(parser.positionalArguments().at(0));
    if (!models)
        return kExitError;

    QJsonArray out;
    // Each model gets a row, whether visible or not, in file order. A file without models prints
    // an empty array.
    for (const BoxModel &m : *models) {
        const modelstate::ModelState state = modelstate::derive(m, pp::g_C);
        QJsonObject row{
            {QStringLiteral("name"), m.name},
            {QStringLiteral("main"), sectionJson(state.mainPort)},
            {QStringLiteral("front"), sectionJson(state.frontPort)},
        };
        if (sizing->wanted)
            row.insert(QStringLiteral("sizedForExcursion"), sizingJson(m, sizing->request));
        out.append(row);
    }
    printJson(QJsonDocument(out));
    return kExitOk;
}

} // namespace cli
