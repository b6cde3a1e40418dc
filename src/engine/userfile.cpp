#include "engine/userfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace userfile {

namespace {

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

QString nativeName(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

QString sizeText(qint64 bytes)
{
    return QStringLiteral("%1 MB").arg(bytes / (1024 * 1024));
}

QString saveTargetProblem(const QString &path)
{
    // QFileInfo follows symbolic links: a link to a regular file stays a valid target (the save
    // then replaces the file it points to), a dangling link is a new file.
    const QFileInfo fi(path);
    if (!fi.exists() || fi.isFile())
        return {};
    if (fi.isDir())
        return QStringLiteral("%1 is a folder, not a file.").arg(nativeName(path));
    return QStringLiteral("%1 is not a regular file (a device, pipe or socket); choose another "
                          "name.")
        .arg(nativeName(path));
}

bool writeAtomically(const QString &path, const QByteArray &bytes, QString *error, bool text)
{
    if (const QString problem = saveTargetProblem(path); !problem.isEmpty()) {
        setError(error, problem);
        return false;
    }
    QSaveFile file(path);
    const QIODevice::OpenMode mode =
        text ? QIODevice::WriteOnly | QIODevice::Text : QIODevice::WriteOnly;
    if (!file.open(mode)) {
        setError(error, QStringLiteral("Cannot open file for writing."));
        return false;
    }
    // A short write (disk full, file-size limit) is only seen in write's count, and commit()
    // does not notice a failed last flush: both are checked before the rename.
    if (file.write(bytes) != bytes.size() || !file.flush() || !file.commit()) {
        setError(error, QStringLiteral("Cannot write file: %1").arg(file.errorString()));
        file.cancelWriting();
        return false;
    }
    return true;
}

ReadStatus readRegularFile(const QString &path, qint64 maxBytes, QByteArray &bytes, QString *error)
{
    bytes.clear();
    const QFileInfo fi(path);
    const auto cannotOpen = [error](const QString &reason) {
        setError(error, QStringLiteral("Cannot open file. (%1)").arg(reason));
        return ReadStatus::CannotOpen;
    };
    if (!fi.exists())
        return cannotOpen(QStringLiteral("No such file or directory"));
    if (fi.isDir()) {
        setError(error, QStringLiteral("Cannot open file. (Is a directory)"));
        return ReadStatus::NotRegular;
    }
    // A device or a FIFO has no end (/dev/zero) or blocks (a pipe nobody writes to).
    if (!fi.isFile()) {
        setError(error, QStringLiteral("Cannot open file. (Not a regular file: a device, pipe "
                                       "or socket)"));
        return ReadStatus::NotRegular;
    }
    const auto tooLarge = [error, maxBytes] {
        setError(error, QStringLiteral("File too large (over %1).").arg(sizeText(maxBytes)));
        return ReadStatus::TooLarge;
    };
    if (fi.size() > maxBytes)
        return tooLarge();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return cannotOpen(file.errorString());
    // Read what the file holds, not the bound: read(n) reserves n bytes at once. The file may
    // have grown since it was measured, so reading goes on in steps, never past the bound.
    bytes = file.read(std::min(fi.size(), maxBytes) + 1);
    while (bytes.size() <= maxBytes && !file.atEnd()) {
        const QByteArray more = file.read(std::min<qint64>(1 << 20, maxBytes + 1 - bytes.size()));
        if (more.isEmpty())
            break;
        bytes += more;
    }
    if (bytes.size() > maxBytes) {
        bytes.clear();
        return tooLarge();
    }
    if (file.error() != QFileDevice::NoError) {
        bytes.clear();
        return cannotOpen(file.errorString());
    }
    return ReadStatus::Ok;
}

} // namespace userfile
