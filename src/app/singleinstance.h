#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

// One window per user and data folder. The first start listens on a local socket; a later
// start finds it, hands over the files it was given and ends, so that two windows never edit
// the same settings, database and recovery files at once.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Role {
        // This process listens: it shows the window and receives other starts' files.
        Primary,
        // Another process listens: hand the files over to it.
        Secondary,
        // Neither: the socket could not be made. The window runs on its own.
        Alone,
    };

    // The longest wait for the running window to answer a hand-over, in milliseconds.
    static constexpr int kAnswerTimeoutMs = 15000;

    // The socket of the user's runtime folder named after the application-data folder, so that
    // a program with data folders of its own (a test) never meets the user's window.
    static QString defaultServerName();

    explicit SingleInstance(const QString &serverName, QObject *parent = nullptr);
    ~SingleInstance() override;

    Role start();
    Role role() const { return currentRole; }
    QString serverName() const { return name; }

    // Secondary: sends the absolute paths (none: only bring the window forward) and waits
    // until the running window has taken them. False with the reason otherwise.
    bool handOver(const QStringList &paths, QString *error);

signals:
    // Primary: another start handed over these paths (possibly none).
    void filesReceived(const QStringList &paths);

private:
    bool listen();
    void onNewConnection();
    void readRequest(QLocalSocket *socket);

    QString name;
    Role currentRole = Role::Alone;
    QLocalServer *server = nullptr;
    QLocalSocket *client = nullptr;
};
