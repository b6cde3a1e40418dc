#include "screens/finderdialog.h"

#include "screens/finderresultmodel.h"
#include "widgets/numericinputs.h"
#include "widgets/stylerole.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <functional>

namespace {

// How often arriving rows are merged into the table while a run goes on.
constexpr int kFlushIntervalMs = 100;

} // namespace

FinderDialog::FinderDialog(const QList<DriverRecord> &all, const QList<DriverRecord> &listed,
                           QWidget *parent)
    : QDialog(parent)
    , allDrivers(all)
    , listedDrivers(listed)
{
    setObjectName(QStringLiteral("finderDialog"));
    setWindowTitle(tr("Find Drivers"));
    resize(1100, 640);
    watcher = new QFutureWatcher<QList<finder::Candidate>>(this);
    flushTimer = new QTimer(this);
    // Single shot, so the timer runs only while results are waiting; onResultsReady starts it
    // again when needed.
    flushTimer->setSingleShot(true);
    flushTimer->setInterval(kFlushIntervalMs);
    // The widgets must exist before the lines below, which connect the progress bar and read the
    // form through constraints().
    buildUi();
    connectForm();
    connect(watcher, &QFutureWatcherBase::resultsReadyAt, this, &FinderDialog::onResultsReady);
    connect(watcher, &QFutureWatcherBase::finished, this, &FinderDialog::onRunFinished);
    connect(flushTimer, &QTimer::timeout, this, &FinderDialog::flushPending);
    connect(watcher, &QFutureWatcherBase::progressRangeChanged, progress, &QProgressBar::setRange);
    connect(watcher, &QFutureWatcherBase::progressValueChanged, progress, &QProgressBar::setValue);
    resultModel->setConstraints(constraints());
    fitColumnsToHeaders(0, FinderResultModel::ColumnCount - 1);
    updateFormState();
    setRunning(false);
    setStatus(tr("%1 drivers to rank.").arg(allDrivers.size()), "");
}

// The workers hold their own copies of the drivers and constraints; waiting here only keeps a
// run from outliving the window that asked for it.
FinderDialog::~FinderDialog()
{
    watcher->cancel();
    watcher->waitForFinished();
}

finder::Constraints FinderDialog::constraints() const
{
    finder::Constraints c;
    c.types = (sealedBox->isChecked() ? finder::SealedBit : 0u) |
              (ventedBox->isChecked() ? finder::VentedBit : 0u) |
              (bandpassBox->isChecked() ? finder::Bandpass4Bit : 0u);
    c.maxVolumeL = maxVolumeSpin->value();
    if (fixedVolumeBox->isChecked()) {
        c.fixedVolumeL = fixedVolumeSpin->value();
        if (fixedTuningBox->isChecked())
            c.fixedTuningHz = fixedTuningSpin->value();
    }
    c.numDrivers = driversSpin->value();
    c.powerW = powerSpin->value();
    c.goal = finder::Goal(goalCombo->currentData().toInt());
    c.splFreq = splFreqSpin->value();
    c.targetF3 = targetF3Spin->value();
    c.weights = {weightSpins[0]->value(), weightSpins[1]->value(), weightSpins[2]->value(),
                 weightSpins[3]->value()};
    // The chain joins only while it is offered and chosen.
    if (!chainBox->isHidden() && chainBox->isChecked()) {
        c.hpfOrder = driveThrough.hpfOrder;
        c.hpfFreq = driveThrough.hpfFreq;
        c.chain = driveThrough.chain;
        c.amplifier = driveThrough.amplifier;
    }
    return c;
}

void FinderDialog::setSignalChain(const finder::Constraints &drive)
{
    driveThrough = drive;
    const bool any = drive.hpfOrder != BoxModel::HpfOff || !drive.chain.isEmpty() ||
                     !(drive.amplifier == Amplifier());
    chainBox->setHidden(!any);
    resultModel->setConstraints(constraints());
}

void FinderDialog::onFind()
{
    if (running)
        return;
    const finder::Constraints c = constraints();
    if (c.types == 0) {
        setStatus(tr("Choose at least one box type."), "error");
        return;
    }
    const QList<DriverRecord> &drivers =
        offersListed() && listedOnlyBox->isChecked() ? listedDrivers : allDrivers;
    previousRows = resultModel->rows();
    previousConstraints = resultModel->constraints();
    pending.clear();
    resultModel->setRows({}, c);
    cancelled = false;
    batches = 0;
    evaluated = 0;
    setRunning(true);
    setStatus(tr("Ranking %1 drivers…").arg(drivers.size()), "");
    // Each worker sizes one driver from its own copy of the constraints.
    const std::function<QList<finder::Candidate>(const DriverRecord &)> evaluate =
        [c, e = evaluator](const DriverRecord &r) { return e(r, c); };
    watcher->setFuture(QtConcurrent::mapped(drivers, evaluate));
}

// Stops handing out drivers at once. The table goes back to the last complete ranking, so a
// ranking of part of the collection is never shown as if it were the whole answer.
void FinderDialog::onCancel()
{
    if (!running || cancelled)
        return;
    // The flag makes onResultsReady drop results that are still on their way. running stays true
    // until the finished signal, because drivers already being sized cannot be interrupted, and so
    // a new search cannot start too early.
    cancelled = true;
    watcher->cancel();
    flushTimer->stop();
    pending.clear();
    resultModel->setRows(previousRows, previousConstraints);
    progress->setRange(0, 1);
    progress->setValue(0);
    cancelButton->setEnabled(false);
    setStatus(tr("Cancelled; the previous results are shown."), "warn");
}

void FinderDialog::onModelThese()
{
    QList<int> rows;
    for (const QModelIndex &i : resultView->selectionModel()->selectedRows())
        rows << proxy->mapToSource(i).row();
    // Sorted by rank, so the boxes are handed over best first, whatever order the rows were
    // clicked in or the view is sorted by.
    std::sort(rows.begin(), rows.end(),
              [this](int a, int b) { return resultModel->rankOf(a) < resultModel->rankOf(b); });
    requestModels(rows);
}

// Escape and the window's close button end up here as well, so closing the dialog also stops a
// run; when none is going on, onCancel does nothing.
void FinderDialog::reject()
{
    onCancel();
    QDialog::reject();
}

void FinderDialog::onResultsReady(int begin, int end)
{
    if (cancelled)
        return;
    for (int i = begin; i < end; ++i)
        pending.append(watcher->resultAt(i));
    if (mergeEveryRows > 0 && pending.size() >= mergeEveryRows) {
        flushTimer->stop();
        flushPending();
        return;
    }
    if (!flushTimer->isActive())
        flushTimer->start();
}

// Rows reach the table a few times a second, each time merged in linear time, however fast
// the pool reports them.
void FinderDialog::flushPending()
{
    if (pending.isEmpty())
        return;
    resultModel->addRows(std::move(pending));
    pending.clear();
    ++batches;
    fitNamesToContents();
}

// The driver's name and the box are what a user looks for: their columns take the width of
// what they show, sharing what the figures' columns (each as wide as its title) and the
// warning's title leave of the table.
void FinderDialog::fitNamesToContents()
{
    QHeaderView *header = resultView->horizontalHeader();
    const int names[] = {FinderResultModel::Driver, FinderResultModel::Box};
    int others = 0;
    for (int column = 0; column < FinderResultModel::ColumnCount; ++column) {
        if (column != names[0] && column != names[1])
            others += column == FinderResultModel::Warning ? header->sectionSizeHint(column)
                                                           : header->sectionSize(column);
    }
    const int room = std::max(0, resultView->viewport()->width() - others) / 2;
    for (int column : names) {
        const int title = header->sectionSizeHint(column);
        resultView->resizeColumnToContents(column);
        resultView->setColumnWidth(
            column, std::max(title, std::min(resultView->columnWidth(column), room)));
    }
}

void FinderDialog::onRunFinished()
{
    const bool wasCancelled = cancelled;
    flushTimer->stop();
    // The timer may have been stopped with rows still waiting, so the last batch is merged here,
    // before the rows are counted for the status text.
    if (!wasCancelled)
        flushPending();
    evaluated = watcher->future().resultCount();
    setRunning(false);
    if (!wasCancelled) {
        progress->setValue(progress->maximum());
        setStatus(tr("%1 boxes ranked. Double-click a row, or select rows and press "
                     "\"Model these\", to model them on the enclosure page.")
                      .arg(resultModel->rowCount()),
                  "ok");
    }
    // Reset before the signal, with the local copy carrying the outcome, so that a slot may start
    // a new run straight away.
    cancelled = false;
    emit runFinished(wasCancelled);
}

void FinderDialog::onRowActivated(const QModelIndex &index)
{
    if (running || !index.isValid())
        return;
    requestModels({proxy->mapToSource(index).row()});
}

// Shared end of double-click and "Model these". Rows out of range or without a sized box are
// skipped; if none remain, the dialog stays open with a hint.
void FinderDialog::requestModels(const QList<int> &sourceRows)
{
    if (running)
        return;
    QList<BoxModel> models;
    for (int row : sourceRows) {
        if (row >= 0 && row < resultModel->rowCount() && resultModel->at(row).sized)
            models << resultModel->at(row).model;
    }
    if (models.isEmpty()) {
        setStatus(tr("Select rows that have a box to model them."), "warn");
        return;
    }
    emit modelsRequested(models);
    accept();
}

void FinderDialog::setStatus(const QString &text, const char *status)
{
    statusLabel->setText(text);
    stylerole::setStatus(statusLabel, status);
}

// The one place that changes the running flag, so the Find, Cancel and model buttons are updated
// along with it.
void FinderDialog::setRunning(bool on)
{
    running = on;
    findButton->setEnabled(!on);
    cancelButton->setEnabled(on);
    updateModelButton();
}
