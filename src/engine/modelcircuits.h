#pragma once

#include "engine/bandpass.h"
#include "engine/boxmodel.h"
#include "engine/linecircuit.h"
#include "engine/openbaffle.h"
#include "engine/ported.h"

#include <optional>

// The circuit of a vented, bandpass, line or horn model (or an open baffle's dipole), formed once
// for the many solves of a curve or of a power search; nothing for the other types (their closed
// forms, and the passive radiator's linear solve, have nothing to prepare).
struct ModelCircuits
{
    std::optional<pp::PortedCircuit> ported;
    std::optional<pp::BandpassCircuit> bandpass;
    // An open baffle's dipole: what its free-air cone's level is heard through.
    openbaffle::Dipole dipole;
    std::optional<LineCircuit> line;

    explicit ModelCircuits(const BoxModel &m)
    {
        if (m.encType == BoxModel::Vented)
            ported.emplace(m);
        else if (m.encType == BoxModel::Bandpass4 || m.encType == BoxModel::Bandpass6)
            bandpass.emplace(m);
        else if (m.encType == BoxModel::OpenBaffle)
            dipole = openbaffle::forModel(m);
        else if (isLineType(m.encType))
            line.emplace(m);
    }
};
