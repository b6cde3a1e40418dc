/*
 * Keeps the tab's controls and a private copy of the model in step. A model comes in through
 * setModel(), which stores the copy and fills the controls from it; a user's change runs through
 * emitEdit(), which reads the controls back onto that copy and sends the result out as
 * modelEdited. Driver choice, reset, alignment and keep requests bypass the copy and leave as
 * signals of their own. Without a model, emitEdit() does nothing and the model's controls are
 * disabled.
 */
#include "enclosure/drivertab.h"

#include "driver/driverrecord.h"
#include "enclosure/alignmentcolumn.h"
#include "enclosure/driverchoicebox.h"
#include "enclosure/driverconsistencybar.h"
#include "enclosure/enclosurewidget_parts.h"
#include "enclosure/tsfields.h"
#include "enclosure/voicecoilsrow.h"
#include "engine/boxmodel.h"
#include "engine/driverset.h"
#include "engine/dualcoil.h"
#include "widgets/numericinputs.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace enclosureui;

DriverTab::DriverTab(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("encParamPanel"));
    ts = new TsFields(this);
    consistencyBar = new DriverConsistencyBar(this);
    // The T/S values with the alignments beside them; the warning that the values disagree runs
    // under both and on to the tab's edge, so that its text wraps into few lines and the tab
    // keeps its height.
    auto *values = new QGridLayout;
    values->setHorizontalSpacing(12);
    values->setVerticalSpacing(6);
    values->addWidget(ts, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    alignColumn = new AlignmentColumn(this);
    values->addWidget(alignColumn, 0, 1, Qt::AlignTop);
    values->addWidget(consistencyBar, 1, 0, 1, 3);
    // The empty third column and third row take the spare width and height, so the values and
    // alignments stay together at the top left while the bar, spanning all three columns, gets the
    // full width.
    values->setColumnStretch(2, 1);
    values->setRowStretch(2, 1);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(12);
    // buildColumn() creates the combos, spin boxes, wiring group and coils row, so it must run
    // before connectControls(), which would otherwise be handed null pointers.
    layout->addWidget(buildColumn());
    layout->addLayout(values, 1);
    connectControls();
}

void DriverTab::connectControls()
{
    connect(driverCombo, &QComboBox::currentIndexChanged, this, &DriverTab::driverChosen);
    connect(resetBtn, &QPushButton::clicked, this, &DriverTab::resetRequested);
    connect(viewParamsBtn, &QPushButton::clicked, this, &DriverTab::viewParamsRequested);
    // The values these signals carry are dropped: emitEdit() rereads all the controls, so one slot
    // serves them all.
    connect(ts, &TsFields::edited, this, &DriverTab::emitEdit);
    connect(driverCount, &QSpinBox::valueChanged, this, &DriverTab::emitEdit);
    connect(wiringGroup, &QButtonGroup::idClicked, this, &DriverTab::emitEdit);
    connect(voiceCoils, &VoiceCoilsRow::edited, this, &DriverTab::emitEdit);
    connect(coilsButton, &QToolButton::clicked, this, [this] {
        // show() alone would leave an already open window behind others; raise() brings it
        // forward.
        coilsDialog->show();
        coilsDialog->raise();
    });
    // The caption and the pair hint change at once with the choice, without waiting for the model
    // to come back through setModel().
    connect(mountingCombo, &QComboBox::currentIndexChanged, this, [this] {
        showMounting(mountingCombo->currentData().toInt());
        emitEdit();
    });
    connect(addedMass, &QDoubleSpinBox::valueChanged, this, &DriverTab::emitEdit);
    connect(hpfCombo, &QComboBox::currentIndexChanged, this, [this] {
        hpfFreq->setEnabled(hpfCombo->currentData().toInt() != BoxModel::HpfOff);
        emitEdit();
    });
    connect(hpfFreq, &QDoubleSpinBox::valueChanged, this, &DriverTab::emitEdit);
    connect(alignColumn, &AlignmentColumn::alignRequested, this, &DriverTab::alignRequested);
    connect(consistencyBar, &DriverConsistencyBar::keepVasQesRequested, this,
            &DriverTab::keepVasQesRequested);
    connect(consistencyBar, &DriverConsistencyBar::keepMmsBLRequested, this,
            &DriverTab::keepMmsBLRequested);
}

void DriverTab::emitEdit()
{
    if (!model)
        return;
    // Starts from the last known model rather than an empty one, so fields without a control on
    // this tab pass through unchanged.
    BoxModel m = *model;
    ts->applyTo(m);
    m.numDrivers = driverCount->value();
    m.mounting = mountingCombo->currentData().toInt();
    // checkedId() is -1 when no button is checked; the maximum turns that into 0, so -1 never
    // reaches the model.
    m.wiringMode = std::max(0, wiringGroup->checkedId());
    voiceCoils->applyTo(m);
    // A typed Re or BL of a driver with two coils is the pair's as wired: one coil's follows.
    if (m.Re != model->Re || m.BL != model->BL)
        m = dualcoil::withCoilsFromFigures(m);
    takeValue(m.addedMass_g, addedMass);
    m.hpfOrder = hpfCombo->currentData().toInt();
    takeValue(m.hpfFreq, hpfFreq);
    // Replaced only now, because the Re and BL comparison above needs the values from before the
    // edit. Keeping the result here also lets a second edit build on this one, even if the page
    // has not yet shown the model again.
    model = m;
    // The hints follow once the page has stored the edit and shows it again.
    emit modelEdited(m);
}

void DriverTab::setDrivers(const DriverSummaries &drivers, qint64 selectedId)
{
    driverCombo->setDrivers(drivers, selectedId);
    // Depends on the id alone, so the button is enabled for a selected driver that the list leaves
    // out.
    viewParamsBtn->setEnabled(selectedId >= 0);
}

std::optional<qint64> DriverTab::driverIdAt(int comboIndex) const
{
    return driverCombo->driverIdAt(comboIndex);
}

// A driver that is no longer listed shows "(manual entry)"; the model keeps its binding.
void DriverTab::showDriver(qint64 driverId)
{
    syncIndex(driverCombo, std::max(0, driverCombo->indexOfDriver(driverId)));
    // Tests the id, not the combo row: a model bound to an unlisted driver shows "(manual entry)"
    // but can still have its parameters viewed.
    viewParamsBtn->setEnabled(driverId >= 0);
}

void DriverTab::setModel(const BoxModel &m, const modelstate::ModelState &state)
{
    model = m;
    enableEditing(true);
    ts->setModel(m);
    ts->showInductance(m.Le_mH);
    consistencyBar->showCheck(state.consistency, driverset::of(m));
    // The corrections for count, mounting and wiring apply to what is shown. The stored copy keeps
    // its own value until the next edit, which writes the shown one back: a count of 0 appears as
    // 1 and is then reported as 1.
    syncInt(driverCount, std::max(1, m.numDrivers));
    const int mounting = m.mounting == BoxModel::Isobaric ? BoxModel::Isobaric : BoxModel::Normal;
    syncData(mountingCombo, mounting);
    showMounting(mounting);
    // A wiring value other than Parallel or Separate is shown as Series, so one radio button is
    // checked whatever the model holds.
    const int wiring = m.wiringMode == BoxModel::Parallel || m.wiringMode == BoxModel::Separate
                           ? m.wiringMode
                           : BoxModel::Series;
    // The checked button of an exclusive group cannot be unchecked directly, so that call has no
    // effect on the old choice; checking the new button is what clears it. The order of the
    // buttons therefore does not matter.
    for (QAbstractButton *b : wiringGroup->buttons()) {
        const QSignalBlocker blocker(b);
        b->setChecked(wiringGroup->id(b) == wiring);
    }
    syncValue(addedMass, m.addedMass_g);
    // Turns the filter order into a combo row: 0 gives row 0, 2 gives row 1 and 4 gives row 2,
    // with larger orders held at row 2. This relies on the rows being added as Off, 12 and 24
    // dB/oct.
    syncIndex(hpfCombo, std::clamp(m.hpfOrder / 2, 0, 2));
    syncValue(hpfFreq, m.hpfFreq);
    // Needed after enableEditing(true), which leaves the corner alone. The test matches the row
    // above: order 1 halves to row 0, Off, and keeps the corner disabled.
    hpfFreq->setEnabled(m.hpfOrder > 1);
    showDriver(m.driverId);
    voiceCoils->setModel(m);
    // Wiring 0 is series and 2 is one coil driven; any other value of a dual-coil driver reads as
    // parallel.
    if (!m.isDVC)
        voiceCoilLabel->setText(QStringLiteral("Voice coil: SVC"));
    else if (m.dvcWiring == 0)
        voiceCoilLabel->setText(QStringLiteral("Voice coil: DVC \u2013 Series"));
    else if (m.dvcWiring == 2)
        voiceCoilLabel->setText(QStringLiteral("Voice coil: DVC \u2013 One coil driven"));
    else
        voiceCoilLabel->setText(QStringLiteral("Voice coil: DVC \u2013 Parallel"));
    alignColumn->showType(m.encType);
    showHints(state.hints);
}

void DriverTab::clear()
{
    // Dropped before the controls are reset, so that if a reset does reach emitEdit(), it finds no
    // model and reports nothing.
    model.reset();
    ts->clear();
    consistencyBar->showCheck(smallsignal::ConsistencyCheck(), smallsignal::Set());
    syncValue(addedMass, 0);
    syncIndex(hpfCombo, 0);
    syncValue(hpfFreq, 20);
    hpfFreq->setEnabled(false);
    addedMassHint->hide();
    syncInt(driverCount, 1);
    syncIndex(mountingCombo, 0);
    showMounting(BoxModel::Normal);
    for (QAbstractButton *b : wiringGroup->buttons()) {
        const QSignalBlocker blocker(b);
        b->setChecked(wiringGroup->id(b) == BoxModel::Series);
    }
    voiceCoilLabel->setText(QStringLiteral("Voice coil: \u2013"));
    voiceCoils->clear();
    // Id -1 selects "(manual entry)" and disables View Parameters, which enableEditing() does not
    // touch.
    showDriver(-1);
    alignColumn->showType(BoxModel::Sealed);
    alignColumn->showHints(alignmenthints::Hints());
    enableEditing(false);
}

void DriverTab::enableEditing(bool on)
{
    ts->setEnabled(on);
    resetBtn->setEnabled(on);
    // The casts give the braced list a single element type, which the range-for needs to deduce
    // it. The driver choice is left out because it must stay usable without a model.
    for (QWidget *w : {static_cast<QWidget *>(driverCount), static_cast<QWidget *>(mountingCombo),
                       static_cast<QWidget *>(addedMass), static_cast<QWidget *>(hpfCombo),
                       static_cast<QWidget *>(alignColumn), static_cast<QWidget *>(voiceCoils),
                       static_cast<QWidget *>(coilsButton)})
        w->setEnabled(on);
    for (QAbstractButton *b : wiringGroup->buttons())
        b->setEnabled(on);
    // The corner follows the filter choice; without a model it stays off with the rest.
    if (!on)
        hpfFreq->setEnabled(false);
}

void DriverTab::showMounting(int mounting)
{
    // With isobaric mounting the number typed counts pairs, so 2 means four drivers; the caption
    // has to say so.
    const bool pairs = mounting == BoxModel::Isobaric;
    countCaption->setText(pairs ? QStringLiteral("# Pairs:") : QStringLiteral("# Drivers:"));
    pairHint->setVisible(pairs);
}

// The loaded figures appear only when the engine supplied both fₛ and mms. If either is missing
// the line is hidden, so figures from an earlier model do not linger. The alignment column gets
// the hints in both cases.
void DriverTab::showHints(const alignmenthints::Hints &hints)
{
    // What the added mass does to the driver.
    if (hints.loadedFs && hints.loadedMms_g) {
        addedMassHint->setText(
            QStringLiteral("\u2192 f\u209b \u2248 %1 Hz, m\u2098\u209b \u2248 %2 g")
                .arg(QString::number(*hints.loadedFs, 'f', 2),
                     QString::number(*hints.loadedMms_g, 'f', 2)));
        addedMassHint->show();
    } else {
        addedMassHint->hide();
    }
    alignColumn->showHints(hints);
}
