#include "screens/importrunner.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMutex>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// How long a step runs before its progress dialog appears, and how often the dialog follows
// the step: often enough to look alive, rarely enough to cost nothing.
constexpr int kShowAfterMs = 400;
constexpr int kPollMs = 100;

QMutex hookLock;

ImportRunner::StepHook &stepHook()
{
    static ImportRunner::StepHook hook;
    return hook;
}

} // namespace

ImportRunner::ImportRunner(const QString &label, QWidget *window)
    : QObject(window)
    , label(label)
    , window(window)
{}

ImportRunner::~ImportRunner()
{
    cancelled = true;
    if (thread) {
        thread->wait();
        delete thread;
    }
    delete dialog;
}

ImportRunner::StepHook ImportRunner::setStepHook(StepHook hook)
{
    const QMutexLocker lock(&hookLock);
    StepHook previous = std::move(stepHook());
    stepHook() = std::move(hook);
    return previous;
}

bool ImportRunner::wasCancelled() const
{
    return cancelled;
}

bool ImportRunner::report(qint64 done, qint64 total)
{
    permille = total > 0 ? int(std::clamp<qint64>(done * 1000 / total, 0, 1000)) : 0;
    {
        const QMutexLocker lock(&hookLock);
        if (stepHook() && !stepHook()(label, done, total))
            cancelled = true;
    }
    return !cancelled;
}

void ImportRunner::start(Work work)
{
    if (thread)
        return;
    thread = QThread::create([this, work = std::move(work)] {
        work([this](qint64 done, qint64 total) { return report(done, total); });
    });
    thread->setObjectName(QStringLiteral("import"));
    // Queued to this object's (the GUI) thread: the step has returned when it arrives.
    connect(thread, &QThread::finished, this, [this] {
        if (poll)
            poll->stop();
        if (dialog)
            dialog->hide();
        emit finished();
    });
    QTimer::singleShot(kShowAfterMs, this, &ImportRunner::showProgress);
    thread->start();
}

// A plain dialog rather than QProgressDialog, whose setValue runs the event loop when modal:
// the step's end could then be handled in the middle of an update.
void ImportRunner::showProgress()
{
    if (!thread || thread->isFinished())
        return;
    dialog = new QDialog(window);
    dialog->setObjectName(QStringLiteral("importProgress"));
    dialog->setWindowTitle(tr("Import"));
    dialog->setWindowModality(Qt::WindowModal);
    auto *text = new QLabel(label, dialog);
    text->setTextFormat(Qt::PlainText);
    bar = new QProgressBar(dialog);
    bar->setRange(0, 1000);
    bar->setTextVisible(false);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, dialog);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(text);
    layout->addWidget(bar);
    layout->addWidget(buttons);
    dialog->setMinimumWidth(360);
    // Closing the dialog (Escape, the title bar) is Cancel too; the step decides when it ends.
    connect(dialog, &QDialog::rejected, this, [this, text, buttons] {
        cancelled = true;
        text->setText(tr("Stopping…"));
        buttons->setEnabled(false);
        dialog->show();
    });
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    poll = new QTimer(this);
    connect(poll, &QTimer::timeout, this, [this] { bar->setValue(permille); });
    poll->start(kPollMs);
    bar->setValue(permille);
    dialog->show();
}
