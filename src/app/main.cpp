#include "app/appcommandline.h"
#include "app/applaunch.h"
#include "app/appsetup.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // Answered before the window system is opened, so that they work without a display.
    if (const std::optional<int> status = appcommandline::answerInfoRequest(argc, argv))
        return *status;
    QApplication app(argc, argv);
    appsetup::configure(app);
    return applaunch::run(app);
}
