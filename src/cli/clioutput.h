#pragma once

#include "engine/boxmodel.h"

#include <QByteArray>
#include <QList>

class QCommandLineParser;

// What the commands that export one model share: which model, and where its file goes.
namespace cli {

// The index of the model to export, or -1 after printing why there is none: --model N (0-based,
// any model of the file), otherwise the file's only visible model.
int chooseModel(const QCommandLineParser &parser, const QList<BoxModel> &stored);

// The bytes on stdout or, with -o OUT, written atomically to OUT (refused when OUT is the file
// given as the first argument: the models would be lost). Returns the exit status. With `text`
// set, line ends are the platform's.
int writeOutput(const QCommandLineParser &parser, const QByteArray &bytes, bool text);

} // namespace cli
