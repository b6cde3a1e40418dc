#include "benchfixtures.h"
#include "startupprobe.h"

#include <QApplication>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

// Benchmarks may build widgets off-screen and open real databases in temporary folders;
// one application object serves them all, and test mode keeps the user's settings untouched.
int main(int argc, char **argv)
{
    // The start-up benchmark runs this program again as a fresh process in probe mode.
    if (argc == 3 && qstrcmp(argv[1], startupprobe::kFlag) == 0)
        startupprobe::run(argc, argv, argv[2]);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchfixtures::teardown();
    benchmark::Shutdown();
    return 0;
}
