/*
 * Configures the application before creating the main window, then runs the event loop.
 */
#include "app/appsetup.h"
#include "app/mainwindow.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    appsetup::configure(app);
    MainWindow window;
    window.show();
    return app.exec();
}
