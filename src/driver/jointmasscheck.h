#pragma once

#include "driver/jointfit.h"

#include <QList>
#include <QString>

// The model-free check that two or more added masses allow: from each curve's own resonance
// (fitted to that curve alone) the moving mass it implies, Mms = Δm/((fs/fm)² − 1), and the
// mass each curve implies by the others' Mms, with their uncertainties carried from the
// resonances' (taken as independent).
namespace jointmasscheck {

struct Resonance
{
    double hz = 0;
    double sigmaHz = 0; // one standard deviation; NaN when not known
};

struct Mass
{
    QString name;
    double addedMass_g = 0;
    Resonance own;
};

QList<jointfit::MassCheck> check(const Resonance &freeAir, const QList<Mass> &masses);

} // namespace jointmasscheck
