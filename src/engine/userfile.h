#pragma once

#include <QByteArray>
#include <QString>

// Reading and writing the files a user picks: models, projects, CSV exports, PDF reports and
// measurement exports. Every save of the program goes through writeAtomically and every whole-
// file read through readRegularFile, so the checks below hold for all of them.
namespace userfile {

// Bounds on what is read: far beyond any real file of the kind, small enough that a wrong pick
// (a disk image, a device) fails at once instead of exhausting memory.
inline constexpr qint64 kMaxModelFileBytes = 64LL * 1024 * 1024;       // .tsbox, .tsproj
inline constexpr qint64 kMaxCsvFileBytes = 256LL * 1024 * 1024;        // driver CSV, CLI inputs
inline constexpr qint64 kMaxMeasurementFileBytes = 64LL * 1024 * 1024; // REW text exports

// Why the path cannot be saved to, or an empty string when it can: a target that exists must
// be a regular file after following symbolic links. A FIFO, a device node or a folder would be
// replaced by a regular file (the save writes beside the target and renames over it).
QString saveTargetProblem(const QString &path);

// Writes the bytes to a temporary file beside the target and renames it over the target only
// when every byte was written and flushed, so a full disk, a crash or a refused target leaves
// any existing file exactly as it was. With `text` set, line ends are the platform's. False
// with *error (when given) set to a sentence for the user.
bool writeAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr,
                     bool text = false);

enum class ReadStatus { Ok, CannotOpen, NotRegular, TooLarge };

// Reads a whole regular file (after following symbolic links) of at most maxBytes. A device, a
// FIFO, a folder or a larger file is refused without reading it. Anything but Ok comes with
// *error (when given) set: "Cannot open file." with the system's reason in parentheses, or the
// refusal.
ReadStatus readRegularFile(const QString &path, qint64 maxBytes, QByteArray &bytes,
                           QString *error = nullptr);

// "64 MB" for a byte count, as the refusals above word it.
QString sizeText(qint64 bytes);

} // namespace userfile
