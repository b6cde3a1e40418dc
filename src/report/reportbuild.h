#pragma once

#include "engine/boxbuild.h"

#include <QList>
#include <QString>

// The report's box plans: for each model the box it turns into (outer and inner sizes, walls
// and joints, gross beside net volume, the resonances against the driver's band, the cut list
// and the hints; for an open baffle its board and frame, the dipole's figures, the cut list and
// the hints) as rich text, the stock sheets following on pages of their own (sheetpage.h).
namespace reportbuild {

// Each model's build at the speed of sound c (m/s), in the order given (stored models).
QList<boxbuild::Build> builds(const QList<BoxModel> &models, double c);

// The section "Box Plans": one part per model under its label "M<n>", names escaped.
QString sectionHtml(const QList<boxbuild::Build> &builds);

} // namespace reportbuild
