#pragma once

#include <QString>

namespace jointfit {
struct Result;
}

// The notes of a record fitted from impedance curves: which curves, the range and models
// fitted, the residuals, where Vas came from and the mass check, one line each.
namespace impedancenotes {

// `vasLine` says where Vas came from when no curve brought it (typed, or none); `coneLine`,
// when not empty, what a missing cone size leaves out.
QString notes(const jointfit::Result &fit, const QString &vasLine, const QString &coneLine);

} // namespace impedancenotes
