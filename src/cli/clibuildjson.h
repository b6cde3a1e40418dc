#pragma once

#include "engine/boxbuild.h"

#include <QJsonObject>

// `build --format json`: a built box as the command line prints it.
namespace cli {

QJsonObject buildJson(const boxbuild::Build &b);

} // namespace cli
