#include "enclosure/drivertab.h"

#include "driver/driverrecord.h"
#include "enclosure/driverchoicebox.h"
#include "enclosure/driverconsistencybar.h"
#include "enclosure/enclosurewidget_parts.h"
#include "enclosure/tsfields.h"
#include "engine/alignments.h"
#include "engine/boxmodel.h"
#include "engine/driverset.h"
#include "widgets/numericinputs.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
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
    values->addWidget(buildAlignColumn(), 0, 1, Qt::AlignTop);
    values->addWidget(consistencyBar, 1, 0, 1, 3);
    values->setColumnStretch(2, 1);
    values->setRowStretch(2, 1);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(12);
    layout->addWidget(buildColumn());
    layout->addLayout(values, 1);
    connectControls();
}

void DriverTab::connectControls()
{
    connect(driverCombo, &QComboBox::currentIndexChanged, this, &DriverTab::driverChosen);
    connect(resetBtn, &QPushButton::clicked, this, &DriverTab::resetRequested);
    connect(viewParamsBtn, &QPushButton::clicked, this, &DriverTab::viewParamsRequested);
    connect(ts, &TsFields::edited, this, &DriverTab::emitEdit);
    connect(driverCount, &QSpinBox::valueChanged, this, &DriverTab::emitEdit);
    connect(wiringGroup, &QButtonGroup::idClicked, this, &DriverTab::emitEdit);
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
    connect(consistencyBar, &DriverConsistencyBar::keepVasQesRequested, this, [this] {
        if (model)
            commitDriver(driverset::keepVasQes(*model));
    });
    connect(consistencyBar, &DriverConsistencyBar::keepMmsBLRequested, this, [this] {
        if (model)
            commitDriver(driverset::keepMmsBL(*model));
    });
}

void DriverTab::emitEdit()
{
    if (!model)
        return;
    BoxModel m = *model;
    ts->applyTo(m);
    m.numDrivers = driverCount->value();
    m.mounting = mountingCombo->currentData().toInt();
    m.wiringMode = std::max(0, wiringGroup->checkedId());
    takeValue(m.addedMass_g, addedMass);
    m.hpfOrder = hpfCombo->currentData().toInt();
    takeValue(m.hpfFreq, hpfFreq);
    model = m;
    showHints(m);
    emit modelEdited(m);
}

// One of the two halves of the driver was recomputed from the other: shown at once and handed
// on as an edit, so that the page stores it like any other change of the model.
void DriverTab::commitDriver(const BoxModel &m)
{
    model = m;
    ts->setModel(m);
    consistencyBar->showCheck(driverset::consistency(m));
    showHints(m);
    emit modelEdited(m);
}

void DriverTab::setDrivers(const DriverSummaries &drivers, qint64 selectedId)
{
    driverCombo->setDrivers(drivers, selectedId);
    viewParamsBtn->setEnabled(selectedId >= 0);
}

std::optional<qint64> DriverTab::driverIdAt(int comboIndex) const
{
    return driverCombo->driverIdAt(comboIndex);
}

int DriverTab::comboIndexOf(qint64 driverId) const
{
    return driverCombo->indexOfDriver(driverId);
}

QString DriverTab::driverLabel(qint64 driverId) const
{
    return driverCombo->driverName(driverId);
}

// A driver that is no longer listed shows "(manual entry)"; the model keeps its binding.
void DriverTab::showDriver(qint64 driverId)
{
    syncIndex(driverCombo, std::max(0, comboIndexOf(driverId)));
    viewParamsBtn->setEnabled(driverId >= 0);
}

void DriverTab::setModel(const BoxModel &m)
{
    model = m;
    ts->setModel(m);
    ts->showInductance(m.Le_mH);
    consistencyBar->showCheck(driverset::consistency(m));
    syncInt(driverCount, std::max(1, m.numDrivers));
    const int mounting = m.mounting == BoxModel::Isobaric ? BoxModel::Isobaric : BoxModel::Normal;
    syncData(mountingCombo, mounting);
    showMounting(mounting);
    const int wiring = m.wiringMode == BoxModel::Parallel || m.wiringMode == BoxModel::Separate
                           ? m.wiringMode
                           : BoxModel::Series;
    for (QAbstractButton *b : wiringGroup->buttons()) {
        const QSignalBlocker blocker(b);
        b->setChecked(wiringGroup->id(b) == wiring);
    }
    syncValue(addedMass, m.addedMass_g);
    syncIndex(hpfCombo, std::clamp(m.hpfOrder / 2, 0, 2));
    syncValue(hpfFreq, m.hpfFreq);
    hpfFreq->setEnabled(m.hpfOrder > 1);
    showDriver(m.driverId);
    if (m.isDVC)
        voiceCoilLabel->setText(m.dvcWiring != 0 ? QStringLiteral("Voice coil: DVC \u2013 Parallel")
                                                 : QStringLiteral("Voice coil: DVC \u2013 Series"));
    else
        voiceCoilLabel->setText(QStringLiteral("Voice coil: SVC"));
    showType(m.encType);
    showHints(m);
    showAlignmentRanges(m);
}

void DriverTab::clear()
{
    model.reset();
    ts->clear();
    consistencyBar->showCheck(smallsignal::ConsistencyCheck());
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
    showDriver(-1);
    showType(BoxModel::Sealed);
    alignHint->hide();
    showAlignmentRanges(BoxModel());
}

void DriverTab::showMounting(int mounting)
{
    const bool pairs = mounting == BoxModel::Isobaric;
    countCaption->setText(pairs ? QStringLiteral("# Pairs:") : QStringLiteral("# Drivers:"));
    pairHint->setVisible(pairs);
}

// The alignments that suit the type; none suits an infinite baffle or passive radiators.
void DriverTab::showType(int type)
{
    alignColumn->setVisible(type == BoxModel::Sealed || type == BoxModel::Vented ||
                            type == BoxModel::Bandpass4 || type == BoxModel::Bandpass6);
    alignButtons[int(Alignment::Bessel)]->setVisible(type == BoxModel::Sealed);
    alignButtons[int(Alignment::Butterworth)]->setVisible(type == BoxModel::Sealed);
    alignButtons[int(Alignment::B4)]->setVisible(type == BoxModel::Vented);
    ventedAlignMenu->setVisible(type == BoxModel::Vented);
    alignButtons[int(Alignment::BP4Flat)]->setVisible(type == BoxModel::Bandpass4);
    alignButtons[int(Alignment::BP6Flat)]->setVisible(type == BoxModel::Bandpass6);
}

void DriverTab::showHints(const BoxModel &m)
{
    // What the added mass does to the driver: the engine's effective model.
    if (m.addedMass_g > 0 && m.mms_g > 0 && m.fs > 0) {
        const BoxModel loaded = withEffectiveMass(m);
        addedMassHint->setText(
            QStringLiteral("\u2192 f\u209b \u2248 %1 Hz, m\u2098\u209b \u2248 %2 g")
                .arg(QString::number(loaded.fs, 'f', 2), QString::number(loaded.mms_g, 'f', 2)));
        addedMassHint->show();
    } else {
        addedMassHint->hide();
    }
    // The sealed volume for Qtc 0.707 of the driver as the box sees it (added mass, driver
    // count and isobaric pairs folded in): the volume the Butterworth button would write.
    const AlignmentOutcome closed = alignButterworth(effectiveModel(m));
    const bool shown = m.encType == BoxModel::Sealed && closed.ok && closed.volumeL.has_value() &&
                       *closed.volumeL > 0;
    alignHint->setText(
        shown
            ? QStringLiteral("Closed Qtc 0.707: %1 L").arg(QString::number(*closed.volumeL, 'f', 1))
            : QString());
    alignHint->setVisible(shown);
}
