/*
 * Handles the command line in two stages. The first scans the raw arguments for a help or version
 * request and prints the answer; the second turns the remaining ones into absolute file paths or
 * an error. The first has to run before the second, which knows no options and would report --help
 * as unknown. Both stop looking for options at "--".
 */
#include "app/appcommandline.h"

#include "qarvelversion.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <cstring>

namespace appcommandline {

QString usageText()
{
    return QStringLiteral(
        "Usage: qarvel [FILE]...\n"
        "\n"
        "Starts Qarvel, which measures loudspeaker drivers, keeps them in a database and\n"
        "models enclosures for them, and opens each FILE where it belongs:\n"
        "\n"
        "  .tsproj  a project, on the enclosure page (asking first about unsaved models)\n"
        "  .tsbox   a model, added to the enclosure page\n"
        "  .zma     an impedance curve, in the fit of T/S parameters to it\n"
        "  .csv     a driver list, in the import into the driver database\n"
        "\n"
        "When Qarvel already runs for this user, the files open in its window and this start\n"
        "ends.\n"
        "\n"
        "Options:\n"
        "  -h, --help     Show this text.\n"
        "  -v, --version  Show the version.\n"
        "  --             Take every later argument as a file.\n");
}

QString versionText()
{
    return QStringLiteral("qarvel %1\n").arg(QStringLiteral(QARVEL_VERSION));
}

// The first request found wins: "a.zma -v --help" prints the version alone. Other arguments,
// unknown options included, are passed over and left to parse().
std::optional<int> answerInfoRequest(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (std::strcmp(arg, "--") == 0)
            break;
        if (std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0) {
            // The temporary byte array lives until the end of this statement, so the pointer is
            // valid for the whole call.
            std::fputs(usageText().toLocal8Bit().constData(), stdout);
            return 0;
        }
        if (std::strcmp(arg, "-v") == 0 || std::strcmp(arg, "--version") == 0) {
            std::fputs(versionText().toLocal8Bit().constData(), stdout);
            return 0;
        }
    }
    return std::nullopt;
}

// On an error the files gathered so far stay in the result, so callers must look at error first.
Arguments parse(const QStringList &arguments, const QString &workingDir)
{
    Arguments result;
    const QDir base(workingDir);
    bool filesOnly = false;
    for (const QString &arg : arguments) {
        if (!filesOnly && arg == QLatin1String("--")) {
            filesOnly = true;
            continue;
        }
        // A lone "-" is taken as a file name, and after the first "--" so is anything else, even a
        // second "--".
        if (!filesOnly && arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
            result.error = QStringLiteral("unknown option '%1' (see qarvel --help)").arg(arg);
            return result;
        }
        // Cleaning works on the text alone and does not check that the file exists: "x/../a.zma"
        // in /data becomes /data/a.zma. An absolute argument ignores the working directory.
        result.files.append(QDir::cleanPath(base.absoluteFilePath(arg)));
    }
    return result;
}

} // namespace appcommandline
