#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <csignal>
#include <sys/resource.h>

// Faults that tests inject into the write paths: a disk that fills up, a folder nothing may be
// created in, a folder that vanished.
namespace faults {

// A full disk for this process: while it lives, no file may grow beyond `bytes`; a write past
// the limit fails (EFBIG) instead of raising SIGXFSZ. The real /dev/full cannot stand in here:
// a safe save writes a temporary file beside the target and renames it over the target, so
// with /dev/full as the target the device node itself would be replaced.
class DiskFull
{
public:
    explicit DiskFull(rlim_t bytes = 0)
    {
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous);
        rlimit limited = previous;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~DiskFull()
    {
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }
    DiskFull(const DiskFull &) = delete;
    DiskFull &operator=(const DiskFull &) = delete;

private:
    rlimit previous{};
    void (*previousHandler)(int) = nullptr;
};

inline QByteArray digest(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

inline QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Makes `dir` read-only and tells whether that stops this process from creating files in it
// (it does not for root, which ignores permission bits).
inline bool makeReadOnly(const QString &dir)
{
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner);
    QFile probe(dir + QStringLiteral("/.probe"));
    if (probe.open(QIODevice::WriteOnly)) {
        probe.remove();
        return false;
    }
    return true;
}

inline void makeWritable(const QString &dir)
{
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A folder in which nothing can be created even by root: the process information pseudo file
// system.
inline QString folderNothingCanBeCreatedIn()
{
    return QStringLiteral("/proc");
}

// The files of a folder, to show that a failed save left no temporary file behind.
inline QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace faults
