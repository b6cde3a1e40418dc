#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <unistd.h>

// Programs run as a user without privileges. Root passes every permission check, so a read-only
// file tested as root proves nothing: as root the program runs as "nobody" (through setpriv);
// as any other user it runs as that user, for whom the permission bits already hold.
namespace unprivileged {

struct Result
{
    bool started = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

inline bool isRoot()
{
    return geteuid() == 0;
}

// Why programs cannot be run unprivileged here, or empty when they can.
inline QString unavailable()
{
    if (!isRoot())
        return {};
    if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        return QStringLiteral("running as root and setpriv is not installed: cannot drop to an "
                              "unprivileged user, so the read-only case cannot be tested");
    QProcess probe;
    probe.start(QStringLiteral("setpriv"),
                {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                 QStringLiteral("--clear-groups"), QStringLiteral("true")});
    if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit ||
        probe.exitCode() != 0)
        return QStringLiteral("running as root and setpriv cannot switch to nobody:nogroup here");
    return {};
}

// A folder an unprivileged user may read and write (for its home, its runtime folder and its
// output), inside `parent`, which is opened for it to pass through.
inline QString sharedFolder(const QString &parent, const QString &name)
{
    QFile::setPermissions(parent, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                      QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                      QFile::ExeOther);
    const QString path = parent + QLatin1Char('/') + name;
    QDir().mkpath(path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                    QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                    QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
    return path;
}

// Runs the program unprivileged, with HOME and the runtime folder inside `home` (a folder from
// sharedFolder) and the offscreen platform.
inline Result run(const QString &program, const QStringList &args, const QString &home,
                  const QProcessEnvironment &extra = QProcessEnvironment())
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/xdg-runtime"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const QString &key : extra.keys())
        env.insert(key, extra.value(key));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(home);
    if (isRoot())
        p.start(QStringLiteral("setpriv"),
                QStringList{QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                            QStringLiteral("--clear-groups"), program} +
                    args);
    else
        p.start(program, args);
    Result r;
    r.started = p.waitForStarted(30000);
    if (!r.started)
        return r;
    p.closeWriteChannel();
    p.waitForFinished(120000);
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

} // namespace unprivileged
