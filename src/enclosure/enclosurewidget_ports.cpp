// Port controls: the handlers that keep mirrored boxes in step, the port read-outs and the
// section drawing.

#include "enclosure/enclosurewidget.h"

#include "widgets/numericinputs.h"
#include "enclosure/diagramview.h"
#include "enclosure/portdiagram.h"
#include "engine/portgeometry.h"

#include <QComboBox>
#include <QLabel>
#include <QSlider>

#include <cmath>

namespace {

// Stands in a read-out that has no value to show.
const QString kDash = QStringLiteral("\u2013");

// The percentage of the insertion box's range that a depth takes, halves away from zero.
int insertPercent(double depth, double maximum)
{
    // A depth of 50 in a range of 160 is 31.25, shown as 31; a range of 0 gives 0 instead of a
    // division by zero.
    return maximum > 0 ? int(std::round(depth / maximum * 100.0)) : 0;
}

} // namespace

// Both ports share the handlers that work alike. Tuning, loss and shape are connected separately,
// because the rear boxes may stand for different chambers while the front ones belong to the front
// chamber.
void EnclosureWidget::connectPortControls()
{
    // The lambdas copy the pointer pc, not a reference to the loop variable, which is gone by the
    // time a signal arrives. It points to a member of this widget.
    for (PortControls *pc : {&rearPort, &frontPort}) {
        connect(pc->insert, &QDoubleSpinBox::valueChanged, this,
                [this, pc](double v) { onInsertChanged(*pc, v); });
        connect(pc->slider, &QSlider::valueChanged, this,
                [this, pc](int p) { onSliderChanged(*pc, p); });
        connect(pc->count, &QSpinBox::valueChanged, this, &EnclosureWidget::onParamChanged);
        connect(pc->flare, &QComboBox::currentIndexChanged, this, &EnclosureWidget::onParamChanged);
        connect(pc->walls, &QComboBox::currentIndexChanged, this, &EnclosureWidget::onParamChanged);
        // The boxes have different subclasses, and the braced list needs one common pointer type.
        for (QDoubleSpinBox *box :
             {static_cast<QDoubleSpinBox *>(pc->innerDia),
              static_cast<QDoubleSpinBox *>(pc->wallThick),
              static_cast<QDoubleSpinBox *>(pc->width), static_cast<QDoubleSpinBox *>(pc->height),
              static_cast<QDoubleSpinBox *>(pc->bracing)})
            connect(box, &QDoubleSpinBox::valueChanged, this, &EnclosureWidget::onParamChanged);
    }
    connect(rearPort.fb, &QDoubleSpinBox::valueChanged, this, &EnclosureWidget::onPortFbChanged);
    connect(rearPort.ql, &QDoubleSpinBox::valueChanged, this, &EnclosureWidget::onPortQlChanged);
    connect(rearPort.shape, &QComboBox::currentIndexChanged, this,
            &EnclosureWidget::onPortShapeChanged);
    connect(frontPort.fb, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        // The blocker keeps the mirror from reporting an edit of its own, so one change leads to
        // one onParamChanged here.
        const QSignalBlocker b(frontFb);
        frontFb->setValue(v);
        onParamChanged();
    });
    connect(frontPort.ql, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        const QSignalBlocker b(frontQl);
        frontQl->setValue(v);
        onParamChanged();
    });
    connect(frontPort.shape, &QComboBox::currentIndexChanged, this,
            &EnclosureWidget::onFrontShapeChanged);
}

namespace {

// The chamber box that mirrors a PORT-tab box for a type: the vented box, the front chamber of
// a 4th-order or the rear chamber of a 6th-order bandpass; none for the unported types.
QDoubleSpinBox *portedChamberBox(int encType, QDoubleSpinBox *vented, QDoubleSpinBox *bandpass4,
                                 QDoubleSpinBox *bandpass6)
{
    switch (encType) {
    case BoxModel::Vented:
        return vented;
    case BoxModel::Bandpass4:
        return bandpass4;
    case BoxModel::Bandpass6:
        return bandpass6;
    default:
        return nullptr;
    }
}

// Shows the value in the mirror without letting it report an edit of its own.
void mirrorValue(QDoubleSpinBox *mirror, double v)
{
    // Unported types have no mirror, so portedChamberBox returned null.
    if (!mirror)
        return;
    const QSignalBlocker b(mirror);
    mirror->setValue(v);
}

} // namespace

// The PORT tab's tuning and loss boxes edit whichever chamber the type ports.
void EnclosureWidget::onPortFbChanged(double v)
{
    // The mirror is written before onParamChanged, so the two boxes already agree when it runs.
    // For a 4th-order bandpass, 40 Hz entered here also appears in frontFb. A negative
    // currentIndex means that no model is selected.
    if (currentIndex >= 0)
        mirrorValue(portedChamberBox(models[currentIndex].encType, chFb, frontFb, rearFb), v);
    onParamChanged();
}

void EnclosureWidget::onPortQlChanged(double v)
{
    if (currentIndex >= 0)
        mirrorValue(portedChamberBox(models[currentIndex].encType, chQl, frontQl, rearQl), v);
    onParamChanged();
}

// Carries the depth to the slider and its label. The slider must be blocked: otherwise
// onSliderChanged would write the rounded percentage back. With a maximum of 1000, a typed 123
// becomes 12 %, and that would return as 120.
void EnclosureWidget::onInsertChanged(PortControls &pc, double v)
{
    const int percent = insertPercent(v, pc.insert->maximum());
    {
        const QSignalBlocker b(pc.slider);
        pc.slider->setValue(percent);
    }
    pc.sliderLabel->setText(QStringLiteral("%1%").arg(percent));
    onParamChanged();
}

// The reverse of onInsertChanged: 25 % of a maximum of 200 sets a depth of 50. The box is blocked
// so that it does not answer by setting the slider.
void EnclosureWidget::onSliderChanged(PortControls &pc, int percent)
{
    {
        const QSignalBlocker b(pc.insert);
        pc.insert->setValue(percent / 100.0 * pc.insert->maximum());
    }
    pc.sliderLabel->setText(QStringLiteral("%1%").arg(percent));
    onParamChanged();
}

void EnclosureWidget::showPortShape(PortControls &pc, int shape)
{
    // The index is the entry's place in the shape combo, 0 for round and 1 for rectangular; -1, a
    // combo without a selection, hides both sets.
    pc.roundInputs->setVisible(shape == 0);
    pc.rectInputs->setVisible(shape == 1);
}

void EnclosureWidget::onPortShapeChanged(int index)
{
    showPortShape(rearPort, index);
    rearPort.volumeInBox->setVisible(index == 0);
    // While the fields are being loaded, the combo's change comes from the program, so the model
    // is left alone and only the read-outs are refreshed.
    if (currentIndex < 0 || loadingFields) {
        updatePortLength();
        return;
    }
    models[currentIndex].portShape = index;
    // The size now comes from the other set of inputs: write it back, recompute the results and
    // redraw, as a front-port shape change does.
    onParamChanged();
}

void EnclosureWidget::onFrontShapeChanged(int index)
{
    showPortShape(frontPort, index);
    // The same guard as for the rear port: loading a model's fields must not write to the model.
    if (currentIndex >= 0 && !loadingFields)
        models[currentIndex].portFrontShape = index;
    onParamChanged();
}

void EnclosureWidget::updatePortGroup()
{
    // Without a selected model the type falls back to sealed, which counts as unported, so both
    // tabs are given the disabled state.
    const int type = currentIndex >= 0 ? models[currentIndex].encType : BoxModel::Sealed;
    const bool ported =
        type == BoxModel::Vented || type == BoxModel::Bandpass4 || type == BoxModel::Bandpass6;
    setTabEnabledSafely(paramTabs, 2, ported);
    setTabEnabledSafely(plotTabs, 4, ported);
    updatePortLength();
}

void EnclosureWidget::installDiagram()
{
    // Indexes models without a check; updatePortLength makes sure of the index before calling.
    diagram->setDraw(portdiagram::sectionDrawing(models[currentIndex]));
}

void EnclosureWidget::clearPortReadouts(PortControls &pc, bool front)
{
    for (QLabel *l :
         {pc.area, pc.surface, pc.airVolume, pc.volumeInBox, pc.length, pc.perPort, pc.harmonic})
        l->setText(kDash);
    // The per-port row of the rear section is emptied and hidden with its caption until
    // computePortSection shows it again; the front one keeps the dash.
    if (!front) {
        pc.perPort->clear();
        pc.perPortCaption->hide();
        pc.perPort->hide();
    }
}

// One port section: its length and read-outs from the chamber it tunes; the insertion controls
// are limited to the computed length and the clamped depth is stored back.
void EnclosureWidget::computePortSection(PortControls &pc, bool front)
{
    // A reference, because the clamped depth and the harmonic are written back to the model. The
    // caller must have checked currentIndex.
    BoxModel &m = models[currentIndex];
    const bool bp4 = m.encType == BoxModel::Bandpass4;
    portgeometry::PortInput in;
    // A 4th-order bandpass has its port on the front chamber but uses the rear set of controls.
    // With volumeL 20 and volumeFront_L 35, its only section is therefore computed for 35.
    in.volumeL = front || bp4 ? m.volumeFront_L : m.volumeL;
    in.fb = front || bp4 ? m.fbFront : m.fb;
    const int shape = front ? m.portFrontShape : m.portShape;
    in.shape = shape == BoxModel::Rectangular ? portgeometry::PortShape::Rectangular
                                              : portgeometry::PortShape::Round;
    // width_mm carries the bore diameter when the port is round. The sizes are read from the
    // boxes, while the remaining inputs come from the model.
    in.width_mm = shape == BoxModel::Rectangular ? pc.width->value() : pc.innerDia->value();
    in.height_mm = pc.height->value();
    in.count = front ? m.numPortsFront : m.numPorts;
    in.walls = front ? m.portFrontWalls : m.portWalls;
    in.insertDepth_mm = front ? m.portFrontInsertDepth_mm : m.portInsertDepth_mm;
    in.wallThick_mm = front ? m.portFrontWallThick_mm : m.portWallThick_mm;
    in.extraSurface_cm2 = front ? m.portFrontExtraSurfArea_cm2 : m.portExtraSurfArea_cm2;
    in.c = pp::g_C;
    const portgeometry::PortGeometry g = portgeometry::compute(
        in, front ? portgeometry::PortSection::Front : portgeometry::PortSection::Main);

    // Both controls are blocked, so neither handler runs and starts another round of updates. The
    // maximum goes first: a box clamps new values to its range, and a depth of 180 would be cut to
    // an old maximum of 150.
    if (g.computed) {
        const QSignalBlocker b1(pc.insert);
        const QSignalBlocker b2(pc.slider);
        pc.insert->setMaximum(g.maxInsertDepth_mm);
        pc.insert->setValue(g.insertDepth_mm);
        pc.slider->setValue(g.sliderPercent);
        pc.sliderLabel->setText(g.sliderText);
        (front ? m.portFrontInsertDepth_mm : m.portInsertDepth_mm) = g.insertDepth_mm;
    }
    pc.area->setText(g.areaText);
    pc.surface->setText(g.surfaceText);
    pc.airVolume->setText(g.airVolumeText);
    pc.volumeInBox->setText(g.volumeInBoxText);
    pc.volumeInBox->setVisible(g.volumeInBoxVisible);
    pc.length->setText(g.lengthText);
    pc.perPort->setText(g.perPortText);
    pc.perPortCaption->setVisible(g.perPortVisible);
    pc.perPort->setVisible(g.perPortVisible);
    pc.harmonic->setText(g.harmonicText);
    // The model keeps one harmonic, that of the section computed with the rear controls.
    if (!front)
        m.f2H = g.f2H;
}

void EnclosureWidget::updatePortLength()
{
    // May be called before the page is built, when diagram is still null, or with no model
    // selected.
    if (!diagram || currentIndex < 0 || currentIndex >= models.size())
        return;
    installDiagram();
    const BoxModel &m = models[currentIndex];
    const bool bp4 = m.encType == BoxModel::Bandpass4;
    const bool ported = m.encType == BoxModel::Vented || bp4 || m.encType == BoxModel::Bandpass6;
    const double volume = bp4 ? m.volumeFront_L : m.volumeL;
    const double tuning = bp4 ? m.fbFront : m.fb;
    // Written as !(x > 0) so that a NaN is turned away along with zero and negative values.
    if (!ported || !(volume > 0) || !(tuning > 0)) {
        clearPortReadouts(rearPort, false);
        diagram->setDraw({});
        return;
    }
    computePortSection(rearPort, false);
    // Only a 6th-order bandpass has a second port, and it needs a volume and a tuning of its own;
    // failing that, the front read-outs return to dashes.
    if (m.encType == BoxModel::Bandpass6 && m.volumeFront_L > 0 && m.fbFront > 0)
        computePortSection(frontPort, true);
    else
        clearPortReadouts(frontPort, true);
}
