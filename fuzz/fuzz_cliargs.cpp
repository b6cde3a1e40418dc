// The command line's option parsing: any arguments (NUL-separated) for the commands that only
// read. The names m.tsbox, p.tsproj, r.json, n.txt and l.txt stand for a model, a project, a
// readings file and two REW exports in a temporary folder. Every
// run must end in one of the documented exit statuses. Commands and options that write files
// (db, report, the -o of align and curves) are left out, so that the fuzzer cannot write
// anywhere.

#include "cli/cli.h"
#include "cli/clicommon.h"
#include "fuzzcheck.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace {

using Command = int (*)(const QStringList &);
constexpr Command kCommands[] = {cli::runResults, cli::runCurves, cli::runPort,
                                 cli::runAlign,   cli::runTs,     cli::runCabinFit};

QTemporaryDir &fixtures()
{
    static QTemporaryDir dir;
    return dir;
}

void writeFixture(const QString &name, const QByteArray &bytes)
{
    QFile f(fixtures().filePath(name));
    FUZZ_CHECK(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A short option group holding 'o', or "--o" itself, may name an output file.
bool mayWrite(const QString &arg)
{
    if (arg.startsWith(QLatin1String("--")))
        return arg == QLatin1String("--o") || arg.startsWith(QLatin1String("--o="));
    return arg.startsWith(QLatin1Char('-')) && arg.contains(QLatin1Char('o'));
}

void setUp()
{
    static int argc = 1;
    static char name[] = "fuzz_cliargs";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    writeFixture(
        QStringLiteral("m.tsbox"),
        R"({"type":"tsbox","version":2,"model":{"name":"W","fs":30,"Vas_L":50,"Qts":0.35,)"
        R"("Qes":0.4,"Qms":2.8,"Re":6,"mms_g":40,"BL":9,"Sd_cm2":220,"encType":"vented"}})");
    writeFixture(QStringLiteral("p.tsproj"),
                 R"({"type":"tsproj","version":2,"models":[{"name":"A","fs":30,"Vas_L":50,)"
                 R"("Qts":0.35,"Re":6,"Sd_cm2":220},{"encType":"bandpass4"}]})");
    writeFixture(QStringLiteral("r.json"), R"({"Re":6.1,"fs":31,"Zmax":40,"f1":25,"f2":38})");
    writeFixture(QStringLiteral("n.txt"), "20 80\n40 82\n80 84\n200 85\n");
    writeFixture(QStringLiteral("l.txt"), "20 92\n40 90\n80 86\n200 85\n");
    // The commands print JSON for every run; the fuzzer's own log (on stderr) stays readable.
    if (!std::freopen("/dev/null", "w", stdout))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool ready = (setUp(), true);
    (void)ready;
    if (size == 0)
        return 0;
    const Command run = kCommands[data[0] % std::size(kCommands)];
    QStringList args;
    for (const QByteArray &part :
         QByteArray(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1)).split('\0'))
        args.append(QString::fromUtf8(part));
    static const QStringList names{QStringLiteral("m.tsbox"), QStringLiteral("p.tsproj"),
                                   QStringLiteral("r.json"), QStringLiteral("n.txt"),
                                   QStringLiteral("l.txt")};
    for (QString &arg : args) {
        if (mayWrite(arg))
            return 0;
        if (names.contains(arg))
            arg = fixtures().filePath(arg);
    }
    const int status = run(args);
    FUZZ_CHECK(status == cli::kExitOk || status == cli::kExitError || status == cli::kExitRefused);
    return 0;
}
