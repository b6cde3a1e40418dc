#pragma once

#include "engine/boxmodel.h"
#include "engine/curveexport.h"

#include <QList>

class QCommandLineParser;

// `curves --format frd|zma`: one model's response or impedance as a crossover tool reads it.
namespace cli {

struct ExportRequest
{
    curveexport::Kind kind = curveexport::Kind::Frd;
    double power = 1; // W, per driver unless perDriver is false
    bool perDriver = true;
    bool onBaffle = false; // the response of the box standing free on its baffle
};

// Picks the model (--model N among the file's models, or the one visible model), writes its
// curve to stdout or, with -o, atomically to the file, and returns the exit status.
int exportCurve(const QCommandLineParser &parser, const QList<BoxModel> &stored,
                const ExportRequest &request);

} // namespace cli
