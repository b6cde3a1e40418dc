#include "cli/cli.h"
#include "cli/clicommon.h"

#include "qarvelversion.h"

#include <QApplication>
#include <QCoreApplication>

#include <memory>

namespace {

using Command = int (*)(const QStringList &);

struct NamedCommand
{
    const char *name;
    Command run;
};

constexpr NamedCommand kCommands[] = {
    {"results", cli::runResults},
    {"curves", cli::runCurves},
    {"port", cli::runPort},
    {"align", cli::runAlign},
    {"ts", cli::runTs},
    {"cabin-fit", cli::runCabinFit},
    {"db", cli::runDb},
    {"report", cli::runReport},
    {"zfit", cli::runZfit},
    {"find", cli::runFind},
    {"chain", cli::runChain},
    {"build", cli::runBuild},
    {"zmeasure", cli::runZmeasure},
};

bool wantsHelp(const QStringList &args)
{
    return args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"));
}

QtMessageHandler defaultHandler = nullptr;

// The platform's notes (runtime folder, fonts, window hints) are not the command's output:
// stderr carries only the command's own message line. A failure that matters (a file that
// cannot be written) is reported by the command itself.
void quietHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg)
        defaultHandler(type, context, message);
}

// The report paints plot widgets and lays out rich text, which needs a GUI application; it never
// shows a window, so it runs on the offscreen platform and needs no display.
std::unique_ptr<QCoreApplication> makeApplication(int &argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], "report") == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        defaultHandler = qInstallMessageHandler(quietHandler);
        return std::make_unique<QApplication>(argc, argv);
    }
    // The audio service's notes (no server, a device's buffer sizes) are not the command's
    // output either: a live measurement reports its own failure in one line.
    if (argc > 1 && qstrcmp(argv[1], "zmeasure") == 0)
        defaultHandler = qInstallMessageHandler(quietHandler);
    return std::make_unique<QCoreApplication>(argc, argv);
}

} // namespace

int main(int argc, char **argv)
{
    const std::unique_ptr<QCoreApplication> app = makeApplication(argc, argv);
    // The application's names, so that the default database and the settings (the theme) are
    // the ones the window uses.
    QCoreApplication::setOrganizationName(QStringLiteral("Qarvel"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("qarvel.example"));
    QCoreApplication::setApplicationName(QStringLiteral("Qarvel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QARVEL_VERSION));

    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty())
        return cli::fail(QString(), QStringLiteral("missing command (see qarvel-cli --help)"));
    if (wantsHelp(args)) {
        cli::printText(cli::usageText());
        return cli::kExitOk;
    }
    if (args.first() == QLatin1String("--version") || args.first() == QLatin1String("-v")) {
        cli::printText(
            QStringLiteral("qarvel-cli %1\n").arg(QCoreApplication::applicationVersion()));
        return cli::kExitOk;
    }
    for (const NamedCommand &c : kCommands) {
        if (args.first() == QLatin1String(c.name))
            return c.run(args.mid(1));
    }
    return cli::fail(
        QString(),
        QStringLiteral("unknown command '%1' (see qarvel-cli --help)").arg(args.first()));
}
