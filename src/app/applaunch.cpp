/*
 * Turns the command line into either a hand-over to a running instance or a window of its own. The
 * exit status is 2 for bad arguments, 1 for a failed hand-over, 0 for a successful one, otherwise
 * what the event loop returns.
 */
#include "app/applaunch.h"

#include "app/appcommandline.h"
#include "app/mainwindow.h"
#include "app/singleinstance.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

namespace applaunch {

namespace {

void complain(const QString &text)
{
    std::fprintf(stderr, "qarvel: %s\n", qPrintable(text));
}

} // namespace

int run(QApplication &app)
{
    const appcommandline::Arguments args =
        appcommandline::parse(QApplication::arguments().mid(1), QDir::currentPath());
    if (!args.error.isEmpty()) {
        complain(args.error);
        return 2;
    }

    SingleInstance instance(SingleInstance::defaultServerName());
    switch (instance.start()) {
    case SingleInstance::Role::Secondary: {
        QString error;
        if (instance.handOver(args.files, &error))
            return 0;
        complain(error);
        return 1;
    }
    // Not fatal: after the message the start goes on as for Primary.
    case SingleInstance::Role::Alone:
        complain(QStringLiteral("cannot make sure that this is the only Qarvel window; files of "
                                "later starts open in windows of their own"));
        break;
    case SingleInstance::Role::Primary:
        break;
    }

    // Declared after the instance, so destroyed before it: the pointer passed below outlives the
    // window.
    MainWindow window;
    window.acceptHandedFiles(&instance);
    window.show();
    window.openFiles(args.files);
    return app.exec();
}

} // namespace applaunch
