#pragma once

#include <QJsonObject>

namespace impedancefit {
struct Result;
}
namespace jointfit {
struct Result;
}

// The JSON of an impedance fit: one curve's model, and the joint fit's values, models, curves
// and checks. Values are in SI units (ohm, Hz, T·m, kg, m/N, kg/s, m³, H), as in the record.
namespace cli {

QJsonObject curveFitJson(const impedancefit::Result &fit);
// "params", "models", "range", "curves", "candidates" and "massCheck" of the joint fit.
QJsonObject jointJson(const jointfit::Result &fit);

} // namespace cli
