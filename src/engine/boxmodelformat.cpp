#include "engine/boxmodelio.h"

#include <algorithm>

// Which file format a model needs. A build that reads format 2 ignores keys it does not know,
// so a model whose figures depend on such keys would load there quietly as another box; written
// as format 3 it loads with the "newer format" warning. A feature that adds keys of that kind
// adds its test here.

namespace boxmodelio {

namespace {

// Signal stages after the subsonic high-pass (the high-pass itself is a format 2 key).
bool usesChain(const BoxModel &m)
{
    return !m.chain.isEmpty();
}

// An amplifier with any stated limit.
bool usesAmplifier(const BoxModel &m)
{
    return m.amplifier != Amplifier{};
}

// Two voice coils computed from one coil's values; without them the flags only describe the
// driver, as in format 2.
bool usesCoilValues(const BoxModel &m)
{
    return m.isDVC && (m.ReCoil != 0 || m.LeCoil_mH != 0 || m.BLCoil != 0);
}

// The enclosure kinds after the passive radiator: an open baffle, the lines and horns. A build
// that reads format 2 does not know their type names.
bool usesNewerKind(const BoxModel &m)
{
    return m.encType >= BoxModel::OpenBaffle;
}

// A radiation space other than half space, or the piston's radiation impedance: a build that
// reads format 2 would draw the classic half-space box instead.
bool usesRadiation(const BoxModel &m)
{
    return m.radiationSpace != BoxModel::HalfSpace || m.radiationLoad;
}

} // namespace

int formatVersionFor(const BoxModel &m)
{
    const bool newer = usesChain(m) || usesAmplifier(m) || usesCoilValues(m) || usesNewerKind(m) ||
                       usesRadiation(m);
    return newer ? 3 : kBaseFormatVersion;
}

int formatVersionFor(const QList<BoxModel> &models)
{
    int version = kBaseFormatVersion;
    for (const BoxModel &m : models)
        version = std::max(version, formatVersionFor(m));
    return version;
}

} // namespace boxmodelio
