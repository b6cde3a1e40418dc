#pragma once

#include <QList>
#include <QObject>
#include <QString>

class EnclosureDocument;
class QAction;

// The page's history: Undo and Redo over the document's undo stack, their texts naming the step
// ("Undo Remove model") and their keys, and the entries of the menu of the files opened or saved
// last.
class History : public QObject
{
    Q_OBJECT
public:
    explicit History(EnclosureDocument *doc, QObject *parent = nullptr);

    // Ctrl+Z; Ctrl+Shift+Z and Ctrl+Y. Active anywhere in the window that shows them.
    QAction *undoAction() const { return undo; }
    QAction *redoAction() const { return redo; }

    struct RecentEntry
    {
        QString text; // the file name first, then its folder, which tells two of one name apart
        QString path;
    };
    // Newest first.
    static QList<RecentEntry> recentEntries();

private:
    QAction *undo;
    QAction *redo;
};
