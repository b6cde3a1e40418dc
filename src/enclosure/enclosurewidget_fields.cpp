// Moving values between the current model and the parameter controls.

#include "enclosure/enclosurewidget.h"

#include "widgets/numericinputs.h"
#include "enclosure/diagramview.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace {

// What a box shows for a value: rounded to its decimals, then held inside its range.
double shownValue(const QDoubleSpinBox *box, double v)
{
    // Rounding goes through text because QDoubleSpinBox rounds the same way, so the result can be
    // compared exactly with value(). With two decimals 31.456 gives 31.46; a missing fs of 0 in a
    // box starting at 1 gives 1.
    const double rounded = QString::number(v, 'f', box->decimals()).toDouble();
    return std::clamp(rounded, box->minimum(), box->maximum());
}

// Takes a box's value into the field only when it differs from what the box shows for the
// field. The boxes round to their decimals and hold values inside their ranges, so writing
// every box back would round stored driver values and replace missing (0) values by the boxes'
// minimums whenever any other field is edited.
void take(double &field, const QDoubleSpinBox *box)
{
    // A stored Qts of 0.38472 shows as 0.385 with three decimals. While the box still reads 0.385
    // the field keeps 0.38472; once the user enters 0.39 the field becomes 0.39.
    if (box->value() != shownValue(box, field))
        field = box->value();
}

// The blocker lasts until the function returns, so setting the value does not reach
// onParamChanged. It silences every other listener too, so whatever depends on the box must be
// refreshed by the caller.
void put(QDoubleSpinBox *box, double v)
{
    const QSignalBlocker b(box);
    box->setValue(v);
}

// Handlers such as onHpfChanged, onMountingChanged and onEncTypeChanged do not run for this
// change, so callers repeat their enabling, captions and visibility.
void putIndex(QComboBox *combo, int index)
{
    const QSignalBlocker b(combo);
    combo->setCurrentIndex(index);
}

void putInt(QSpinBox *box, int v)
{
    const QSignalBlocker b(box);
    box->setValue(v);
}

} // namespace

// Shows one model without writing to it. An index outside the list, such as -1 for no selection,
// empties the display instead. The hints, warnings and port page are refreshed at the end, when
// every box holds the new model's values.
void EnclosureWidget::loadModelIntoFields(int index)
{
    if (index < 0 || index >= models.size()) {
        clearFields();
        return;
    }
    lockTsFields();
    // Must be set before the first T/S box changes. Otherwise its signal would run onParamChanged,
    // which would write a mixture of old and new box values into models[currentIndex].
    loadingFields = true;
    const BoxModel &m = models[index];

    // The T/S boxes keep their signals: onParamChanged ignores them while loading.
    fsBox->setValue(m.fs);
    vasBox->setValue(m.Vas_L);
    qtsBox->setValue(m.Qts);
    qesBox->setValue(m.Qes);
    put(volumeBox, m.volumeL);
    qmsBox->setValue(m.Qms);
    reBox->setValue(m.Re);
    mmsBox->setValue(m.mms_g);
    blBox->setValue(m.BL);
    sdBox->setValue(m.Sd_cm2);
    put(addedMass, m.addedMass_g);
    // Integer division turns the filter order into the combo index: 0, 2 and 4 give 0, 1 and 2.
    // The clamp keeps other orders on an existing entry.
    putIndex(hpfCombo, std::clamp(m.hpfOrder / 2, 0, 2));
    put(hpfFreq, m.hpfFreq);
    // An order of 1 divides down to Off, so the corner box is enabled from 2 upwards to agree with
    // the combo.
    hpfFreq->setEnabled(m.hpfOrder > 1);
    updateAddedMassHint(m);

    // The combo lists the types in another order than their numbers: type 2 is at index 4, type 3
    // at 2 and type 4 at 3. The table is the inverse of indexToType in onEncTypeChanged, so change
    // both together.
    static const int typeToIndex[5] = {0, 1, 4, 2, 3};
    putIndex(typeCombo, typeToIndex[std::clamp(m.encType, 0, 4)]);
    applyTypeVisibility(m.encType);

    fillChamberAndTuningFields(m);
    fillPortFields(m);
    fillDriverFields(m);
    // Has to follow the port fields: it works from their values, and fillPortFields has left the
    // insertion boxes wide open.
    updatePortLength();

    {
        const QSignalBlocker b(driverCombo);
        // A driver that is not in the list gives a negative index, which falls back to the first
        // entry, the same one clearFields selects.
        driverCombo->setCurrentIndex(std::max(0, comboIndexForDriver(m.driverId)));
    }
    viewParamsBtn->setEnabled(m.driverId >= 0);
    if (m.isDVC)
        voiceCoilLabel->setText(m.dvcWiring != 0 ? QStringLiteral("Voice coil: DVC \u2013 Parallel")
                                                 : QStringLiteral("Voice coil: DVC \u2013 Series"));
    else
        voiceCoilLabel->setText(QStringLiteral("Voice coil: SVC"));

    showResultRows(m);
    loadingFields = false;
    updateOptSealedHint();
    updateParamWarnings();
    refitPortPage();
}

// Volumes and tunings of every chamber box and of both port forms.
void EnclosureWidget::fillChamberAndTuningFields(const BoxModel &m)
{
    // For a fourth-order bandpass the rear port form tunes the front chamber. With fbFront at 60
    // and fb at 35, rearPort.fb shows 60 while chFb still shows 35.
    const bool bp4 = m.encType == BoxModel::Bandpass4;
    put(volumeBox, m.volumeL);
    put(rearPort.fb, bp4 ? m.fbFront : m.fb);
    put(rearPort.ql, bp4 ? m.QLFront : m.QL);
    put(chFb, m.fb);
    put(chQl, m.QL);
    put(frontPort.fb, m.fbFront);
    put(frontPort.ql, m.QLFront);
    put(frontVol, m.volumeFront_L);
    put(frontFb, m.fbFront);
    put(frontQl, m.QLFront);
    put(rearFb, m.fb);
    put(rearQl, m.QL);
}

void EnclosureWidget::fillPortFields(const BoxModel &m)
{
    // The insertion boxes get their real limit from the port length; open them up first so
    // that the stored depth is not cut by the previous model's limit.
    rearPort.insert->setMaximum(1000);
    frontPort.insert->setMaximum(1000);

    // Stored choices are clamped to the entries that exist before they reach a combo, here and for
    // walls and flare below.
    const int frontShape = std::clamp(m.portFrontShape, 0, 1);
    putIndex(frontPort.shape, frontShape);
    showPortShape(frontPort, frontShape);
    // The stored width doubles as the diameter of a round port, so one model field feeds two boxes
    // and the shape decides which one is read back.
    put(frontPort.innerDia, m.portFrontWidth_mm);
    if (frontShape == BoxModel::Rectangular)
        put(frontPort.width, m.portFrontWidth_mm);
    put(frontPort.height, m.portFrontHeight_mm);
    put(frontPort.wallThick, m.portFrontWallThick_mm);
    putIndex(frontPort.walls, std::clamp(m.portFrontWalls, 0, 3));
    putIndex(frontPort.flare, std::clamp(m.portFrontFlare, 0, 2));
    // A model without a port count is shown with one port.
    putInt(frontPort.count, std::max(1, m.numPortsFront));
    put(frontPort.insert, m.portFrontInsertDepth_mm);
    put(frontPort.bracing, m.portFrontExtraSurfArea_cm2);

    const int shape = std::clamp(m.portShape, 0, 1);
    putIndex(rearPort.shape, shape);
    showPortShape(rearPort, shape);
    // The box of the shape not in use keeps its earlier contents; writeFieldsToModel ignores it as
    // long as the shape stays the same.
    if (shape == BoxModel::Round)
        put(rearPort.innerDia, m.portWidth_mm);
    else
        put(rearPort.width, m.portWidth_mm);
    put(rearPort.height, m.portHeight_mm);
    putIndex(rearPort.walls, std::clamp(m.portWalls, 0, 3));
    putInt(rearPort.count, std::max(1, m.numPorts));
    putIndex(rearPort.flare, std::clamp(m.portFlare, 0, 2));
    put(rearPort.wallThick, m.portWallThick_mm);
    put(rearPort.insert, m.portInsertDepth_mm);
    put(rearPort.bracing, m.portExtraSurfArea_cm2);
    rearPort.volumeInBox->setVisible(shape == BoxModel::Round);
}

void EnclosureWidget::fillDriverFields(const BoxModel &m)
{
    putInt(driverCount, std::max(1, m.numDrivers));
    const int mounting = m.mounting == BoxModel::Isobaric ? 1 : 0;
    putIndex(mountingCombo, mounting);
    countCaption->setText(mounting == 1 ? QStringLiteral("# Pairs:")
                                        : QStringLiteral("# Drivers:"));
    pairHint->setVisible(mounting == 1);
    // Modes other than 1 and 2 are treated as series.
    const int wiring = m.wiringMode == 1 || m.wiringMode == 2 ? m.wiringMode : 0;
    // The visiting order does not matter. An exclusive group refuses to uncheck its current
    // button, but checking the wanted one releases the old one.
    for (QAbstractButton *b : wiringGroup->buttons()) {
        const QSignalBlocker blocker(b);
        b->setChecked(wiringGroup->id(b) == wiring);
    }
}

void EnclosureWidget::updateAddedMassHint(const BoxModel &m)
{
    // All three must be positive: the ratio divides by mms, and without fs there is nothing to
    // shift.
    if (m.addedMass_g > 0 && m.mms_g > 0 && m.fs > 0) {
        const double mass = m.mms_g + m.addedMass_g;
        // Resonance falls with the square root of the moving mass. For 50 g plus 22 g the ratio is
        // 1.44 and its root 1.2, so 30 Hz becomes 25.00 Hz at 72.00 g. The result is just
        // displayed; the model keeps its unloaded fs and mms.
        const double fs = m.fs / std::sqrt(mass / m.mms_g);
        addedMassHint->setText(
            QStringLiteral("\u2192 f\u209b \u2248 %1 Hz, m\u2098\u209b \u2248 %2 g")
                .arg(QString::number(fs, 'f', 2), QString::number(mass, 'f', 2)));
        addedMassHint->show();
    } else {
        addedMassHint->hide();
    }
}

// Puts the controls into a neutral state when no model is selected. No model is touched: the flag
// holds back onParamChanged for the T/S boxes, and the other inputs are set with blocked signals.
void EnclosureWidget::clearFields()
{
    lockTsFields();
    loadingFields = true;
    // A box whose minimum is above zero holds the 0 at that minimum, so the boxes do not
    // necessarily read 0 afterwards.
    for (NoScrollSpinBox *box : std::as_const(tsBoxes))
        box->setValue(0);
    put(volumeBox, 40);

    put(addedMass, 0);
    putIndex(hpfCombo, 0);
    put(hpfFreq, 20);
    hpfFreq->setEnabled(false);
    addedMassHint->hide();
    putIndex(typeCombo, 0);
    put(rearPort.fb, 35);
    put(rearPort.ql, 7);
    put(chFb, 35);
    put(chQl, 7);
    put(frontPort.fb, 60);
    put(frontPort.ql, 7);
    // Every type-dependent row, caption, button and tab goes back to the sealed state.
    applyTypeVisibility(BoxModel::Sealed);
    voiceCoilLabel->setText(QStringLiteral("Voice coil: \u2013"));

    clearPortReadouts(rearPort, false);
    clearPortReadouts(frontPort, true);
    frontPort.perPort->clear();
    frontPort.perPortCaption->hide();
    frontPort.perPort->hide();

    putIndex(rearPort.walls, 0);
    putInt(rearPort.count, 1);
    putInt(driverCount, 1);
    putIndex(mountingCombo, 0);
    countCaption->setText(QStringLiteral("# Drivers:"));
    pairHint->hide();
    for (QAbstractButton *b : wiringGroup->buttons()) {
        const QSignalBlocker blocker(b);
        b->setChecked(wiringGroup->id(b) == 0);
    }
    // Both port forms share one control structure, so the common inputs are reset together. The
    // slider's signal is blocked, which is why its percentage label is written by hand.
    for (PortControls *pc : {&rearPort, &frontPort}) {
        putIndex(pc->flare, 0);
        put(pc->wallThick, 3);
        put(pc->insert, 0);
        const QSignalBlocker b(pc->slider);
        pc->slider->setValue(0);
        pc->sliderLabel->setText(QStringLiteral("0%"));
        put(pc->bracing, 0);
    }
    diagram->setDraw({});

    clearResultRows();
    {
        const QSignalBlocker b(driverCombo);
        driverCombo->setCurrentIndex(0);
    }
    viewParamsBtn->setEnabled(false);
    alignHint->hide();
    // Cleared last, after the final box has been changed, so that user edits count again.
    loadingFields = false;
}

// Reverse of loadModelIntoFields. Decimal values go through take() to protect stored precision,
// while combo indexes and counts are exact and are copied directly.
void EnclosureWidget::writeFieldsToModel(BoxModel &m) const
{
    take(m.fs, fsBox);
    take(m.Vas_L, vasBox);
    take(m.Qts, qtsBox);
    take(m.Qes, qesBox);
    take(m.volumeL, volumeBox);
    take(m.Qms, qmsBox);
    take(m.Re, reBox);
    take(m.mms_g, mmsBox);
    take(m.BL, blBox);
    take(m.Sd_cm2, sdBox);

    // The boxes that hold fb and QL depend on the type. For a fourth-order bandpass rearPort.fb
    // shows fbFront, so reading it into fb would overwrite the rear tuning with the front one.
    switch (m.encType) {
    case BoxModel::Bandpass4:
        break; // the PORT tab tunes the front chamber
    case BoxModel::Bandpass6:
        take(m.fb, rearFb);
        take(m.QL, rearQl);
        break;
    default:
        take(m.fb, rearPort.fb);
        take(m.QL, rearPort.ql);
        break;
    }
    take(m.volumeFront_L, frontVol);
    take(m.fbFront, frontFb);
    take(m.QLFront, frontQl);

    // The shape must be stored before the width is read, because the new shape picks between the
    // diameter and the width box.
    m.portShape = rearPort.shape->currentIndex();
    m.portFlare = rearPort.flare->currentIndex();
    m.portWalls = rearPort.walls->currentIndex();
    m.numPorts = rearPort.count->value();
    take(m.portWidth_mm, m.portShape == BoxModel::Round ? rearPort.innerDia : rearPort.width);
    take(m.portHeight_mm, rearPort.height);
    take(m.portWallThick_mm, rearPort.wallThick);
    take(m.portInsertDepth_mm, rearPort.insert);
    take(m.portExtraSurfArea_cm2, rearPort.bracing);

    m.numDrivers = driverCount->value();
    m.mounting = mountingCombo->currentIndex() == 1 ? BoxModel::Isobaric : BoxModel::Normal;
    // checkedId() returns -1 when no button is checked; that is stored as series.
    m.wiringMode = std::max(0, wiringGroup->checkedId());
    take(m.addedMass_g, addedMass);
    m.hpfOrder = hpfCombo->currentIndex() * 2;
    take(m.hpfFreq, hpfFreq);

    // Other types leave the stored front port untouched, so its dimensions survive a change of
    // type and back.
    if (m.encType == BoxModel::Bandpass6) {
        m.portFrontShape = frontPort.shape->currentIndex();
        m.portFrontFlare = frontPort.flare->currentIndex();
        m.portFrontWalls = frontPort.walls->currentIndex();
        m.numPortsFront = frontPort.count->value();
        take(m.portFrontWidth_mm,
             m.portFrontShape == BoxModel::Round ? frontPort.innerDia : frontPort.width);
        take(m.portFrontHeight_mm, frontPort.height);
        take(m.portFrontWallThick_mm, frontPort.wallThick);
        take(m.portFrontInsertDepth_mm, frontPort.insert);
        take(m.portFrontExtraSurfArea_cm2, frontPort.bracing);
    }
}

// Common end point for edits of the parameters. The model is written first because every later
// step reads from it; the port length is updated before the recalculation, and the plot is drawn
// after it. The guard ignores changes made while loading and edits with no valid model selected.
void EnclosureWidget::onParamChanged()
{
    if (loadingFields || currentIndex < 0 || currentIndex >= models.size())
        return;
    writeFieldsToModel(models[currentIndex]);
    updateAddedMassHint(models[currentIndex]);
    refreshAutoName(currentIndex);
    updateOptSealedHint();
    updatePortLength();
    recalculate(currentIndex);
    updateModelList();
    updatePlot();
    updateParamWarnings();
}

// Changes just the type and leaves the other fields of the model as they are. The boxes are not
// read back here, since some of them stand for a different field under the new type.
void EnclosureWidget::onEncTypeChanged(int comboIndex)
{
    if (loadingFields || currentIndex < 0 || currentIndex >= models.size())
        return;
    // Inverse of typeToIndex in loadModelIntoFields: the last combo entry, index 4, is type 2. The
    // clamp sends an index of -1 to the first type.
    static const int indexToType[5] = {0, 1, 3, 4, 2};
    const int type = indexToType[std::clamp(comboIndex, 0, 4)];
    models[currentIndex].encType = type;
    applyTypeVisibility(type);
    refreshAutoName(currentIndex);
    updatePortLength();
    recalculate(currentIndex);
    updateModelList();
    updatePlot();
    updateOptSealedHint();
}
