#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qarvel-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.4.0"));
    QTextStream(stdout) << "qarvel-cli 1.4.0\n";
    return 0;
}
