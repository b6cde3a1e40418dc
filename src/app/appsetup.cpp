#include "app/appsetup.h"

#include "widgets/theme.h"

#include "qarvelversion.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QStyleFactory>

namespace appsetup {

void configure(QApplication &app)
{
    QApplication::setApplicationName(QStringLiteral("Qarvel"));
    // No display name: the platform would append it to every window title, the main window's
    // own "Qarvel – …" included, and show the program's name twice.
    QApplication::setOrganizationName(QStringLiteral("Qarvel"));
    QApplication::setOrganizationDomain(QStringLiteral("qarvel.example"));
    QApplication::setApplicationVersion(QStringLiteral(QARVEL_VERSION));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/Qarvel.ico")));
    // The desktop entry the window belongs to (Wayland finds its icon and name by it).
    QGuiApplication::setDesktopFileName(QStringLiteral("qarvel"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    Theme::instance()->applyToApplication(&app);

    // Used when the system has the family; nothing is loaded by the program.
    QFont font(QStringLiteral("IBM Plex Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(10);
    QApplication::setFont(font);
}

} // namespace appsetup
