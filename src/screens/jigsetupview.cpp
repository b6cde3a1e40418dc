/*
 * Builds the setup controls in three groups and turns them into a jigsettings::Setup and back. An
 * edit by the user runs through onEdited() to refresh(), which renews the note and the drive text
 * and emits changed(). While fillDevices() or applySetup() fills the controls, the shared syncing
 * flag makes onEdited() return at once, and a single refresh() follows at the end. The channel
 * lists depend on the chosen input, so they are rebuilt whenever that input may have changed.
 */
#include "screens/jigsetupview.h"

#include "audio/audiodevices.h"
#include "measure/sweep.h"
#include "screens/jigsettings.h"
#include "screens/levelmeter.h"
#include "screens/zmeasurewidgets.h"
#include "widgets/numericinputs.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using zmwidgets::mkButton;
using zmwidgets::mkCombo;
using zmwidgets::mkNote;
using zmwidgets::mkSpin;

namespace {

// Pulse and PipeWire offer up to 32 channels on any device; the jig uses two of the first few.
constexpr int kMaxOfferedChannels = 8;

// A value that is not in the list leaves the current choice alone, so a device that is gone or a
// rate that is not offered does not empty the box.
void selectData(QComboBox *combo, const QVariant &value)
{
    const int i = combo->findData(value);
    if (i >= 0)
        combo->setCurrentIndex(i);
}

} // namespace

JigSetupView::JigSetupView(QWidget *parent)
    : QWidget(parent)
{
    // The group functions create the controls, so they have to run before the connections below
    // use the pointers. The fixed entries are also added before anything is connected, so filling
    // them triggers no edit.
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(soundCardGroup());
    box->addWidget(jigGroup());
    box->addWidget(levelGroup());

    for (QComboBox *combo : {input, output, rate, channelA, channelB, jig})
        connect(combo, &QComboBox::currentIndexChanged, this, &JigSetupView::onEdited);
    // A new choice by the user puts R at that source's usual value. During applySetup() this is
    // held back, and the stored R, say 9.97 Ω, is filled in there.
    connect(source, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!syncing)
            refOhm->setValue(i == 1 ? 1.0 : 10.0);
        onEdited();
    });
    for (NoScrollSpinBox *spin : {refOhm, level, fullScale})
        connect(spin, &QDoubleSpinBox::valueChanged, this, &JigSetupView::onEdited);
    connect(monitor, &QPushButton::toggled, this, &JigSetupView::monitorToggled);
}

QGroupBox *JigSetupView::soundCardGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Sound card"), this);
    auto *form = new QFormLayout(group);
    input = mkCombo(QStringLiteral("zmInput"), group);
    output = mkCombo(QStringLiteral("zmOutput"), group);
    rate = mkCombo(QStringLiteral("zmRate"), group);
    // The label is for reading, with three significant digits (44100 would show as 44.1 kHz); the
    // item's data holds the rate in Hz, which setup() and applySetup() work with.
    for (const int r : audiodevices::kRates)
        rate->addItem(QStringLiteral("%1 kHz").arg(r / 1000.0, 0, 'g', 3), r);
    channelA = mkCombo(QStringLiteral("zmChannelA"), group);
    channelB = mkCombo(QStringLiteral("zmChannelB"), group);
    form->addRow(QStringLiteral("Input:"), input);
    form->addRow(QStringLiteral("Output:"), output);
    form->addRow(QStringLiteral("Sample rate:"), rate);
    form->addRow(QStringLiteral("A (amplifier output) on:"), channelA);
    form->addRow(QStringLiteral("B (driver) on:"), channelB);
    return group;
}

QGroupBox *JigSetupView::jigGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Jig"), this);
    auto *box = new QVBoxLayout(group);
    auto *form = new QFormLayout;
    jig = mkCombo(QStringLiteral("zmJig"), group);
    // The order matters: oneChannel() and applySetup() take index 1 as the one-input jig.
    jig->addItem(QStringLiteral("Two inputs: A and B"));
    jig->addItem(QStringLiteral("One input: B, with a reference run"));
    source = mkCombo(QStringLiteral("zmSource"), group);
    // Here too the position carries the meaning: index 1 is the power amplifier in setup(), in
    // applySetup() and in the handler that presets R.
    source->addItem(QStringLiteral("Line output (R 10 Ω)"));
    source->addItem(QStringLiteral("Power amplifier (R 1 Ω)"));
    refOhm = mkSpin(0.01, 10000, 3, 0.1, QStringLiteral(" Ω"), QStringLiteral("zmRefOhm"), group);
    refOhm->setToolTip(QStringLiteral("The series reference resistor as measured with an "
                                      "ohmmeter: every |Z| scales with it."));
    form->addRow(QStringLiteral("Inputs:"), jig);
    form->addRow(QStringLiteral("Driven by:"), source);
    form->addRow(QStringLiteral("Reference resistor R:"), refOhm);
    box->addLayout(form);
    jigNote = mkNote(QStringLiteral("zmJigNote"), group);
    box->addWidget(jigNote);
    return group;
}

QGroupBox *JigSetupView::levelGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Level"), this);
    auto *form = new QFormLayout(group);
    level = mkSpin(-60, 0, 1, 1, QStringLiteral(" dBFS peak"), QStringLiteral("zmLevel"), group);
    fullScale =
        mkSpin(0, 200, 2, 0.1, QStringLiteral(" V peak"), QStringLiteral("zmFullScale"), group);
    // Qt shows this text in place of the number at the minimum, here 0, which is also the value
    // Setup uses for a full scale that is not known.
    fullScale->setSpecialValueText(QStringLiteral("not known"));
    fullScale->setToolTip(QStringLiteral("The output's peak voltage at 0 dBFS (after the "
                                         "amplifier), to show the drive in volts."));
    drive = mkNote(QStringLiteral("zmDrive"), group);
    meterView = new LevelMeter(group);
    meterView->setObjectName(QStringLiteral("zmMeters"));
    monitor = mkButton(QStringLiteral("Watch inputs"), QStringLiteral("zmMonitor"), group);
    monitor->setCheckable(true);
    monitor->setToolTip(QStringLiteral("Shows the inputs' levels without playing anything."));
    form->addRow(QStringLiteral("Sweep level:"), level);
    form->addRow(QStringLiteral("Output at 0 dBFS:"), fullScale);
    form->addRow(QString(), drive);
    form->addRow(QStringLiteral("Inputs:"), meterView);
    form->addRow(QString(), monitor);
    return group;
}

void JigSetupView::fillDevices()
{
    // The old value is kept and put back rather than setting false at the end, so a call made
    // while the controls are already being filled leaves the flag up and skips its own refresh().
    const bool wasSyncing = std::exchange(syncing, true);
    // Read before clear(), which drops the items and their data.
    const QVariant in = input->currentData(), out = output->currentData();
    input->clear();
    output->clear();
    for (const audiodevices::DeviceInfo &d : audiodevices::inputs())
        input->addItem(d.description, d.id);
    for (const audiodevices::DeviceInfo &d : audiodevices::outputs())
        output->addItem(d.description, d.id);
    // If the earlier device is no longer listed, the first one stays chosen, because a combo box
    // selects the first item added to it when empty.
    selectData(input, in);
    selectData(output, out);
    // Has to be called here by hand, since onEdited() returns early while syncing is set.
    updateChannelChoices();
    syncing = wasSyncing;
    if (!syncing)
        refresh();
}

void JigSetupView::applySetup(const jigsettings::Setup &s)
{
    const bool wasSyncing = std::exchange(syncing, true);
    selectData(input, s.inputId);
    selectData(output, s.outputId);
    // The channel lists must fit the chosen input before the stored channels are looked up:
    // channel 5 can be selected only once the list reaches that far.
    updateChannelChoices();
    selectData(rate, s.sampleRate);
    selectData(channelA, s.channelA);
    selectData(channelB, s.channelB);
    jig->setCurrentIndex(s.oneChannel ? 1 : 0);
    source->setCurrentIndex(s.powerAmplifier ? 1 : 0);
    // Set after the source, so that the stored resistance is what remains. The spin box limits a
    // value outside its range to the nearest end.
    refOhm->setValue(s.refOhm);
    level->setValue(s.levelDbfs);
    fullScale->setValue(s.fullScaleVolts);
    syncing = wasSyncing;
    if (!syncing)
        refresh();
}

jigsettings::Setup JigSetupView::setup() const
{
    // With no device listed, currentData() is invalid and the id comes out empty. checkOhm keeps
    // the struct's default, so a caller that needs the stored one has to fill it in.
    jigsettings::Setup s;
    s.inputId = input->currentData().toByteArray();
    s.outputId = output->currentData().toByteArray();
    s.sampleRate = rate->currentData().toInt();
    s.channelA = channelA->currentData().toInt();
    s.channelB = channelB->currentData().toInt();
    s.oneChannel = oneChannel();
    s.powerAmplifier = source->currentIndex() == 1;
    s.refOhm = refOhm->value();
    s.levelDbfs = level->value();
    s.fullScaleVolts = fullScale->value();
    return s;
}

bool JigSetupView::oneChannel() const
{
    return jig->currentIndex() == 1;
}

bool JigSetupView::hasDevices() const
{
    // An empty combo box has index -1.
    return input->currentIndex() >= 0 && output->currentIndex() >= 0;
}

void JigSetupView::setRunState(bool stopped, bool idle, bool devices)
{
    // The watch button follows idle rather than stopped, so that it can still be switched off
    // while the watch itself is running.
    monitor->setEnabled(idle && devices);
    // The loop treats channel A like the rest; the last line then takes it back for the one-input
    // jig, which has no A. The two must stay in this order.
    for (QWidget *w : std::initializer_list<QWidget *>{input, output, rate, channelA, channelB, jig,
                                                       source, refOhm, level})
        w->setEnabled(stopped);
    // While the meters watch the inputs, a change of device or channel would go unseen.
    channelA->setEnabled(stopped && !oneChannel());
}

void JigSetupView::stopMonitor()
{
    // Unchecking a checked button emits toggled(), so monitorToggled(false) goes out just as if
    // the user had pressed it; if it is already off, nothing is emitted.
    monitor->setChecked(false);
}

void JigSetupView::onEdited()
{
    if (syncing)
        return;
    // Another input may have a different number of channels. sender() tells which control made the
    // call, so this works only when the function is reached through a signal.
    if (sender() == input)
        updateChannelChoices();
    refresh();
}

void JigSetupView::refresh()
{
    const bool one = oneChannel();
    channelA->setEnabled(!one);
    jigNote->setText(
        one ? QStringLiteral("Only input B is wired. Once per setup, make the reference run: B "
                             "clipped across the amplifier output with the driver out of "
                             "circuit. Then put B back across the driver and leave the "
                             "amplifier's gain as it was.")
            : QStringLiteral("A across the amplifier output, B across the driver, grounds "
                             "together. Measure R with an ohmmeter and type its value."));
    // The drive depends on the level, the full scale and R, so it is worked out before listeners
    // hear of the change.
    updateDrive();
    emit changed();
}

void JigSetupView::updateChannelChoices()
{
    // Stands when no listed input matches the chosen one, for instance when the list is empty.
    int channels = 2;
    for (const audiodevices::DeviceInfo &d : audiodevices::inputs()) {
        // At least two are offered so that A and B can differ: a device reporting 1 gives 2, one
        // reporting 32 gives 8.
        if (d.id == input->currentData().toByteArray())
            channels = std::clamp(d.maxChannels, 2, kMaxOfferedChannels);
    }
    for (QComboBox *combo : {channelA, channelB}) {
        // The index equals the 0-based channel number. Channel index 5 falls back to 1 when the
        // new input offers two, and -1, from a list not yet filled, becomes 0.
        const int keep = combo->currentIndex();
        // Clearing and refilling would otherwise emit index changes that count as edits, with a
        // half-filled list in view. The block ends with each turn of the loop.
        const QSignalBlocker block(combo);
        combo->clear();
        for (int i = 0; i < channels; ++i)
            combo->addItem(QStringLiteral("Input channel %1").arg(i + 1), i);
        combo->setCurrentIndex(std::clamp(keep, 0, channels - 1));
    }
}

void JigSetupView::updateDrive()
{
    const double dbfs = level->value();
    const double fs = fullScale->value();
    // Zero means not known, so no volts can be given and the text keeps to dBFS.
    if (fs <= 0) {
        drive->setText(QStringLiteral("Sine peak %1 dBFS. Enter the output's voltage at full "
                                      "scale to see the drive in volts.")
                           .arg(dbfs, 0, 'f', 1));
        return;
    }
    // For example, 10 V at full scale and a sweep at -20 dBFS make 1 V peak, and with R at 10 Ω at
    // most 0.1 A. The floor of 1e-6 below guards the division.
    const double vPeak = sweep::peakVolts(dbfs, fs);
    // With the driver's terminals shorted all of it falls across R: the most R ever carries.
    const double iPeak = vPeak / std::max(refOhm->value(), 1e-6);
    drive->setText(QStringLiteral("Drive %1 V peak (%2 V RMS) at the output; at most %3 A "
                                  "peak through R.")
                       .arg(vPeak, 0, 'f', 3)
                       .arg(sweep::rmsVolts(dbfs, fs), 0, 'f', 3)
                       .arg(iPeak, 0, 'f', 3));
}
