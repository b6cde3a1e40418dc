#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class EnclosureDocument;

// Keeps the unsaved enclosure models safe from a crash or a power cut: a few seconds after a
// change the document's models are written, as a project file, to a recovery file in the
// per-user data folder. Saving (or undoing back to the saved state) and a clean exit remove the
// file, so one that is found at start-up comes from a session that did not end.
class SessionRecovery : public QObject
{
    Q_OBJECT
public:
    // Long enough that a burst of typing is written once, short enough that little is lost.
    static constexpr int kDelayMs = 3000;

    explicit SessionRecovery(EnclosureDocument *doc, QObject *parent = nullptr);
    // A clean exit: the recovery file goes with the session.
    ~SessionRecovery() override;

    // Where the recovery file lives (the per-user data folder).
    static QString filePath();
    // When the file left by an earlier session was written; invalid when there is none.
    static QDateTime pendingSince();
    // The project file the recovered models belonged to (empty for a project never saved), kept
    // beside the recovery file so that a restored session saves where it did before.
    static QString pendingProjectPath();
    // Removes the recovery file and forgets any write still waiting.
    void discard();
    // Writes the recovery file now (the timer's job); false with *error on failure.
    bool writeNow(QString *error = nullptr);
    bool isWritePending() const { return timer.isActive(); }
    // A file this session could not read stays for the user after exit, unless written anew.
    void keepFileOnExit() { keepFile = true; }

private:
    void onDocumentChanged();

    // Null once the document is being destroyed: its undo stack, deleted as its child, still
    // reports a last index change then.
    QPointer<EnclosureDocument> doc;
    QTimer timer;
    bool keepFile = false;
};
