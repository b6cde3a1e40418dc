#pragma once

class QApplication;

namespace appsetup {

// Everything the program sets on its new application object before the first window: the
// names its settings and data folders are found under, the version, the window icon, the
// Fusion style with the theme's style sheet, and the font.
void configure(QApplication &app);

} // namespace appsetup
