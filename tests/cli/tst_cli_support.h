#pragma once

// Runs the built qarvel-cli as a separate process, the way scripts use it.

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QString>
#include <QStringList>

struct CliRun
{
    bool started = false;
    bool crashed = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;

    QString errText() const { return QString::fromUtf8(err); }
    // One complete line on stderr, as every error path promises.
    bool oneErrorLine() const { return err.endsWith('\n') && err.count('\n') == 1; }
};

// The program sits one folder above the test executables.
inline QString cliPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../qarvel-cli");
}

inline CliRun runCli(const QStringList &args)
{
    CliRun r;
    QProcess p;
    p.start(cliPath(), args);
    r.started = p.waitForStarted(10000);
    if (!r.started)
        return r;
    p.closeWriteChannel();
    p.waitForFinished(60000);
    r.crashed = p.exitStatus() != QProcess::NormalExit;
    r.exitCode = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

inline QString cliFixture(const QString &name)
{
    return QStringLiteral(QARVEL_TEST_DATA "/cli/") + name;
}

inline QString dataFixture(const QString &name)
{
    return QStringLiteral(QARVEL_TEST_DATA "/") + name;
}

// The document, or a null one when stdout is not valid JSON.
inline QJsonDocument outputJson(const CliRun &r)
{
    QJsonParseError e;
    const QJsonDocument doc = QJsonDocument::fromJson(r.out, &e);
    return e.error == QJsonParseError::NoError ? doc : QJsonDocument();
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
