#pragma once

// A lumped box type's name for the rows of data-driven tests.

#include "engine/boxmodel.h"

namespace testnames {

inline const char *typeName(int type)
{
    switch (type) {
    case BoxModel::Sealed:
        return "sealed";
    case BoxModel::Vented:
        return "vented";
    case BoxModel::InfiniteBaffle:
        return "infinite baffle";
    case BoxModel::Bandpass4:
        return "bandpass 4";
    case BoxModel::Bandpass6:
        return "bandpass 6";
    default:
        return "passive radiator";
    }
}

} // namespace testnames
