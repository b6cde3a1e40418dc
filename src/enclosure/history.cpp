/*
 * Creates the undo and redo actions over the document's command stack and turns the stored recent
 * paths into labelled entries. The stack itself enables, disables and renames the two actions as
 * commands come and go, so nothing here updates them.
 */
#include "enclosure/history.h"

#include "enclosure/enclosuredocument.h"
#include "enclosure/recentfiles.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QUndoStack>

History::History(EnclosureDocument *doc, QObject *parent)
    : QObject(parent)
    , undo(doc->undoStack()->createUndoAction(this, QStringLiteral("Undo")))
    , redo(doc->undoStack()->createRedoAction(this, QStringLiteral("Redo")))
{
    undo->setObjectName(QStringLiteral("encUndoAction"));
    undo->setShortcuts({QKeySequence(QStringLiteral("Ctrl+Z"))});
    redo->setObjectName(QStringLiteral("encRedoAction"));
    redo->setShortcuts(
        {QKeySequence(QStringLiteral("Ctrl+Shift+Z")), QKeySequence(QStringLiteral("Ctrl+Y"))});
    // Kept apart from the action's text, which the stack extends with the name of the command, as
    // in "Undo Add model".
    undo->setWhatsThis(QStringLiteral("Undo the last change"));
    redo->setWhatsThis(QStringLiteral("Redo the change undone last"));
    for (QAction *action : {undo, redo})
        action->setShortcutContext(Qt::WindowShortcut);
}

QList<History::RecentEntry> History::recentEntries()
{
    QList<RecentEntry> entries;
    for (const QString &path : recentfiles::load()) {
        const QFileInfo info(path);
        // The label is for reading, file name first and native separators; path stays exactly as
        // stored, so it still matches the recent list.
        entries.append({info.fileName() + QStringLiteral("  \u2014  ") +
                            QDir::toNativeSeparators(info.absolutePath()),
                        path});
    }
    return entries;
}
