#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The window program's command line: files to open, --help and --version.
namespace appcommandline {

struct Arguments
{
    // Absolute paths, in the order given.
    QStringList files;
    // Set when the command line cannot be used; the program then says it and ends.
    QString error;
};

// The text of --help, which the manual page is made from.
QString usageText();
QString versionText();

// --help and --version, answered from the raw command line before any window system is
// needed: the exit status, or nothing when neither was asked.
std::optional<int> answerInfoRequest(int argc, char **argv);

// The arguments after the program's name, with the window system's own options already taken
// out. Relative paths are made absolute against `workingDir`, so that a running window can open
// the files of another start.
Arguments parse(const QStringList &arguments, const QString &workingDir);

} // namespace appcommandline
