#pragma once

// The child side of the fresh-process start-up benchmark: the program's own start-up (application
// names, style, theme, font, main window on the given database), shown, and ended as soon as the
// window has been painted once: it then prints "painted" and its CPU time in seconds, and ends
// the process at once.
namespace startupprobe {

inline constexpr char kFlag[] = "--startup-probe";

[[noreturn]] void run(int argc, char **argv, const char *databasePath);

} // namespace startupprobe
