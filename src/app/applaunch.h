#pragma once

class QApplication;

namespace applaunch {

// Everything a start of the window program does once its application object is configured:
// reads the command line, hands the files to a window that already runs for this user (and
// ends), or shows the window with the files opened and runs it. Returns the exit status.
int run(QApplication &app);

} // namespace applaunch
