#include <QApplication>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

// Benchmarks may build widgets off-screen and open real databases in temporary folders;
// one application object serves them all, and test mode keeps the user's settings untouched.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
