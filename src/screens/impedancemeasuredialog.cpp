/*
 * Builds the measurement dialog and joins its setup, calibration and result views to a run object,
 * which measures, and a files object, which works on the curves. Requests go from the views to
 * these two; progress, status and results come back as signals and are shown. Both objects read
 * the controls through a currentSetup callback, so no second copy of the settings is kept here.
 * All edits meet in onSetupChanged, and all changes of state in updateButtons. Construction must
 * keep its order: run and files, views, connections, then the stored settings.
 */
#include "screens/impedancemeasuredialog.h"

#include "audio/devicewatch.h"
#include "audio/jigrecorder.h"
#include "screens/impedancefitdialog.h"
#include "screens/impedancemeasurefiles.h"
#include "screens/impedanceresultview.h"
#include "screens/jigcalibrationview.h"
#include "screens/jigdiagram.h"
#include "screens/jigsettings.h"
#include "screens/jigsetupview.h"
#include "screens/levelmeter.h"
#include "screens/zmeasurewidgets.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

ImpedanceMeasureDialog::ImpedanceMeasureDialog(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Measure impedance"));
    setObjectName(QStringLiteral("impedanceMeasureDialog"));
    // currentSetup reads the setup and calibration views, so the callback may be used only after
    // buildUi has made them.
    runs = new ImpedanceMeasureRun(this, [this] { return currentSetup(); });
    files = new ImpedanceMeasureFiles(this, runs, [this] { return currentSetup(); });
    buildUi();
    connectViews();
    connectRun();
    auto *watch = new DeviceWatch(this);
    connect(watch, &DeviceWatch::changed, setupView, &JigSetupView::fillDevices);

    // Filling the controls can report changes one at a time. The flag makes onSetupChanged ignore
    // them, so a half-filled setup is never saved over the stored one.
    syncing = true;
    setupView->fillDevices();
    const jigsettings::Setup stored = jigsettings::load();
    calView->setCheckOhm(stored.checkOhm);
    setupView->applySetup(stored);
    syncing = false;
    // Does once, with every control filled, what the flag held back: saves, loads the calibration
    // and sets the buttons.
    onSetupChanged();
    runs->show(FreeAir);
    resize(1240, 820);
}

ImpedanceMeasureDialog::~ImpedanceMeasureDialog() = default;

LevelMeter *ImpedanceMeasureDialog::meters() const
{
    return setupView->meters();
}

ImpedancePreviewPlot *ImpedanceMeasureDialog::preview() const
{
    return resultView->plot();
}

QString ImpedanceMeasureDialog::statusText() const
{
    return status->text();
}

void ImpedanceMeasureDialog::buildUi()
{
    // The settings scroll on a small screen rather than squeezing their notes.
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // With no sideways scrolling, the minimum width set below has to hold the settings.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *settings = new QWidget(scroll);
    auto *left = new QVBoxLayout(settings);
    left->setContentsMargins(0, 0, 6, 0);
    setupView = new JigSetupView(settings);
    calView = new JigCalibrationView(settings);
    left->addWidget(setupView);
    left->addWidget(calView);
    // Takes up spare height, so the two views stay together at the top.
    left->addStretch(1);
    scroll->setWidget(settings);
    scroll->setMinimumWidth(470);

    auto *runRow = new QHBoxLayout;
    startButton = zmwidgets::mkButton(QStringLiteral("Start"), QStringLiteral("zmStart"), this);
    // Enter starts a measurement unless another button has the focus.
    startButton->setDefault(true);
    cancelButton = zmwidgets::mkButton(QStringLiteral("Cancel"), QStringLiteral("zmCancel"), this);
    progress = new QProgressBar(this);
    progress->setObjectName(QStringLiteral("zmProgress"));
    // Thousandths. The run's progress signal goes straight into setValue, so it has to use this
    // scale.
    progress->setRange(0, 1000);
    progress->setTextVisible(false);
    closeButton = zmwidgets::mkButton(QStringLiteral("Close"), QStringLiteral("zmClose"), this);
    runRow->addWidget(startButton);
    runRow->addWidget(cancelButton);
    runRow->addWidget(progress, 1);
    runRow->addWidget(closeButton);
    status = zmwidgets::mkNote(QStringLiteral("zmStatus"), this);

    resultView = new ImpedanceResultView(this);
    auto *columns = new QHBoxLayout;
    columns->addWidget(scroll);
    columns->addWidget(resultView, 1);
    auto *outer = new QVBoxLayout(this);
    // The columns take all extra height; the status line and the buttons keep their own.
    outer->addLayout(columns, 1);
    outer->addWidget(status);
    outer->addLayout(runRow);
}

// The views ask, the run does.
void ImpedanceMeasureDialog::connectViews()
{
    connect(setupView, &JigSetupView::changed, this, &ImpedanceMeasureDialog::onSetupChanged);
    // The check resistor sits in the calibration view but is saved as part of the setup, so it
    // takes the same path as the other edits.
    connect(calView, &JigCalibrationView::checkOhmChanged, this,
            &ImpedanceMeasureDialog::onSetupChanged);
    // Switching on does nothing while a run is active. Switching off cancels only the monitor, so
    // a button released during a sweep cannot stop that sweep.
    connect(setupView, &JigSetupView::monitorToggled, this, [this](bool on) {
        if (on && running() == RunKind::None)
            runs->start(RunKind::Monitor);
        else if (!on && running() == RunKind::Monitor)
            runs->cancel();
    });
    connect(startButton, &QPushButton::clicked, this, [this] { runs->start(RunKind::Measure); });
    connect(cancelButton, &QPushButton::clicked, runs, &ImpedanceMeasureRun::cancel);
    // Goes through this class's reject, so that a sweep in progress is cancelled before the dialog
    // closes.
    connect(closeButton, &QPushButton::clicked, this, &ImpedanceMeasureDialog::reject);
    connect(calView, &JigCalibrationView::loopbackRequested, this,
            [this] { runs->start(RunKind::Loopback); });
    connect(calView, &JigCalibrationView::referenceRequested, this,
            [this] { runs->start(RunKind::Reference); });
    connect(calView, &JigCalibrationView::checkRequested, this,
            [this] { runs->start(RunKind::Check); });
    connect(resultView, &ImpedanceResultView::saveZmaRequested, files,
            &ImpedanceMeasureFiles::saveZma);
    connect(resultView, &ImpedanceResultView::saveWavRequested, files,
            &ImpedanceMeasureFiles::saveWav);
    connect(resultView, &ImpedanceResultView::analyseRequested, files,
            &ImpedanceMeasureFiles::analyseRecording);
    connect(resultView, &ImpedanceResultView::secondCurveRequested, files,
            &ImpedanceMeasureFiles::measureSecond);
    connect(resultView, &ImpedanceResultView::openFitRequested, files,
            &ImpedanceMeasureFiles::openInFit);
}

// The run and the files tell what they did; the views show it.
void ImpedanceMeasureDialog::connectRun()
{
    // Levels pass from the recorder directly to the meters, without a stop in the run object.
    connect(runs->recorder(), &JigRecorder::levelsChanged, setupView->meters(),
            &LevelMeter::setLevels);
    // Clears what the last run left on the meters and the bar before new values arrive.
    connect(runs, &ImpedanceMeasureRun::starting, this, [this] {
        setupView->meters()->reset();
        progress->setValue(0);
    });
    connect(runs, &ImpedanceMeasureRun::progressChanged, progress, &QProgressBar::setValue);
    connect(runs, &ImpedanceMeasureRun::stateChanged, this, &ImpedanceMeasureDialog::updateButtons);
    connect(runs, &ImpedanceMeasureRun::statusChanged, this, &ImpedanceMeasureDialog::setStatus);
    // The view gets every slot's take together with the slot to show, so it can draw the curves
    // side by side.
    connect(runs, &ImpedanceMeasureRun::resultChanged, this,
            [this] { resultView->showResult(runs->takes(), runs->shownSlot()); });
    connect(runs, &ImpedanceMeasureRun::calibrationStored, this,
            [this] { calView->showCalibration(setupView->oneChannel(), runs->calibration()); });
    connect(runs, &ImpedanceMeasureRun::monitorStopped, setupView, &JigSetupView::stopMonitor);
    connect(runs, &ImpedanceMeasureRun::runFinished, this, &ImpedanceMeasureDialog::runFinished);
    // Calls the base class on purpose: the override would ask the run about cancelling again.
    connect(runs, &ImpedanceMeasureRun::closeRequested, this, [this] { QDialog::reject(); });
    connect(files, &ImpedanceMeasureFiles::statusChanged, this, &ImpedanceMeasureDialog::setStatus);
    connect(files, &ImpedanceMeasureFiles::fitOpened, this, &ImpedanceMeasureDialog::fitOpened);
    // The record is sent out before accept, so receivers have it by the time the dialog reports
    // that it was accepted.
    connect(files, &ImpedanceMeasureFiles::recordReady, this, [this](const DriverRecord &record) {
        emit recordReady(record);
        accept();
    });
}

// The setup view supplies everything except the check resistor, which is filled in from the
// calibration view.
jigsettings::Setup ImpedanceMeasureDialog::currentSetup() const
{
    jigsettings::Setup s = setupView->setup();
    s.checkOhm = calView->checkOhm();
    return s;
}

// Every edit is remembered at once, and the calibration shown is the one of the devices chosen.
void ImpedanceMeasureDialog::onSetupChanged()
{
    if (syncing)
        return;
    const jigsettings::Setup s = currentSetup();
    jigsettings::save(s);
    resultView->diagram()->setOneChannel(s.oneChannel);
    resultView->diagram()->setRefOhm(s.refOhm);
    // Must come before showCalibration, which would otherwise show the calibration of the devices
    // chosen before.
    runs->reloadCalibration();
    calView->showCalibration(s.oneChannel, runs->calibration());
    updateButtons();
}

void ImpedanceMeasureDialog::updateButtons()
{
    const RunKind now = running();
    // The monitor counts as idle: a measurement can be started over it, and it is ended with its
    // own button, which is why Cancel stays off.
    const bool idle = now == RunKind::None || now == RunKind::Monitor;
    const bool one = setupView->oneChannel();
    // A recorder that does not use devices needs none in the lists.
    const bool devices = !runs->recorder()->usesDevices() || setupView->hasDevices();
    startButton->setEnabled(idle && devices);
    cancelButton->setEnabled(now != RunKind::None && now != RunKind::Monitor);
    // Gets both states, because "nothing runs" and "at most the monitor runs" differ for its
    // controls.
    setupView->setRunState(now == RunKind::None, idle, devices);
    calView->setRunState(idle, devices, one);
    resultView->setRunState(idle, devices, runs->takes(), runs->shownSlot());
}

void ImpedanceMeasureDialog::setStatus(const QString &text, bool error)
{
    status->setText(text);
    // An empty style sheet takes the red of an earlier error away again.
    status->setStyleSheet(error ? QStringLiteral("color: #c0392b;") : QString());
}

// Closing during a sweep cancels it first and closes once the output has faded out, rather
// than cutting the sine off mid-swing.
void ImpedanceMeasureDialog::closeEvent(QCloseEvent *event)
{
    // True means that a run still has to fade out. The event is ignored, and the run's
    // closeRequested signal closes the dialog later.
    if (runs->cancelForClose()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Escape and the Close button arrive here and wait for the fade-out in the same way as closeEvent.
void ImpedanceMeasureDialog::reject()
{
    if (runs->cancelForClose())
        return;
    QDialog::reject();
}
