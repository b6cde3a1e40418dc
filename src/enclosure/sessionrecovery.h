#pragma once

#include <QDateTime>
#include <QList>
#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>

class EnclosureDocument;

// Keeps the unsaved enclosure models safe from a crash or a power cut: a few seconds after a
// change the document's models are written, as a project file, to this window's own recovery
// file in the per-user data folder. Saving (or undoing back to the saved state) and a clean exit
// remove the file.
//
// Each running window has a file of its own, held by a lock file for as long as the window
// runs, so that two windows on one data folder never write, offer or delete each other's
// session. A file whose lock can be taken belongs to a window that is gone (the lock names a
// process that no longer runs): that session did not end, and it is offered for restoring.
class SessionRecovery : public QObject
{
    Q_OBJECT
public:
    // Long enough that a burst of typing is written once, short enough that little is lost.
    static constexpr int kDelayMs = 3000;

    explicit SessionRecovery(EnclosureDocument *doc, QObject *parent = nullptr);
    // A clean exit: the recovery file goes with the session.
    ~SessionRecovery() override;

    // The folder of every window's recovery file.
    static QString folder();
    // This window's recovery file.
    QString filePath() const { return ownFile; }

    // A session left by a window that did not end, claimed for this window (its lock is held,
    // so that no other window offers it at the same time).
    struct Orphan
    {
        QString path;        // the recovery file
        QDateTime since;     // when it was last written
        QString projectPath; // the project file the models belonged to; empty if never saved
        std::shared_ptr<QLockFile> lock;
    };
    // Every such session, newest first.
    static QList<Orphan> claimOrphans();
    // Removes a claimed session's files once it was restored or given up.
    static void removeOrphan(const Orphan &orphan);

    // Removes this window's recovery file and forgets any write still waiting.
    void discard();
    // Writes the recovery file now (the timer's job); false with *error on failure.
    bool writeNow(QString *error = nullptr);
    bool isWritePending() const { return timer.isActive(); }
    // Whether the last write failed: the unsaved models are not protected until one succeeds.
    bool isFailing() const { return failing; }

signals:
    // The recovery file could not be written (a full disk, a read-only folder); the write is
    // tried again a few seconds later. Emitted once until a write succeeds again.
    void writeFailed(const QString &error);
    // A write succeeded after failing.
    void writeRecovered();

private:
    void onDocumentChanged();
    void setFailing(bool on, const QString &error);

    // Null once the document is being destroyed: its undo stack, deleted as its child, still
    // reports a last index change then.
    QPointer<EnclosureDocument> doc;
    QTimer timer;
    QString ownFile;
    QLockFile ownLock;
    bool failing = false;
};
