#include "engine/linecircuit.h"

#include "engine/boxmodel.h"

LineCircuit::LineCircuit(const BoxModel &) {}

LineResult LineCircuit::solve(double, double) const
{
    return {};
}

LineFigures lineFigures(const BoxModel &)
{
    return {};
}
