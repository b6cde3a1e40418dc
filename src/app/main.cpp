#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Qarvel"));
    QApplication::setApplicationDisplayName(QStringLiteral("Qarvel – T/S Parameter Manager"));
    QApplication::setOrganizationName(QStringLiteral("Qarvel"));
    QApplication::setApplicationVersion(QStringLiteral("1.4.0"));
    QMainWindow window;
    window.show();
    return app.exec();
}
