/*
 * Builds the widgets of the impedance measurement dialog and wires them up. The mk helpers make
 * and name single controls, the group functions arrange them, and buildUi sets the settings in a
 * scrolling left column, the diagram, plot and result buttons on the right, and the status and run
 * row below. Pointers to the controls sit in ImpedanceMeasureControls, while Qt parents own the
 * widgets. connectUi reads those pointers, so it has to run after buildUi and once the recorder
 * exists. It routes user actions to the dialog and the recorder's signals back to the meters,
 * progress bar and dialog.
 */
#include "screens/impedancemeasuredialog.h"

#include "audio/audiodevices.h"
#include "audio/jigrecorder.h"
#include "screens/impedancemeasuredialog_p.h"
#include "screens/impedancepreviewplot.h"
#include "screens/jigdiagram.h"
#include "screens/levelmeter.h"
#include "widgets/numericinputs.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

NoScrollSpinBox *mkSpin(double min, double max, int decimals, double step, const QString &suffix,
                        const QString &name, QWidget *parent)
{
    auto *spin = new NoScrollSpinBox(parent);
    spin->setObjectName(name);
    // The limits are rounded to the decimals in force at this moment, before the next line changes
    // them, so a minimum finer than the box's initial decimals would be lost. The finest one
    // passed in here is 0.01.
    spin->setRange(min, max);
    spin->setDecimals(decimals);
    spin->setSingleStep(step);
    spin->setSuffix(suffix);
    return spin;
}

QComboBox *mkCombo(const QString &name, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    // The width follows the minimum of 14 characters instead of the longest item, so a long device
    // name cannot push the settings column wider.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(14);
    return combo;
}

QPushButton *mkButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    // A push button in a QDialog is auto-default unless told otherwise, and Enter would then press
    // whichever one has the focus. Switching it off keeps Enter for the button that buildUi marks
    // as default, Start.
    button->setAutoDefault(false);
    return button;
}

// Plain text only: device names come from the system and are shown as they are.
QLabel *mkNote(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    // Long notes grow downwards instead of asking for a wider column.
    label->setWordWrap(true);
    return label;
}

QGroupBox *soundCardGroup(ImpedanceMeasureControls &c, QWidget *parent)
{
    auto *group = new QGroupBox(QStringLiteral("Sound card"), parent);
    auto *form = new QFormLayout(group);
    c.input = mkCombo(QStringLiteral("zmInput"), group);
    c.output = mkCombo(QStringLiteral("zmOutput"), group);
    c.rate = mkCombo(QStringLiteral("zmRate"), group);
    // The label is rounded to three significant digits, so 44100 reads 44.1 kHz, while the exact
    // rate in Hz is kept as the item's data. Take the rate from the data, not from the text.
    for (const int r : audiodevices::kRates)
        c.rate->addItem(QStringLiteral("%1 kHz").arg(r / 1000.0, 0, 'g', 3), r);
    c.channelA = mkCombo(QStringLiteral("zmChannelA"), group);
    c.channelB = mkCombo(QStringLiteral("zmChannelB"), group);
    form->addRow(QStringLiteral("Input:"), c.input);
    form->addRow(QStringLiteral("Output:"), c.output);
    form->addRow(QStringLiteral("Sample rate:"), c.rate);
    form->addRow(QStringLiteral("A (amplifier output) on:"), c.channelA);
    form->addRow(QStringLiteral("B (driver) on:"), c.channelB);
    return group;
}

QGroupBox *jigGroup(ImpedanceMeasureControls &c, QWidget *parent)
{
    auto *group = new QGroupBox(QStringLiteral("Jig"), parent);
    auto *box = new QVBoxLayout(group);
    auto *form = new QFormLayout;
    c.jig = mkCombo(QStringLiteral("zmJig"), group);
    // These items carry no data, so the index tells them apart: 0 is two inputs, 1 is one input
    // with a reference run.
    c.jig->addItem(QStringLiteral("Two inputs: A and B"));
    c.jig->addItem(QStringLiteral("One input: B, with a reference run"));
    c.source = mkCombo(QStringLiteral("zmSource"), group);
    // The order matters to connectUi, which sets R to 1 Ω for index 1 and to 10 Ω otherwise, as
    // the texts promise.
    c.source->addItem(QStringLiteral("Line output (R 10 Ω)"));
    c.source->addItem(QStringLiteral("Power amplifier (R 1 Ω)"));
    // The lower limit keeps zero out of a value that every |Z| scales with. Three decimals leave
    // room for a measured 10.023 in place of the nominal 10.
    c.refOhm = mkSpin(0.01, 10000, 3, 0.1, QStringLiteral(" Ω"), QStringLiteral("zmRefOhm"), group);
    c.refOhm->setToolTip(QStringLiteral("The series reference resistor as measured with an "
                                        "ohmmeter: every |Z| scales with it."));
    form->addRow(QStringLiteral("Inputs:"), c.jig);
    form->addRow(QStringLiteral("Driven by:"), c.source);
    form->addRow(QStringLiteral("Reference resistor R:"), c.refOhm);
    box->addLayout(form);
    c.jigNote = mkNote(QStringLiteral("zmJigNote"), group);
    box->addWidget(c.jigNote);
    return group;
}

QGroupBox *levelGroup(ImpedanceMeasureControls &c, QWidget *parent)
{
    auto *group = new QGroupBox(QStringLiteral("Level"), parent);
    auto *form = new QFormLayout(group);
    // 0 dBFS is digital full scale, so the upper limit keeps the sweep's peak from being set
    // beyond it.
    c.level = mkSpin(-60, 0, 1, 1, QStringLiteral(" dBFS peak"), QStringLiteral("zmLevel"), group);
    c.fullScale =
        mkSpin(0, 200, 2, 0.1, QStringLiteral(" V peak"), QStringLiteral("zmFullScale"), group);
    // The special text replaces the number at the minimum of the range, so 0 V stands for an
    // unknown output voltage. Raising the minimum would move that meaning to the new lowest value.
    c.fullScale->setSpecialValueText(QStringLiteral("not known"));
    c.fullScale->setToolTip(QStringLiteral("The output's peak voltage at 0 dBFS (after the "
                                           "amplifier), to show the drive in volts."));
    c.drive = mkNote(QStringLiteral("zmDrive"), group);
    c.meters = new LevelMeter(group);
    c.meters->setObjectName(QStringLiteral("zmMeters"));
    c.monitor = mkButton(QStringLiteral("Watch inputs"), QStringLiteral("zmMonitor"), group);
    // The checked state goes with the monitor run: connectUi starts the run on checking and
    // cancels it on unchecking.
    c.monitor->setCheckable(true);
    c.monitor->setToolTip(QStringLiteral("Shows the inputs' levels without playing anything."));
    form->addRow(QStringLiteral("Sweep level:"), c.level);
    form->addRow(QStringLiteral("Output at 0 dBFS:"), c.fullScale);
    form->addRow(QString(), c.drive);
    form->addRow(QStringLiteral("Inputs:"), c.meters);
    form->addRow(QString(), c.monitor);
    return group;
}

QGroupBox *calibrationGroup(ImpedanceMeasureControls &c, QWidget *parent)
{
    auto *group = new QGroupBox(QStringLiteral("Calibration"), parent);
    auto *box = new QVBoxLayout(group);
    c.calStatus = mkNote(QStringLiteral("zmCalStatus"), group);
    box->addWidget(c.calStatus);
    auto *buttons = new QHBoxLayout;
    c.calibrate =
        mkButton(QStringLiteral("Loopback calibration…"), QStringLiteral("zmCalibrate"), group);
    c.reference = mkButton(QStringLiteral("Reference run…"), QStringLiteral("zmReference"), group);
    buttons->addWidget(c.calibrate);
    buttons->addWidget(c.reference);
    box->addLayout(buttons);
    auto *check = new QHBoxLayout;
    // The value sits beside its button because the check run compares against a known resistor. It
    // is wired to onSetupChanged like the settings above.
    c.checkOhm =
        mkSpin(0.1, 10000, 2, 0.1, QStringLiteral(" Ω"), QStringLiteral("zmCheckOhm"), group);
    c.check =
        mkButton(QStringLiteral("Check with this resistor…"), QStringLiteral("zmCheck"), group);
    check->addWidget(c.checkOhm);
    check->addWidget(c.check);
    box->addLayout(check);
    return group;
}

QWidget *resultPanel(ImpedanceMeasureControls &c, QWidget *parent)
{
    auto *panel = new QWidget(parent);
    auto *box = new QVBoxLayout(panel);
    // The dialog's outer layout brings its own margins; a second set here would indent this
    // column.
    box->setContentsMargins(0, 0, 0, 0);
    c.diagram = new JigDiagram(panel);
    c.diagram->setObjectName(QStringLiteral("zmJigDiagram"));
    c.diagram->setMinimumHeight(190);
    box->addWidget(c.diagram);
    c.plot = new ImpedancePreviewPlot(panel);
    c.plot->setObjectName(QStringLiteral("zmPlot"));
    c.plot->setMinimumSize(420, 300);
    // The stretch gives spare height to the plot first, so a taller dialog enlarges the curve
    // rather than the notes and buttons.
    box->addWidget(c.plot, 1);
    c.curves = mkNote(QStringLiteral("zmCurves"), panel);
    c.dropped = mkNote(QStringLiteral("zmDropped"), panel);
    box->addWidget(c.curves);
    box->addWidget(c.dropped);
    auto *row1 = new QHBoxLayout;
    c.saveZma = mkButton(QStringLiteral("Save as .zma…"), QStringLiteral("zmSaveZma"), panel);
    c.saveWav = mkButton(QStringLiteral("Save raw recording…"), QStringLiteral("zmSaveWav"), panel);
    c.analyse =
        mkButton(QStringLiteral("Analyse a recording…"), QStringLiteral("zmAnalyse"), panel);
    row1->addWidget(c.saveZma);
    row1->addWidget(c.saveWav);
    row1->addWidget(c.analyse);
    auto *row2 = new QHBoxLayout;
    c.addedMass = mkButton(QStringLiteral("Measure again with added mass…"),
                           QStringLiteral("zmAddedMass"), panel);
    c.testBox = mkButton(QStringLiteral("…in a test box…"), QStringLiteral("zmTestBox"), panel);
    c.openFit = mkButton(QStringLiteral("Open in the fit"), QStringLiteral("zmOpenFit"), panel);
    row2->addWidget(c.addedMass);
    row2->addWidget(c.testBox);
    row2->addStretch(1);
    row2->addWidget(c.openFit);
    box->addLayout(row1);
    box->addLayout(row2);
    return panel;
}

} // namespace

// Fills the control pointers before connectUi uses them. The first item added to a combo becomes
// current and emits currentIndexChanged, which triggers nothing here because the connections do
// not exist yet.
void ImpedanceMeasureDialog::buildUi()
{
    ImpedanceMeasureControls &c = *ui;
    // The settings scroll on a small screen rather than squeezing their notes.
    auto *scroll = new QScrollArea(this);
    // The settings widget takes the viewport's width, so the wrapped notes reflow with it. As the
    // horizontal bar is off, anything wider would be cut off, which the minimum width below guards
    // against.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *settings = new QWidget(scroll);
    auto *left = new QVBoxLayout(settings);
    left->setContentsMargins(0, 0, 6, 0);
    left->addWidget(soundCardGroup(c, settings));
    left->addWidget(jigGroup(c, settings));
    left->addWidget(levelGroup(c, settings));
    left->addWidget(calibrationGroup(c, settings));
    left->addStretch(1);
    // Comes after the layout is filled: QScrollArea needs the widget's layout in place before
    // setWidget, or the widget may not show. The scroll area owns the widget from here on.
    scroll->setWidget(settings);
    scroll->setMinimumWidth(470);

    auto *runRow = new QHBoxLayout;
    c.start = mkButton(QStringLiteral("Start"), QStringLiteral("zmStart"), this);
    c.start->setDefault(true);
    c.cancel = mkButton(QStringLiteral("Cancel"), QStringLiteral("zmCancel"), this);
    c.progress = new QProgressBar(this);
    c.progress->setObjectName(QStringLiteral("zmProgress"));
    // Counts in thousandths of a run. connectUi scales the recorder's fraction to match, so 0.4567
    // becomes 456; change both places together.
    c.progress->setRange(0, 1000);
    c.progress->setTextVisible(false);
    c.close = mkButton(QStringLiteral("Close"), QStringLiteral("zmClose"), this);
    runRow->addWidget(c.start);
    runRow->addWidget(c.cancel);
    runRow->addWidget(c.progress, 1);
    runRow->addWidget(c.close);
    c.status = mkNote(QStringLiteral("zmStatus"), this);

    auto *columns = new QHBoxLayout;
    columns->addWidget(scroll);
    columns->addWidget(resultPanel(c, this), 1);
    // Being constructed with the dialog makes this its layout. The columns and the run row were
    // made without a parent and are adopted when added.
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(columns, 1);
    outer->addWidget(c.status);
    outer->addLayout(runRow);
}

void ImpedanceMeasureDialog::connectUi()
{
    ImpedanceMeasureControls &c = *ui;
    // The source list is left out because it has its own handler below. These signals also fire
    // when code changes a value, not just on user input.
    for (QComboBox *combo : {c.input, c.output, c.rate, c.channelA, c.channelB, c.jig})
        connect(combo, &QComboBox::currentIndexChanged, this,
                &ImpedanceMeasureDialog::onSetupChanged);
    // Picking a source loads its nominal resistor, so index 1 replaces a typed 10.02 with 1.0.
    // While syncing is set, the resistor is left as it is. A changed value already reaches
    // onSetupChanged through valueChanged; the explicit call covers the cases where the value
    // stays the same.
    connect(c.source, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!syncing)
            ui->refOhm->setValue(i == 1 ? 1.0 : 10.0);
        onSetupChanged();
    });
    for (NoScrollSpinBox *spin : {c.refOhm, c.level, c.fullScale, c.checkOhm})
        connect(spin, &QDoubleSpinBox::valueChanged, this, &ImpedanceMeasureDialog::onSetupChanged);
    // toggled also fires when code sets the button, hence both tests: checking starts the monitor
    // only when nothing runs, and unchecking cancels only a monitor run, never a sweep in
    // progress.
    connect(c.monitor, &QPushButton::toggled, this, [this](bool on) {
        if (on && running() == RunKind::None)
            startRun(RunKind::Monitor);
        else if (!on && running() == RunKind::Monitor)
            rec->cancel();
    });
    connect(c.start, &QPushButton::clicked, this, [this] { startRun(RunKind::Measure); });
    // With no run in progress a click does nothing. Every other kind passes the test, so this
    // button stops the monitor too.
    connect(c.cancel, &QPushButton::clicked, this, [this] {
        if (running() != RunKind::None)
            rec->cancel();
    });
    connect(c.calibrate, &QPushButton::clicked, this, [this] { startRun(RunKind::Loopback); });
    connect(c.reference, &QPushButton::clicked, this, [this] { startRun(RunKind::Reference); });
    connect(c.check, &QPushButton::clicked, this, [this] { startRun(RunKind::Check); });
    connect(c.saveZma, &QPushButton::clicked, this, &ImpedanceMeasureDialog::saveZma);
    connect(c.saveWav, &QPushButton::clicked, this, &ImpedanceMeasureDialog::saveWav);
    connect(c.analyse, &QPushButton::clicked, this, &ImpedanceMeasureDialog::analyseRecording);
    // Both second curves share one method; the slot decides whether a mass or a box volume goes
    // with the measurement.
    connect(c.addedMass, &QPushButton::clicked, this, [this] { measureSecond(AddedMass); });
    connect(c.testBox, &QPushButton::clicked, this, [this] { measureSecond(TestBox); });
    connect(c.openFit, &QPushButton::clicked, this, &ImpedanceMeasureDialog::openInFit);
    // QDialog also calls reject() for Esc, so both ways out take the same path.
    connect(c.close, &QPushButton::clicked, this, &ImpedanceMeasureDialog::reject);
    // Levels go straight from the recorder to the meters, with no dialog handler in between.
    connect(rec, &JigRecorder::levelsChanged, c.meters, &LevelMeter::setLevels);
    connect(rec, &JigRecorder::progressChanged, this,
            [this](double f) { ui->progress->setValue(int(f * 1000)); });
    connect(rec, &JigRecorder::finished, this, &ImpedanceMeasureDialog::onRecorded);
    connect(rec, &JigRecorder::failed, this, &ImpedanceMeasureDialog::onFailed);
    connect(rec, &JigRecorder::cancelled, this, &ImpedanceMeasureDialog::onCancelled);
}
