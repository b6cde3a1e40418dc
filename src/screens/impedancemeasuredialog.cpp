#include "screens/impedancemeasuredialog.h"

#include "audio/audiodevices.h"
#include "audio/devicewatch.h"
#include "audio/jigrecorder.h"
#include "measure/sweep.h"
#include "screens/impedancemeasuredialog_p.h"
#include "screens/impedancepreviewplot.h"
#include "screens/jigdiagram.h"
#include "screens/jigsettings.h"
#include "screens/levelmeter.h"
#include "widgets/numericinputs.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

// Pulse and PipeWire offer up to 32 channels on any device; the jig uses two of the first few.
constexpr int kMaxOfferedChannels = 8;

void selectData(QComboBox *combo, const QVariant &value)
{
    const int i = combo->findData(value);
    if (i >= 0)
        combo->setCurrentIndex(i);
}

} // namespace

ImpedanceMeasureDialog::ImpedanceMeasureDialog(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<ImpedanceMeasureControls>())
{
    setWindowTitle(QStringLiteral("Measure impedance"));
    setObjectName(QStringLiteral("impedanceMeasureDialog"));
    rec = jigrecorders::create(this);
    buildUi();
    connectUi();
    auto *watch = new DeviceWatch(this);
    connect(watch, &DeviceWatch::changed, this, &ImpedanceMeasureDialog::fillDevices);

    syncing = true;
    fillDevices();
    applySetup(jigsettings::load());
    syncing = false;
    onSetupChanged();
    showResult(FreeAir);
    resize(1240, 820);
}

ImpedanceMeasureDialog::~ImpedanceMeasureDialog() = default;

LevelMeter *ImpedanceMeasureDialog::meters() const
{
    return ui->meters;
}

ImpedancePreviewPlot *ImpedanceMeasureDialog::preview() const
{
    return ui->plot;
}

QString ImpedanceMeasureDialog::statusText() const
{
    return ui->status->text();
}

// Keeps the chosen devices where they are still listed.
void ImpedanceMeasureDialog::fillDevices()
{
    const bool wasSyncing = std::exchange(syncing, true);
    const QVariant in = ui->input->currentData(), out = ui->output->currentData();
    ui->input->clear();
    ui->output->clear();
    for (const audiodevices::DeviceInfo &d : audiodevices::inputs())
        ui->input->addItem(d.description, d.id);
    for (const audiodevices::DeviceInfo &d : audiodevices::outputs())
        ui->output->addItem(d.description, d.id);
    selectData(ui->input, in);
    selectData(ui->output, out);
    updateChannelChoices();
    syncing = wasSyncing;
    if (!syncing)
        onSetupChanged();
}

void ImpedanceMeasureDialog::updateChannelChoices()
{
    int channels = 2;
    for (const audiodevices::DeviceInfo &d : audiodevices::inputs()) {
        if (d.id == ui->input->currentData().toByteArray())
            channels = std::clamp(d.maxChannels, 2, kMaxOfferedChannels);
    }
    for (QComboBox *combo : {ui->channelA, ui->channelB}) {
        const int keep = combo->currentIndex();
        const QSignalBlocker block(combo);
        combo->clear();
        for (int i = 0; i < channels; ++i)
            combo->addItem(QStringLiteral("Input channel %1").arg(i + 1), i);
        combo->setCurrentIndex(std::clamp(keep, 0, channels - 1));
    }
}

void ImpedanceMeasureDialog::applySetup(const jigsettings::Setup &s)
{
    selectData(ui->input, s.inputId);
    selectData(ui->output, s.outputId);
    updateChannelChoices();
    selectData(ui->rate, s.sampleRate);
    selectData(ui->channelA, s.channelA);
    selectData(ui->channelB, s.channelB);
    ui->jig->setCurrentIndex(s.oneChannel ? 1 : 0);
    ui->source->setCurrentIndex(s.powerAmplifier ? 1 : 0);
    ui->refOhm->setValue(s.refOhm);
    ui->level->setValue(s.levelDbfs);
    ui->fullScale->setValue(s.fullScaleVolts);
    ui->checkOhm->setValue(s.checkOhm);
}

jigsettings::Setup ImpedanceMeasureDialog::currentSetup() const
{
    jigsettings::Setup s;
    s.inputId = ui->input->currentData().toByteArray();
    s.outputId = ui->output->currentData().toByteArray();
    s.sampleRate = ui->rate->currentData().toInt();
    s.channelA = ui->channelA->currentData().toInt();
    s.channelB = ui->channelB->currentData().toInt();
    s.oneChannel = ui->jig->currentIndex() == 1;
    s.powerAmplifier = ui->source->currentIndex() == 1;
    s.refOhm = ui->refOhm->value();
    s.levelDbfs = ui->level->value();
    s.fullScaleVolts = ui->fullScale->value();
    s.checkOhm = ui->checkOhm->value();
    return s;
}

void ImpedanceMeasureDialog::onSetupChanged()
{
    if (syncing)
        return;
    if (sender() == ui->input)
        updateChannelChoices();
    const jigsettings::Setup s = currentSetup();
    jigsettings::save(s);
    ui->diagram->setOneChannel(s.oneChannel);
    ui->diagram->setRefOhm(s.refOhm);
    ui->channelA->setEnabled(!s.oneChannel);
    ui->jigNote->setText(
        s.oneChannel
            ? QStringLiteral("Only input B is wired. Once per setup, make the reference run: B "
                             "clipped across the amplifier output with the driver out of "
                             "circuit. Then put B back across the driver and leave the "
                             "amplifier's gain as it was.")
            : QStringLiteral("A across the amplifier output, B across the driver, grounds "
                             "together. Measure R with an ohmmeter and type its value."));
    updateDrive();
    updateCalibration();
    updateButtons();
}

void ImpedanceMeasureDialog::updateDrive()
{
    const double level = ui->level->value();
    const double fs = ui->fullScale->value();
    if (fs <= 0) {
        ui->drive->setText(QStringLiteral("Sine peak %1 dBFS. Enter the output's voltage at full "
                                          "scale to see the drive in volts.")
                               .arg(level, 0, 'f', 1));
        return;
    }
    const double vPeak = sweep::peakVolts(level, fs);
    // With the driver's terminals shorted all of it falls across R: the most R ever carries.
    const double iPeak = vPeak / std::max(ui->refOhm->value(), 1e-6);
    ui->drive->setText(QStringLiteral("Drive %1 V peak (%2 V RMS) at the output; at most %3 A "
                                      "peak through R.")
                           .arg(vPeak, 0, 'f', 3)
                           .arg(sweep::rmsVolts(level, fs), 0, 'f', 3)
                           .arg(iPeak, 0, 'f', 3));
}

void ImpedanceMeasureDialog::updateCalibration()
{
    const jigsettings::Setup s = currentSetup();
    cal = jigsettings::calibration(s);
    if (s.oneChannel)
        ui->calStatus->setText(cal && !cal->oneChannelRef.isEmpty()
                                   ? QStringLiteral("Reference run stored for these devices.")
                                   : QStringLiteral("No reference run for these devices yet: "
                                                    "make one before measuring."));
    else
        ui->calStatus->setText(cal && !cal->bOverA.isEmpty()
                                   ? QStringLiteral("Loopback calibration stored for these "
                                                    "devices: the inputs' difference is removed.")
                                   : QStringLiteral("No loopback calibration for these devices: "
                                                    "the inputs' difference in gain and phase "
                                                    "stays in the result."));
}

void ImpedanceMeasureDialog::updateButtons()
{
    const RunKind now = running();
    const bool idle = now == RunKind::None || now == RunKind::Monitor;
    const bool one = ui->jig->currentIndex() == 1;
    const bool devices =
        !rec->usesDevices() || (ui->input->currentIndex() >= 0 && ui->output->currentIndex() >= 0);
    ui->start->setEnabled(idle && devices);
    ui->calibrate->setEnabled(idle && devices && !one);
    ui->reference->setEnabled(idle && devices && one);
    ui->check->setEnabled(idle && devices);
    ui->cancel->setEnabled(now != RunKind::None && now != RunKind::Monitor);
    ui->monitor->setEnabled(idle && devices);
    for (QWidget *w :
         std::initializer_list<QWidget *>{ui->input, ui->output, ui->rate, ui->channelA,
                                          ui->channelB, ui->jig, ui->source, ui->refOhm, ui->level})
        w->setEnabled(now == RunKind::None);
    // While the meters watch the inputs, a change of device or channel would go unseen.
    ui->channelA->setEnabled(now == RunKind::None && !one);
    const bool haveFree = taken[FreeAir].m.ok;
    ui->saveZma->setEnabled(idle && taken[shown].m.ok);
    ui->saveWav->setEnabled(idle && !taken[shown].rec.a.empty());
    ui->analyse->setEnabled(idle);
    ui->addedMass->setEnabled(idle && devices && haveFree);
    ui->testBox->setEnabled(idle && devices && haveFree);
    ui->openFit->setEnabled(idle && haveFree);
}

void ImpedanceMeasureDialog::setStatus(const QString &text, bool error)
{
    ui->status->setText(text);
    ui->status->setStyleSheet(error ? QStringLiteral("color: #c0392b;") : QString());
}

// Closing during a sweep cancels it first and closes once the output has faded out, rather
// than cutting the sine off mid-swing.
void ImpedanceMeasureDialog::closeEvent(QCloseEvent *event)
{
    if (running() != RunKind::None) {
        closeAfterRun = true;
        rec->cancel();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void ImpedanceMeasureDialog::reject()
{
    if (running() != RunKind::None) {
        closeAfterRun = true;
        rec->cancel();
        return;
    }
    QDialog::reject();
}
