#include "enclosure/sessionrecovery.h"

#include "enclosure/enclosuredocument.h"
#include "engine/boxmodelio.h"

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
        return true;
    }
    keepFile = false;
    const QString path = filePath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        if (error)
            *error = QStringLiteral("Cannot create the folder of the recovery file.");
        return false;
    }
    return boxmodelio::saveTsproj(path, doc->models(), error);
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
