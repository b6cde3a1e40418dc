#include "app/singleinstance.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>
#include <QtEndian>

#include <unistd.h>

namespace {

// A request: the magic, the length of the body (big-endian 32 bits), then the UTF-8 paths each
// ended by a NUL, which no path contains. The answer is one byte.
constexpr char kMagic[] = "QRVL";
constexpr qsizetype kMagicSize = 4;
constexpr qsizetype kHeaderSize = kMagicSize + 4;
// Paths of a few hundred files; a larger body is not a request of ours.
constexpr quint32 kMaxBody = 1024 * 1024;
constexpr char kAccepted = '\x01';

constexpr int kConnectTimeoutMs = 2000;
// A socket path longer than this does not fit a sockaddr_un on every system.
constexpr qsizetype kMaxSocketPath = 100;

QByteArray encode(const QStringList &paths)
{
    QByteArray body;
    for (const QString &path : paths) {
        body += path.toUtf8();
        body += '\0';
    }
    QByteArray request(kMagic, kMagicSize);
    char length[4];
    qToBigEndian(quint32(body.size()), length);
    request.append(length, 4);
    return request + body;
}

} // namespace

QString SingleInstance::defaultServerName()
{
    // The user id keeps two users apart even where the socket lands in the shared temp folder.
    const QByteArray key =
        QByteArray::number(quint64(::getuid())) + '\n' +
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toUtf8();
    const QString file =
        QStringLiteral("qarvel-") +
        QString::fromLatin1(
            QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(16));
    // The runtime folder belongs to the user alone (mode 0700).
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty()) {
        const QString path = QDir(runtime).filePath(file + QStringLiteral(".socket"));
        if (QFile::encodeName(path).size() <= kMaxSocketPath)
            return path;
    }
    return file;
}

SingleInstance::SingleInstance(const QString &serverName, QObject *parent)
    : QObject(parent)
    , name(serverName)
{}

SingleInstance::~SingleInstance() = default;

SingleInstance::Role SingleInstance::start()
{
    // Two starts at the same moment must not both find nobody and both listen: the look and the
    // listen happen under a lock. A lock left by a crashed start is taken over.
    const QString lockPath = QDir::isAbsolutePath(name)
                                 ? name + QStringLiteral(".lock")
                                 : QDir::temp().filePath(name + QStringLiteral(".lock"));
    QLockFile lock(lockPath);
    const bool locked = lock.tryLock(kConnectTimeoutMs);

    client = new QLocalSocket(this);
    client->connectToServer(name);
    if (client->waitForConnected(kConnectTimeoutMs)) {
        currentRole = Role::Secondary;
        return currentRole;
    }
    delete client;
    client = nullptr;
    // Nobody answers: a socket left behind by a window that crashed is removed.
    currentRole = locked && listen() ? Role::Primary : Role::Alone;
    return currentRole;
}

bool SingleInstance::listen()
{
    QLocalServer::removeServer(name);
    server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(name)) {
        delete server;
        server = nullptr;
        return false;
    }
    connect(server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    return true;
}

bool SingleInstance::handOver(const QStringList &paths, QString *error)
{
    const auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!client || client->state() != QLocalSocket::ConnectedState)
        return fail(QStringLiteral("no running Qarvel window was found"));
    const QByteArray request = encode(paths);
    if (request.size() - kHeaderSize > qsizetype(kMaxBody))
        return fail(QStringLiteral("too many files to hand over at once"));
    client->write(request);
    if (!client->waitForBytesWritten(kAnswerTimeoutMs))
        return fail(QStringLiteral("the running Qarvel window does not take the files: ") +
                    client->errorString());
    while (client->bytesAvailable() < 1) {
        if (!client->waitForReadyRead(kAnswerTimeoutMs))
            return fail(QStringLiteral("the running Qarvel window did not answer"));
    }
    char answer = 0;
    if (!client->getChar(&answer) || answer != kAccepted)
        return fail(QStringLiteral("the running Qarvel window refused the files"));
    client->disconnectFromServer();
    return true;
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket *socket = server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
        readRequest(socket);
    }
}

void SingleInstance::readRequest(QLocalSocket *socket)
{
    if (socket->bytesAvailable() < kHeaderSize)
        return;
    const QByteArray header = socket->peek(kHeaderSize);
    const quint32 length = qFromBigEndian<quint32>(header.constData() + kMagicSize);
    if (!header.startsWith(QByteArray(kMagic, kMagicSize)) || length > kMaxBody) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    if (socket->bytesAvailable() < kHeaderSize + qint64(length))
        return; // the rest is still on its way
    socket->skip(kHeaderSize);
    const QByteArray body = socket->read(length);
    QStringList paths;
    for (const QByteArray &path : body.split('\0')) {
        if (!path.isEmpty())
            paths.append(QString::fromUtf8(path));
    }
    // The sender is answered before the files are opened: opening may ask the user questions.
    socket->putChar(kAccepted);
    socket->flush();
    QTimer::singleShot(0, this, [this, paths] { Q_EMIT filesReceived(paths); });
}
