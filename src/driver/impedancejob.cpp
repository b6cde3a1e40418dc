/*
 * Turns the exported curve texts into a driver record and stops at the first step that fails. The
 * inputs are checked before any parsing, then the free-air curve is fitted, and its Re seeds the
 * second fit when the method needs one. On failure the response keeps the error and whatever
 * curves and fits were stored by then, with ok still false.
 */
#include "driver/impedancejob.h"

namespace impedancejob {

namespace {

QString nameOr(const QString &name, const QString &fallback)
{
    return name.isEmpty() ? fallback : name;
}

// Reads and fits one export; false with *error prefixed by the file's name.
bool readAndFit(const QByteArray &text, const QString &name, double reDc, ImpedanceCurve &curve,
                impedancefit::Result &fit, QString *error)
{
    ImpedanceReadResult read = impedancecurve::parse(text);
    if (!read.ok) {
        *error = name + QStringLiteral(": ") + read.error;
        return false;
    }
    // Stored before the fit, so a curve that parses but cannot be fitted still reaches the caller.
    curve = std::move(read.curve);
    fit = impedancefit::fit(curve, reDc);
    if (!fit.ok) {
        *error = name + QStringLiteral(": ") + fit.error;
        return false;
    }
    return true;
}

} // namespace

Response run(const Request &request)
{
    Response out;
    const impedancerecord::Inputs &in = request.inputs;
    out.error = impedancerecord::checkInputs(in);
    if (!out.error.isEmpty())
        return out;
    if (!readAndFit(request.freeText, nameOr(in.freeName, QStringLiteral("Free-air curve")),
                    request.reDc, out.freeCurve, out.freeFit, &out.error))
        return out;
    const bool second = in.method == impedancerecord::VasMethod::AddedMass ||
                        in.method == impedancerecord::VasMethod::TestBox;
    // The second curve is the same coil at another resonance: its DC resistance is the one just
    // fitted.
    if (second &&
        !readAndFit(request.loadedText, nameOr(in.loadedName, QStringLiteral("Second curve")),
                    out.freeFit.params.Re, out.loadedCurve, out.loadedFit, &out.error))
        return out;
    // Without a second curve loadedFit holds only its defaults, so null is passed in its place.
    const impedancerecord::Outcome o =
        impedancerecord::build(out.freeFit, second ? &out.loadedFit : nullptr, in);
    if (!o.ok) {
        out.error = o.error;
        return out;
    }
    out.record = o.record;
    out.ok = true;
    return out;
}

} // namespace impedancejob
