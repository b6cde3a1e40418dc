#include "enclosure/sessionrecovery.h"

#include "enclosure/enclosuredocument.h"
#include "engine/boxmodelio.h"
#include "engine/userfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUndoStack>

SessionRecovery::SessionRecovery(EnclosureDocument *doc, QObject *parent)
    : QObject(parent)
    , doc(doc)
{
    timer.setSingleShot(true);
    timer.setInterval(kDelayMs);
    connect(&timer, &QTimer::timeout, this, [this] { writeNow(); });
    // Every step, undo and redo moves the stack's index; saving moves its clean state.
    connect(doc->undoStack(), &QUndoStack::indexChanged, this, &SessionRecovery::onDocumentChanged);
    connect(doc, &EnclosureDocument::modifiedChanged, this, &SessionRecovery::onDocumentChanged);
}

SessionRecovery::~SessionRecovery()
{
    if (!keepFile)
        discard();
}

QString SessionRecovery::filePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/enclosure-session.tsproj");
}

namespace {

QString projectNotePath()
{
    return SessionRecovery::filePath() + QStringLiteral(".project");
}

} // namespace

QString SessionRecovery::pendingProjectPath()
{
    QByteArray bytes;
    if (userfile::readRegularFile(projectNotePath(), 64 * 1024, bytes) != userfile::ReadStatus::Ok)
        return QString();
    return QString::fromUtf8(bytes).trimmed();
}

QDateTime SessionRecovery::pendingSince()
{
    const QFileInfo info(filePath());
    return info.isFile() ? info.lastModified() : QDateTime();
}

void SessionRecovery::discard()
{
    timer.stop();
    keepFile = false;
    QFile::remove(filePath());
    QFile::remove(projectNotePath());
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
        QFile::remove(filePath());
        QFile::remove(projectNotePath());
        return true;
    }
    keepFile = false;
    const QString path = filePath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        if (error)
            *error = QStringLiteral("Cannot create the folder of the recovery file.");
        return false;
    }
    if (!boxmodelio::saveTsproj(path, doc->models(), error))
        return false;
    // Which project the models belong to is a convenience beside them: the models are safe
    // even when this note cannot be written.
    if (doc->projectPath().isEmpty())
        QFile::remove(projectNotePath());
    else
        userfile::writeAtomically(projectNotePath(), doc->projectPath().toUtf8());
    return true;
}

void SessionRecovery::onDocumentChanged()
{
    if (!doc)
        return;
    if (!doc->isModified()) {
        // The saved project holds everything: nothing to recover.
        discard();
        return;
    }
    // The first change of a burst starts the clock; later ones ride along, so that steady
    // editing is still written every few seconds.
    if (!timer.isActive())
        timer.start();
}
