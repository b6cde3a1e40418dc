#include "startupprobe.h"

#include "app/appsetup.h"
#include "app/mainwindow.h"

#include <QApplication>
#include <QEvent>
#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>

namespace startupprobe {

namespace {

// Notices the first paint of the window.
class FirstPaint : public QObject
{
public:
    bool seen = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            seen = true;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void run(int argc, char **argv, const char *databasePath)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);

    // The program's own set-up, shared with its main().
    appsetup::configure(app);

    MainWindow window(QString::fromLocal8Bit(databasePath));
    FirstPaint painted;
    window.installEventFilter(&painted);
    window.show();
    while (!painted.seen)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The parent stops its clock at this line; tearing the window down is not start-up. The
    // process's own CPU time tells the work apart from waiting on a busy machine.
    rusage self{};
    getrusage(RUSAGE_SELF, &self);
    const double cpu = double(self.ru_utime.tv_sec + self.ru_stime.tv_sec) +
                       double(self.ru_utime.tv_usec + self.ru_stime.tv_usec) * 1e-6;
    std::printf("painted %.6f\n", cpu);
    std::fflush(stdout);
    std::_Exit(0);
}

} // namespace startupprobe
