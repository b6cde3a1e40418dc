/*
 * Edits one port section of a BoxModel, main or front, and shows the geometry computed for it.
 * fieldsOf() maps the section to the model's fields, so the same code serves both. setModel()
 * loads the controls; a change in one of them ends in emitEdit(), which writes the controls into a
 * copy of the stored model, keeps it and emits edited(). showGeometry() then takes the computed
 * result back, including the real limit of the insertion depth. Without a stored model, as after
 * clear(), emitEdit() does nothing.
 */
#include "enclosure/portsectioneditor.h"

#include "enclosure/enclosurewidget_parts.h"
#include "enclosure/portreadouts.h"
#include "widgets/numericinputs.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>

#include <algorithm>
#include <cmath>

using namespace enclosureui;

namespace {

// Stands for "no bracing" in the bracing box.
const QString kDash = QStringLiteral("\u2013");

QFormLayout *mkPortForm(QWidget *owner)
{
    auto *form = new QFormLayout(owner);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(2);
    return form;
}

// A combo left-aligned in a row that ends with a stretch.
QHBoxLayout *leftAligned(QWidget *w)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(w);
    row->addStretch();
    return row;
}

// The model fields one section edits. The main port's tuning is the chamber it ports: the
// front chamber of a 4th-order bandpass, the (rear) box otherwise.
struct SectionFields
{
    // The pointers lead into the model given to fieldsOf() and are valid only as long as that
    // model lives. fieldsOf() fills them by position, so a new or moved member must change in both
    // of its lists.
    double *fb, *ql;
    int *shape, *flare, *walls, *count;
    double *width, *height, *wallThick, *insert, *extra;
};

// Takes the model by non-const reference because the pointers are used for writing as well as
// reading. Both callers pass a local copy and drop the pointers with it.
SectionFields fieldsOf(BoxModel &m, PortSectionEditor::Section section)
{
    if (section == PortSectionEditor::Section::Front)
        return {&m.fbFront,
                &m.QLFront,
                &m.portFrontShape,
                &m.portFrontFlare,
                &m.portFrontWalls,
                &m.numPortsFront,
                &m.portFrontWidth_mm,
                &m.portFrontHeight_mm,
                &m.portFrontWallThick_mm,
                &m.portFrontInsertDepth_mm,
                &m.portFrontExtraSurfArea_cm2};
    // Only the tuning pair moves to the front chamber here; shape, size and count of a 4th-order
    // bandpass stay in the main port's fields.
    const bool bp4 = m.encType == BoxModel::Bandpass4;
    return {bp4 ? &m.fbFront : &m.fb,
            bp4 ? &m.QLFront : &m.QL,
            &m.portShape,
            &m.portFlare,
            &m.portWalls,
            &m.numPorts,
            &m.portWidth_mm,
            &m.portHeight_mm,
            &m.portWallThick_mm,
            &m.portInsertDepth_mm,
            &m.portExtraSurfArea_cm2};
}

// The percentage of the insertion box's range that a depth takes, halves away from zero.
int insertPercent(double depth, double maximum)
{
    // A depth of 125 in a range of 1000 is 12.5 % and gives 13. A maximum of 0 gives 0 instead of
    // a division by zero.
    return maximum > 0 ? int(std::round(depth / maximum * 100.0)) : 0;
}

} // namespace

// The editor itself is no widget: it builds separate parts, each a child of partsParent, which
// also owns the editor. The parts can therefore be placed independently, and all go when the
// parent goes.
PortSectionEditor::PortSectionEditor(Section which, QWidget *partsParent)
    : QObject(partsParent)
    , section(which)
{
    buildForm(partsParent);
    buildRoundInputs(partsParent);
    buildRectInputs(partsParent);
    buildBracing(partsParent);
    readouts = new PortReadouts(section == Section::Front ? QStringLiteral("encFrontPort")
                                                          : QStringLiteral("encPort"),
                                section == Section::Main, partsParent);
    // Comes last, so that the starting values set above trigger no slot, and because the shape
    // handler needs both input parts and the read-outs to exist.
    connectControls();
}

QWidget *PortSectionEditor::readoutPart() const
{
    return readouts;
}

// Builds names such as "encPortFb" and "encFrontPortFb". The read-outs get the same prefix in the
// constructor, so a suffix used here should not repeat one of theirs.
QString PortSectionEditor::objectName(const char *suffix) const
{
    return (section == Section::Front ? QStringLiteral("encFrontPort")
                                      : QStringLiteral("encPort")) +
           QString::fromLatin1(suffix);
}

// 1. Tuning, count, shape and flare
void PortSectionEditor::buildForm(QWidget *parent)
{
    const bool front = section == Section::Front;
    form = new QWidget(parent);
    form->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    formLayout = mkPortForm(form);
    // Both captions are kept as members because setTuningCaptions() rewords them later.
    fbCaption = mkFormLabel(front ? QStringLiteral("Front fb:") : QStringLiteral("fb:"), form);
    qlCaption = mkFormLabel(front ? QStringLiteral("Front QL:") : QStringLiteral("QL:"), form);
    fb = mkWheelSpin(1, 500, 1, 1, QStringLiteral(" Hz"), form);
    // clear() repeats these starting values (60 or 35 Hz, QL 7, one port), so a change here
    // belongs there too.
    fb->setValue(front ? 60 : 35);
    ql = mkWheelSpin(0.5, 50, 1, 0.1, QString(), form);
    ql->setValue(7);
    ql->setToolTip(QString::fromUtf8(kQlTip));
    qlCaption->setToolTip(ql->toolTip());
    count = new WheelWhenFocusedIntSpinBox(form);
    count->setRange(1, 8);
    count->setValue(1);
    count->setFixedWidth(55);
    shape = new QComboBox(form);
    // Each entry carries its enum value as data, and emitEdit() reads that data, not the row
    // number.
    shape->addItem(QStringLiteral("Round"), int(BoxModel::Round));
    shape->addItem(QStringLiteral("Rectangular"), int(BoxModel::Rectangular));
    shape->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    flare = new QComboBox(form);
    flare->addItem(QStringLiteral("Straight"), int(BoxModel::Straight));
    flare->addItem(QStringLiteral("One end flared"), int(BoxModel::OneEndFlared));
    flare->addItem(QStringLiteral("Both ends flared"), int(BoxModel::BothEndsFlared));
    flare->setToolTip(QStringLiteral(
        "Flared ends reduce turbulence. Length is measured from the\nmidpoint of the flare radius "
        "on each flared end."));
    fb->setObjectName(objectName("Fb"));
    ql->setObjectName(objectName("Ql"));
    count->setObjectName(objectName("Count"));
    shape->setObjectName(objectName("Shape"));
    flare->setObjectName(objectName("Flare"));
    formLayout->addRow(fbCaption, fb);
    formLayout->addRow(qlCaption, ql);
    formLayout->addRow(mkFormLabel(QStringLiteral("# Ports:"), form), count);
    formLayout->addRow(mkFormLabel(QStringLiteral("Shape:"), form), leftAligned(shape));
    formLayout->addRow(mkFormLabel(QStringLiteral("Flare:"), form), leftAligned(flare));
}

// 2. Round-port inputs
void PortSectionEditor::buildRoundInputs(QWidget *parent)
{
    const bool front = section == Section::Front;
    roundInputs = new QWidget(parent);
    auto *round = mkPortForm(roundInputs);
    // A round port has no width box of its own: this diameter is stored in the model's width
    // field.
    innerDia = mkWheelSpin(10, 400, 0, 5, QStringLiteral(" mm"), roundInputs);
    innerDia->setValue(75);
    innerDia->setToolTip(QStringLiteral("Inner (bore) diameter of the port tube"));
    wallThick = mkWheelSpin(0.5, 50, 1, 1, QStringLiteral(" mm"), roundInputs);
    wallThick->setValue(3);
    wallThick->setToolTip(front ? QStringLiteral("Wall thickness of the front port tube")
                                : QStringLiteral("Wall thickness of the port tube"));
    // The upper limit is provisional; showGeometry() replaces it with the one that follows from
    // the computed port.
    insert = mkParamSpin(0, 1000, 0, 5, QStringLiteral(" mm"), roundInputs);
    insert->setValue(0);
    insert->setToolTip(PortReadouts::insertionTip(portgeometry::PortGeometry()));
    slider = new QSlider(Qt::Horizontal, roundInputs);
    // Whole percent of the insertion box's current maximum, so the same position means another
    // depth once that maximum changes.
    slider->setRange(0, 100);
    slider->setValue(0);
    slider->setToolTip(QStringLiteral("Insertion depth as % of computed port length"));
    // As wide as its widest text in the style sheet's font, so that the slider does not move
    // as the figure grows and "100%" is never cut.
    sliderLabel = new QLabel(QStringLiteral("100%"), roundInputs);
    // The style sheet's font applies only once the label is polished; measured earlier, the width
    // could be that of another font.
    sliderLabel->ensurePolished();
    sliderLabel->setFixedWidth(sliderLabel->sizeHint().width());
    sliderLabel->setText(QStringLiteral("0%"));
    sliderLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    innerDia->setObjectName(objectName("InnerDia"));
    wallThick->setObjectName(objectName("WallThick"));
    insert->setObjectName(objectName("Insert"));
    slider->setObjectName(objectName("InsertSlider"));
    sliderLabel->setObjectName(objectName("InsertPercent"));
    round->addRow(mkFormLabel(QStringLiteral("Inner \u00d8:"), roundInputs), innerDia);
    round->addRow(mkFormLabel(QStringLiteral("Wall thickness:"), roundInputs), wallThick);
    round->addRow(mkFormLabel(QStringLiteral("Extends into box:"), roundInputs), insert);
    auto *sliderRow = new QHBoxLayout;
    sliderRow->addWidget(slider, 1);
    sliderRow->addWidget(sliderLabel);
    // The empty caption keeps the slider in the field column, under the depth it belongs to.
    round->addRow(mkFormLabel(QString(), roundInputs), sliderRow);
}

// 3. Rectangular-port inputs
void PortSectionEditor::buildRectInputs(QWidget *parent)
{
    rectInputs = new QWidget(parent);
    auto *rect = mkPortForm(rectInputs);
    width = mkWheelSpin(10, 1000, 0, 1, QStringLiteral(" mm"), rectInputs);
    width->setValue(100);
    height = mkWheelSpin(10, 1000, 0, 1, QStringLiteral(" mm"), rectInputs);
    height->setValue(50);
    walls = new QComboBox(rectInputs);
    // The index is the number of walls stored in the model; setModel() clamps to the same 0 to 3.
    const char *wallTexts[4] = {"0 \u2013 free-standing", "1 \u2013 1 wall",
                                "2 \u2013 2 walls (edge)", "3 \u2013 3 walls (corner)"};
    for (int i = 0; i < 4; ++i)
        walls->addItem(QString::fromUtf8(wallTexts[i]), i);
    walls->setToolTip(QStringLiteral(
        "Number of enclosure walls the inner end of the port shares.\nEnd corrections: "
        "0\u21920.732\u00b7De, 1\u21920.8216\u00b7De, 2\u21920.8730\u00b7De, "
        "3\u21920.8860\u00b7De"));
    width->setObjectName(objectName("Width"));
    height->setObjectName(objectName("Height"));
    walls->setObjectName(objectName("Walls"));
    auto *whRow = new QHBoxLayout;
    whRow->addWidget(new QLabel(QStringLiteral("W:"), rectInputs));
    whRow->addWidget(width);
    whRow->addWidget(new QLabel(QStringLiteral("H:"), rectInputs));
    whRow->addWidget(height);
    whRow->addStretch();
    rect->addRow(mkFormLabel(QStringLiteral("W \u00d7 H:"), rectInputs), whRow);
    rect->addRow(mkFormLabel(QStringLiteral("Port walls:"), rectInputs), leftAligned(walls));
    // Matches the shape combo, which starts on its first entry, Round.
    rectInputs->hide();
}

// 4. Bracing
void PortSectionEditor::buildBracing(QWidget *parent)
{
    bracingRow = new QWidget(parent);
    auto *layout = mkPortForm(bracingRow);
    layout->setContentsMargins(0, 4, 0, 0);
    bracing = mkParamSpin(0, 10000, 1, 10, QStringLiteral(" cm\u00b2"), bracingRow);
    // Qt shows the special text at the box's minimum, so 0 reads as a dash rather than "0 cm²".
    bracing->setSpecialValueText(kDash);
    bracing->setValue(0);
    bracing->setToolTip(QStringLiteral(
        "Optional extra surface area (e.g. bracing obstructing the port).\nAdded to the computed "
        "inner surface area."));
    bracing->setObjectName(objectName("Bracing"));
    layout->addRow(mkFormLabel(QStringLiteral("Bracing surf. area:"), bracingRow), bracing);
}

void PortSectionEditor::connectControls()
{
    // Depth and slider have slots of their own because each must move the other; both slots end in
    // emitEdit().
    connect(insert, &QDoubleSpinBox::valueChanged, this, &PortSectionEditor::onInsertChanged);
    connect(slider, &QSlider::valueChanged, this, &PortSectionEditor::onSliderChanged);
    // The inputs are switched before the edit goes out, so a listener that answers at once finds
    // the panel in its new shape.
    connect(shape, &QComboBox::currentIndexChanged, this, [this] {
        showShape(shape->currentData().toInt());
        emitEdit();
    });
    connect(count, &QSpinBox::valueChanged, this, &PortSectionEditor::emitEdit);
    connect(flare, &QComboBox::currentIndexChanged, this, &PortSectionEditor::emitEdit);
    connect(walls, &QComboBox::currentIndexChanged, this, &PortSectionEditor::emitEdit);
    // The casts give the list one common element type. The insertion box is left out on purpose:
    // onInsertChanged() already calls emitEdit(), and a second connection would report each change
    // twice.
    for (QDoubleSpinBox *box :
         {static_cast<QDoubleSpinBox *>(fb), static_cast<QDoubleSpinBox *>(ql),
          static_cast<QDoubleSpinBox *>(innerDia), static_cast<QDoubleSpinBox *>(wallThick),
          static_cast<QDoubleSpinBox *>(width), static_cast<QDoubleSpinBox *>(height),
          static_cast<QDoubleSpinBox *>(bracing)})
        connect(box, &QDoubleSpinBox::valueChanged, this, &PortSectionEditor::emitEdit);
}

// Called for a user's choice and for a loaded model alike; a value that is neither shape would
// hide both input parts.
void PortSectionEditor::showShape(int s)
{
    roundInputs->setVisible(s == BoxModel::Round);
    rectInputs->setVisible(s == BoxModel::Rectangular);
    readouts->setRound(s == BoxModel::Round);
}

void PortSectionEditor::onInsertChanged(double depth)
{
    // The percentage is only for display; the exact depth stays in the box.
    const int percent = insertPercent(depth, insert->maximum());
    {
        // Unblocked, the rounded slider would overwrite the typed depth: 123 of 1000 gives 12 %,
        // which would come back as 120.
        const QSignalBlocker b(slider);
        slider->setValue(percent);
    }
    // Set by hand, as the blocked slider does not report its new value.
    sliderLabel->setText(QStringLiteral("%1%").arg(percent));
    emitEdit();
}

void PortSectionEditor::onSliderChanged(int percent)
{
    {
        const QSignalBlocker b(insert);
        // At 40 % of a 250 mm maximum the depth becomes 100 mm. The box is blocked so that this
        // one movement leads to one edit, not two.
        insert->setValue(percent / 100.0 * insert->maximum());
    }
    sliderLabel->setText(QStringLiteral("%1%").arg(percent));
    emitEdit();
}

void PortSectionEditor::emitEdit()
{
    if (!model)
        return;
    // Starting from the stored model keeps everything this section does not edit, such as the
    // volume or the other port.
    BoxModel m = *model;
    const SectionFields f = fieldsOf(m, section);
    takeValue(*f.fb, fb);
    takeValue(*f.ql, ql);
    *f.shape = shape->currentData().toInt();
    *f.flare = flare->currentData().toInt();
    *f.walls = walls->currentData().toInt();
    *f.count = count->value();
    // The shape must already be written above, since it decides which box supplies the width. The
    // height is taken for round ports too, so it is still there when the user goes back to a
    // rectangular one.
    takeValue(*f.width, *f.shape == BoxModel::Round ? innerDia : width);
    takeValue(*f.height, height);
    takeValue(*f.wallThick, wallThick);
    takeValue(*f.insert, insert);
    takeValue(*f.extra, bracing);
    // Stored before the signal: a slot that calls setModel() in response then has the last word.
    // The signal passes the local copy, which stays valid even if the stored model is replaced
    // meanwhile.
    model = m;
    emit edited(m);
}

void PortSectionEditor::setModel(const BoxModel &m)
{
    model = m;
    // fieldsOf() needs a model it may write to; this copy is only read.
    BoxModel copy = m;
    const SectionFields f = fieldsOf(copy, section);
    syncValue(fb, *f.fb);
    syncValue(ql, *f.ql);
    // A stored count of 0 shows as 1. The stored model keeps its 0 until the next edit writes the
    // box's value into it.
    syncInt(count, std::max(1, *f.count));
    // A code outside the list goes to the nearest end, 5 to 1 for instance, so that the combo has
    // an entry to show.
    const int s = std::clamp(*f.shape, 0, 1);
    syncData(shape, s);
    showShape(s);
    syncData(flare, std::clamp(*f.flare, 0, 2));
    syncData(walls, std::clamp(*f.walls, 0, 3));
    // Both shapes share the model's width field. With a rectangular main port 300 mm wide, the
    // diameter box keeps its earlier value, say 75, and offers it again when the shape returns to
    // round; in the front section the diameter box takes the 300 as well.
    if (s == BoxModel::Round || section == Section::Front)
        syncValue(innerDia, *f.width);
    if (s == BoxModel::Rectangular)
        syncValue(width, *f.width);
    syncValue(height, *f.height);
    syncValue(wallThick, *f.wallThick);
    // The insertion box gets its real limit from the port length (showGeometry); open it up
    // first so that the stored depth is not cut by the previous model's limit.
    if (*f.insert > insert->maximum())
        insert->setMaximum(std::max(1000.0, *f.insert));
    // The slider is not set here; showGeometry() places it once the port is computed.
    syncValue(insert, *f.insert);
    syncValue(bracing, *f.extra);
}

void PortSectionEditor::clear()
{
    // Goes first, so that a signal from one of the controls reset below ends in emitEdit() without
    // an edit. Shape, diameter, width and height keep their last values.
    model.reset();
    const bool front = section == Section::Front;
    syncValue(fb, front ? 60 : 35);
    syncValue(ql, 7);
    syncInt(count, 1);
    syncData(flare, BoxModel::Straight);
    syncData(walls, 0);
    syncValue(wallThick, 3);
    syncValue(insert, 0);
    syncValue(bracing, 0);
    {
        // An unblocked slider would run onSliderChanged() and write the insertion box again.
        const QSignalBlocker b(slider);
        slider->setValue(0);
    }
    sliderLabel->setText(QStringLiteral("0%"));
    insert->setToolTip(PortReadouts::insertionTip(portgeometry::PortGeometry()));
    readouts->clear();
}

// Takes the result for the model last set or edited. With no section at all, the inputs stay as
// they are and only the tooltip and the read-outs fall back to their empty state.
void PortSectionEditor::showGeometry(const std::optional<modelstate::PortSection> &s)
{
    if (!s) {
        insert->setToolTip(PortReadouts::insertionTip(portgeometry::PortGeometry()));
        readouts->clear();
        return;
    }
    const portgeometry::PortGeometry &g = s->geometry;
    // When nothing was computed there is no limit to apply, so the user's depth and the slider
    // stay untouched.
    if (g.computed) {
        // Lowering the maximum can cut the depth, and the box would report that as a user's edit.
        // The blockers keep showing a result from starting another edit; the stored model is not
        // changed here either.
        const QSignalBlocker b1(insert);
        const QSignalBlocker b2(slider);
        // The limit has to come before the depth, because the box cuts a value to its current
        // range: with an old limit of 200, a depth of 250 would end as 200 even if 300 is now
        // allowed.
        insert->setMaximum(g.maxInsertDepth_mm);
        insert->setValue(g.insertDepth_mm);
        // The percentage comes with the geometry and is not worked out again by insertPercent().
        slider->setValue(g.sliderPercent);
        sliderLabel->setText(QStringLiteral("%1%").arg(g.sliderPercent));
    }
    insert->setToolTip(PortReadouts::insertionTip(g));
    readouts->showGeometry(g);
}

// The words set in buildForm() are only a start: in a 4th-order bandpass the main section edits
// the front chamber's tuning, which a plain "fb:" does not tell.
void PortSectionEditor::setTuningCaptions(const QString &fbText, const QString &qlText)
{
    fbCaption->setText(fbText);
    qlCaption->setText(qlText);
}

// Hides the whole row, caption included, so no gap remains. The hidden boxes keep their values and
// still take part in setModel() and emitEdit().
void PortSectionEditor::setTuningVisible(bool visible)
{
    formLayout->setRowVisible(fb, visible);
    formLayout->setRowVisible(ql, visible);
}
