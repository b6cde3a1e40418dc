#include "enclosure/sessionrecovery.h"

#include "enclosure/enclosuredocument.h"
#include "engine/boxmodelio.h"
#include "engine/userfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUndoStack>
#include <QUuid>

#include <algorithm>

namespace {

const QString kPrefix = QStringLiteral("enclosure-session");
const QString kSuffix = QStringLiteral(".tsproj");

QString lockPathOf(const QString &file)
{
    return file + QStringLiteral(".lock");
}

// Which project the models belong to is kept in a note beside them.
QString projectNoteOf(const QString &file)
{
    return file + QStringLiteral(".project");
}

QString readProjectNote(const QString &file)
{
    QByteArray bytes;
    if (userfile::readRegularFile(projectNoteOf(file), 64 * 1024, bytes) !=
        userfile::ReadStatus::Ok)
        return QString();
    return QString::fromUtf8(bytes).trimmed();
}

void removeSessionFiles(const QString &file)
{
    QFile::remove(file);
    QFile::remove(projectNoteOf(file));
}

// A lock held for as long as its owner runs, however long that is: only a lock whose process
// is gone counts as stale.
void holdForLife(QLockFile &lock)
{
    lock.setStaleLockTime(0);
}

} // namespace

SessionRecovery::SessionRecovery(EnclosureDocument *doc, QObject *parent)
    : QObject(parent)
    , doc(doc)
    , ownFile(folder() + QLatin1Char('/') + kPrefix + QLatin1Char('-') +
              QUuid::createUuid().toString(QUuid::WithoutBraces) + kSuffix)
    , ownLock(lockPathOf(ownFile))
{
    holdForLife(ownLock);
    // Without the lock (a folder that cannot be written) the file cannot be written either;
    // the first write says so.
    if (QDir().mkpath(folder()))
        ownLock.tryLock(0);
    timer.setSingleShot(true);
    timer.setInterval(kDelayMs);
    connect(&timer, &QTimer::timeout, this, [this] { writeNow(); });
    // Every step, undo and redo moves the stack's index; saving moves its clean state.
    connect(doc->undoStack(), &QUndoStack::indexChanged, this, &SessionRecovery::onDocumentChanged);
    connect(doc, &EnclosureDocument::modifiedChanged, this, &SessionRecovery::onDocumentChanged);
}

SessionRecovery::~SessionRecovery()
{
    discard();
}

QString SessionRecovery::folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QList<SessionRecovery::Orphan> SessionRecovery::claimOrphans()
{
    QList<Orphan> found;
    const QFileInfoList files =
        QDir(folder()).entryInfoList({kPrefix + QLatin1Char('*') + kSuffix}, QDir::Files);
    for (const QFileInfo &info : files) {
        auto lock = std::make_shared<QLockFile>(lockPathOf(info.absoluteFilePath()));
        holdForLife(*lock);
        // A live window holds its own lock; a dead one's lock is stale and taken over.
        if (!lock->tryLock(0))
            continue;
        found.append({info.absoluteFilePath(), info.lastModified(),
                      readProjectNote(info.absoluteFilePath()), lock});
    }
    std::sort(found.begin(), found.end(),
              [](const Orphan &a, const Orphan &b) { return a.since > b.since; });
    return found;
}

void SessionRecovery::removeOrphan(const Orphan &orphan)
{
    removeSessionFiles(orphan.path);
}

void SessionRecovery::discard()
{
    timer.stop();
    removeSessionFiles(ownFile);
}

bool SessionRecovery::writeNow(QString *error)
{
    timer.stop();
    if (!doc) {
        if (error)
            *error = QStringLiteral("The enclosure session is closed.");
        return false;
    }
    if (!doc->isModified()) {
        removeSessionFiles(ownFile);
        setFailing(false, QString());
        return true;
    }
    QString why;
    bool ok = QDir().mkpath(folder());
    if (!ok)
        why = QStringLiteral("Cannot create the folder of the recovery file.");
    else
        ok = boxmodelio::saveTsproj(ownFile, doc->models(), &why);
    if (!ok) {
        setFailing(true, why);
        // Tried again later: a disk that was full may have room by then.
        timer.start();
        if (error)
            *error = why;
        return false;
    }
    // The note is a convenience beside the models: they are safe even when it cannot be written.
    if (doc->projectPath().isEmpty())
        QFile::remove(projectNoteOf(ownFile));
    else
        userfile::writeAtomically(projectNoteOf(ownFile), doc->projectPath().toUtf8());
    setFailing(false, QString());
    return true;
}

void SessionRecovery::setFailing(bool on, const QString &error)
{
    if (on == failing)
        return;
    failing = on;
    if (on)
        emit writeFailed(error);
    else
        emit writeRecovered();
}

void SessionRecovery::onDocumentChanged()
{
    if (!doc)
        return;
    if (!doc->isModified()) {
        // The saved project holds everything: nothing to recover.
        discard();
        setFailing(false, QString());
        return;
    }
    // The first change of a burst starts the clock; later ones ride along, so that steady
    // editing is still written every few seconds.
    if (!timer.isActive())
        timer.start();
}
