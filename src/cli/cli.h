#pragma once

#include <QStringList>

// Subcommands of the command line. Each takes the arguments that follow the subcommand name,
// writes its result to stdout and any message to stderr, and returns the process exit status.
namespace cli {

int runResults(const QStringList &args);
int runCurves(const QStringList &args);
int runPort(const QStringList &args);
int runAlign(const QStringList &args);
int runTs(const QStringList &args);
int runCabinFit(const QStringList &args);
int runZfit(const QStringList &args);
int runDb(const QStringList &args);
int runReport(const QStringList &args);
int runFind(const QStringList &args);
int runChain(const QStringList &args);
int runBuild(const QStringList &args);
int runZmeasure(const QStringList &args);

// The usage text printed by --help.
QString usageText();

} // namespace cli
