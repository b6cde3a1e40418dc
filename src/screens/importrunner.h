#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>

class QDialog;
class QProgressBar;
class QThread;
class QTimer;
class QWidget;

// Runs one long step of an import (reading a file, storing its drivers) on a thread of its own,
// so that the window keeps painting and answering. Once the step has run for a moment a
// window-modal progress dialog with Cancel appears over the window; Cancel asks the step to
// stop at its next report of progress. finished() comes on the GUI thread when the step has
// returned, cancelled or not.
class ImportRunner : public QObject
{
    Q_OBJECT
public:
    // The step reports what is done of how much (in any unit); false tells it to stop.
    using Step = std::function<bool(qint64 done, qint64 total)>;
    using Work = std::function<void(const Step &step)>;

    ImportRunner(const QString &label, QWidget *window);
    // Stops a step that still runs (as Cancel does) and waits for it to return.
    ~ImportRunner() override;

    // Starts the work once; it must not touch widgets or the window's database connection.
    void start(Work work);
    // Whether Cancel was pressed, or the test hook stopped the step.
    bool wasCancelled() const;

    // Called on the step's thread at every report of progress, with the dialog's label, before
    // the step goes on; returning false stops the step there, exactly as Cancel would. Tests
    // use it to cancel at a chosen point. Returns the hook it replaces.
    using StepHook = std::function<bool(const QString &label, qint64 done, qint64 total)>;
    static StepHook setStepHook(StepHook hook);

signals:
    void finished();

private:
    bool report(qint64 done, qint64 total);
    void showProgress();

    QString label;
    QWidget *window = nullptr;
    QThread *thread = nullptr;
    QPointer<QDialog> dialog; // a child of the window, which may go first
    QProgressBar *bar = nullptr;
    QTimer *poll = nullptr;
    std::atomic<bool> cancelled{false};
    // Permille of the step, written by the step's thread, read by the poll.
    std::atomic<int> permille{0};
};
