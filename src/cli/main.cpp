#include "cli/cli.h"
#include "cli/clicommon.h"

#include <QCoreApplication>

namespace {

using Command = int (*)(const QStringList &);

struct NamedCommand
{
    const char *name;
    Command run;
};

constexpr NamedCommand kCommands[] = {
    {"results", cli::runResults}, {"curves", cli::runCurves}, {"port", cli::runPort},
    {"align", cli::runAlign},     {"ts", cli::runTs},         {"cabin-fit", cli::runCabinFit},
    {"db", cli::runDb},
};

bool wantsHelp(const QStringList &args)
{
    return args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The application's names, so that the default database and the settings (the theme) are
    // the ones the window uses.
    QCoreApplication::setOrganizationName(QStringLiteral("Qarvel"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("qarvel.example"));
    QCoreApplication::setApplicationName(QStringLiteral("Qarvel"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.4.0"));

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
