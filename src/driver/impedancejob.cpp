/*
 * Turns the request's file texts into a driver record in one pass. The typed inputs are checked
 * first, then the free-air export and the loaded ones are parsed, fitted together, split into one
 * model per curve and built into the record. Each step needs the one before it, and the first
 * failure returns with the error set and ok still false. What was gathered up to then stays in the
 * response.
 */
#include "driver/impedancejob.h"

namespace impedancejob {

namespace {

QString nameOr(const QString &name, const QString &fallback)
{
    return name.isEmpty() ? fallback : name;
}

// The reading of one file: its own magnitude unit where the user chose one for it.
impedancecurve::ReadOptions readingOf(const impedancecurve::ReadOptions &all,
                                      impedancecurve::MagnitudeUnit own)
{
    impedancecurve::ReadOptions options = all;
    if (own != impedancecurve::MagnitudeUnit::FromFile)
        options.magnitude = own;
    return options;
}

// Reads one export; false with *error prefixed by the file's name.
bool read(const QByteArray &text, const QString &name, const impedancecurve::ReadOptions &options,
          ImpedanceCurve &curve, Response &out)
{
    ImpedanceReadResult r = impedancecurve::parse(text, options);
    if (!r.ok) {
        out.error = name + QStringLiteral(": ") + r.error;
        return false;
    }
    curve = std::move(r.curve);
    // Only files that parsed are listed. The unit noted is the one in force, be it the file's own
    // or the request's.
    out.readings.append({name, r.layout, options.magnitude});
    return true;
}

// The negated comparisons also catch NaN, which would pass a test for <= 0.
QString loadedError(const LoadedCurve &c, const QString &name)
{
    if (c.addedMass_g > 0 && c.boxVolume_L > 0)
        return name + QStringLiteral(": give an added mass or a box volume, not both.");
    if (!(c.addedMass_g > 0) && !(c.boxVolume_L > 0))
        return name + QStringLiteral(": give the added mass (> 0 g) or the box volume (> 0 L).");
    return {};
}

} // namespace

Response run(const Request &request)
{
    Response out;
    out.error = impedancerecord::checkInputs(request.inputs);
    if (!out.error.isEmpty())
        return out;
    QList<jointfit::CurveInput> inputs;
    jointfit::CurveInput free;
    free.name = nameOr(request.freeName, QStringLiteral("Free-air curve"));
    if (!read(request.freeText, free.name, readingOf(request.read, request.freeMagnitude),
              free.curve, out))
        return out;
    inputs.append(free);
    for (qsizetype k = 0; k < request.loaded.size(); ++k) {
        const LoadedCurve &l = request.loaded[k];
        jointfit::CurveInput c;
        // The free-air curve counts as the first, so loaded curves are numbered from 2.
        c.name = nameOr(l.name, QStringLiteral("Curve %1").arg(k + 2));
        out.error = loadedError(l, c.name);
        if (!out.error.isEmpty() ||
            !read(l.text, c.name, readingOf(request.read, l.magnitude), c.curve, out))
            return out;
        c.role = l.addedMass_g > 0 ? jointfit::Role::AddedMass : jointfit::Role::TestBox;
        c.addedMass_g = l.addedMass_g;
        c.boxVolume_L = l.boxVolume_L;
        inputs.append(c);
    }
    // Filled only when every file has been read; after a read error the curves are empty although
    // readings may not be.
    for (const jointfit::CurveInput &c : inputs)
        out.curves.append(c.curve);

    // A copy, since the cone area and DC resistance set here replace whatever the request's
    // options hold.
    jointfit::Options options = request.options;
    options.Sd = impedancerecord::coneArea(request.inputs);
    options.reDc = request.reDc;
    out.fit = jointfit::fit(inputs, options);
    if (!out.fit.ok) {
        out.error = out.fit.error;
        return out;
    }
    // The index is shared: curves were copied from inputs in order, the same order the joint fit
    // was given.
    for (qsizetype k = 0; k < out.curves.size(); ++k)
        out.curveFits.append(impedancefit::fromJoint(out.fit, int(k), out.curves[k]));
    const impedancerecord::Outcome o = impedancerecord::build(out.fit, request.inputs);
    if (!o.ok) {
        out.error = o.error;
        return out;
    }
    out.record = o.record;
    out.ok = true;
    return out;
}

} // namespace impedancejob
