// The PORT tab: the port form, round and rectangular inputs, bracing, read-outs, the section
// drawing and the front-port group, arranged for one port or for two.

#include "enclosure/enclosurewidget.h"

#include "widgets/numericinputs.h"
#include "widgets/theme.h"
#include "enclosure/diagramview.h"
#include "enclosure/enclosurewidget_parts.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>

using namespace enclosureui;

namespace {

// Passing the owner to the constructor installs the form as that widget's layout, so an owner can
// take only one.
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
    // Starts without a parent; the form layout takes ownership when the row is added to it.
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(w);
    row->addStretch();
    return row;
}

} // namespace

// Creates the parts of the page but leaves portArrangement without a layout;
// rebuildPortArrangement must run before the parts are placed. The page has no parent yet, so the
// caller takes it over.
QWidget *EnclosureWidget::buildPortPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("encPortPanel"));
    portTitle = new QLabel(page);
    portTitle->setObjectName(QStringLiteral("encPortTitle"));
    portTitle->setStyleSheet(QStringLiteral(
        "font-family:'IBM Plex Sans',sans-serif; font-weight:700;font-size:8pt; color:#6B7280; "
        "letter-spacing:2px; padding:0 0 2px 0;"));
    portTitle->hide();
    portArrangement = new QWidget(page);
    portArrangement->setObjectName(QStringLiteral("encPortArrangement"));

    buildPortControls(rearPort, false, portArrangement);
    diagram = new DiagramView(portArrangement);
    diagram->setObjectName(QStringLiteral("encPortDiagram"));
    frontPortGroup = buildFrontPortGroup(portArrangement);
    // Comes after both ports are built, since it uses the controls of each. It also comes after
    // their starting values are set, so those do not reach the handlers as edits.
    connectPortControls();

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(4);
    layout->addWidget(portTitle);
    layout->addWidget(portArrangement);
    // Takes up spare height, which keeps the arrangement at the top of the page.
    layout->addStretch();
    return page;
}

// Builds the form, the round and rectangular inputs, the bracing row and the read-outs of one
// port, all parented to `parent`.
void EnclosureWidget::buildPortControls(PortControls &pc, bool front, QWidget *parent)
{
    // The same code builds both ports, and the prefix keeps their object names apart: "Fb" becomes
    // "encPortFb" for the rear and "encFrontPortFb" for the front. Style sheets and findChild look
    // widgets up by these names, so a changed prefix affects such lookups.
    const QString prefix = front ? QStringLiteral("encFrontPort") : QStringLiteral("encPort");
    auto name = [&](const char *s) { return prefix + QString::fromLatin1(s); };

    // 1. Tuning, count, shape and flare
    pc.form = new QWidget(parent);
    pc.form->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    pc.formLayout = mkPortForm(pc.form);
    pc.fbCaption =
        mkFormLabel(front ? QStringLiteral("Front fb:") : QStringLiteral("fb:"), pc.form);
    pc.qlCaption =
        mkFormLabel(front ? QStringLiteral("Front QL:") : QStringLiteral("QL:"), pc.form);
    // The minimum of 1 means that the box cannot show a tuning of 0.
    pc.fb = mkWheelSpin(1, 500, 1, 1, QStringLiteral(" Hz"), pc.form);
    pc.fb->setValue(front ? 60 : 35);
    pc.ql = mkWheelSpin(0.5, 50, 1, 0.1, QString(), pc.form);
    pc.ql->setValue(7);
    pc.count = new WheelWhenFocusedIntSpinBox(pc.form);
    pc.count->setRange(1, 8);
    pc.count->setValue(1);
    pc.count->setFixedWidth(55);
    pc.shape = new QComboBox(pc.form);
    // The order matters: showPortShape and the shape handlers treat index 0 as round and 1 as
    // rectangular, and the index is stored in the model.
    pc.shape->addItems({QStringLiteral("Round"), QStringLiteral("Rectangular")});
    pc.shape->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    pc.flare = new QComboBox(pc.form);
    pc.flare->addItems({QStringLiteral("Straight"), QStringLiteral("One end flared"),
                        QStringLiteral("Both ends flared")});
    pc.flare->setToolTip(QStringLiteral(
        "Flared ends reduce turbulence. Length is measured from the\nmidpoint of the flare radius "
        "on each flared end."));
    pc.fb->setObjectName(name("Fb"));
    pc.ql->setObjectName(name("Ql"));
    pc.count->setObjectName(name("Count"));
    pc.shape->setObjectName(name("Shape"));
    pc.flare->setObjectName(name("Flare"));
    pc.formLayout->addRow(pc.fbCaption, pc.fb);
    pc.formLayout->addRow(pc.qlCaption, pc.ql);
    pc.formLayout->addRow(mkFormLabel(QStringLiteral("# Ports:"), pc.form), pc.count);
    // The trailing stretch takes the spare width, so the combo is not drawn out across the form.
    pc.formLayout->addRow(mkFormLabel(QStringLiteral("Shape:"), pc.form), leftAligned(pc.shape));
    pc.formLayout->addRow(mkFormLabel(QStringLiteral("Flare:"), pc.form), leftAligned(pc.flare));

    // 2. Round-port inputs
    pc.roundInputs = new QWidget(parent);
    // Round and rectangular inputs live in separate widgets, so showPortShape can swap them by
    // visibility alone.
    auto *round = mkPortForm(pc.roundInputs);
    pc.innerDia = mkWheelSpin(10, 400, 0, 5, QStringLiteral(" mm"), pc.roundInputs);
    pc.innerDia->setValue(75);
    pc.innerDia->setToolTip(QStringLiteral("Inner (bore) diameter of the port tube"));
    pc.wallThick = mkWheelSpin(0.5, 50, 1, 1, QStringLiteral(" mm"), pc.roundInputs);
    pc.wallThick->setValue(3);
    pc.wallThick->setToolTip(front ? QStringLiteral("Wall thickness of the front port tube")
                                   : QStringLiteral("Wall thickness of the port tube"));
    // 1000 is only the starting maximum. computePortSection replaces it with the greatest depth
    // for the computed port, and the slider's percentage refers to whatever maximum is in force.
    pc.insert = mkParamSpin(0, 1000, 0, 5, QStringLiteral(" mm"), pc.roundInputs);
    pc.insert->setValue(0);
    pc.insert->setToolTip(
        front ? QStringLiteral("How far the port tube protrudes into the box interior.\nUsed to "
                               "calculate volume displaced inside the enclosure.")
              : QStringLiteral("How far the port tube protrudes into the box interior.\nAffects "
                               "the end correction (a fully inserted port behaves\nas flanged on "
                               "both ends, shortening the required length)\nand the volume "
                               "displaced inside the enclosure."));
    pc.slider = new QSlider(Qt::Horizontal, pc.roundInputs);
    // The range has to stay 0 to 100: insertPercent produces whole percentages and onSliderChanged
    // divides by 100.
    pc.slider->setRange(0, 100);
    pc.slider->setValue(0);
    pc.slider->setToolTip(QStringLiteral("Insertion depth as % of computed port length"));
    pc.sliderLabel = new QLabel(QStringLiteral("0%"), pc.roundInputs);
    // A fixed width keeps the slider from changing length as the text goes from "0%" to "100%".
    pc.sliderLabel->setFixedWidth(32);
    pc.sliderLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pc.innerDia->setObjectName(name("InnerDia"));
    pc.wallThick->setObjectName(name("WallThick"));
    pc.insert->setObjectName(name("Insert"));
    pc.slider->setObjectName(name("InsertSlider"));
    pc.sliderLabel->setObjectName(name("InsertPercent"));
    round->addRow(mkFormLabel(QStringLiteral("Inner \u00d8:"), pc.roundInputs), pc.innerDia);
    round->addRow(mkFormLabel(QStringLiteral("Wall thickness:"), pc.roundInputs), pc.wallThick);
    round->addRow(mkFormLabel(QStringLiteral("Extends into box:"), pc.roundInputs), pc.insert);
    auto *sliderRow = new QHBoxLayout;
    sliderRow->addWidget(pc.slider, 1);
    sliderRow->addWidget(pc.sliderLabel);
    // The empty caption fills the label column, so the slider lines up under the insertion box.
    round->addRow(mkFormLabel(QString(), pc.roundInputs), sliderRow);

    // 3. Rectangular-port inputs
    pc.rectInputs = new QWidget(parent);
    auto *rect = mkPortForm(pc.rectInputs);
    pc.width = mkWheelSpin(10, 1000, 0, 1, QStringLiteral(" mm"), pc.rectInputs);
    pc.width->setValue(100);
    pc.height = mkWheelSpin(10, 1000, 0, 1, QStringLiteral(" mm"), pc.rectInputs);
    pc.height->setValue(50);
    pc.walls = new QComboBox(pc.rectInputs);
    // The index of an entry equals the number of walls it names, so a new entry or another order
    // would break that match.
    pc.walls->addItems({QStringLiteral("0 \u2013 free-standing"), QStringLiteral("1 \u2013 1 wall"),
                        QStringLiteral("2 \u2013 2 walls (edge)"),
                        QStringLiteral("3 \u2013 3 walls (corner)")});
    pc.walls->setToolTip(QStringLiteral(
        "Number of enclosure walls the inner end of the port shares.\nEnd corrections: "
        "0\u21920.732\u00b7De, 1\u21920.8216\u00b7De, 2\u21920.8730\u00b7De, "
        "3\u21920.8860\u00b7De"));
    pc.width->setObjectName(name("Width"));
    pc.height->setObjectName(name("Height"));
    pc.walls->setObjectName(name("Walls"));
    auto *whRow = new QHBoxLayout;
    whRow->addWidget(new QLabel(QStringLiteral("W:"), pc.rectInputs));
    whRow->addWidget(pc.width);
    whRow->addWidget(new QLabel(QStringLiteral("H:"), pc.rectInputs));
    whRow->addWidget(pc.height);
    whRow->addStretch();
    rect->addRow(mkFormLabel(QStringLiteral("W \u00d7 H:"), pc.rectInputs), whRow);
    rect->addRow(mkFormLabel(QStringLiteral("Port walls:"), pc.rectInputs), leftAligned(pc.walls));
    // Hidden to agree with the shape combo, which starts at its first entry, Round.
    pc.rectInputs->hide();

    // 4. Bracing
    pc.bracingRow = new QWidget(parent);
    auto *bracing = mkPortForm(pc.bracingRow);
    // Replaces the zero margins from mkPortForm to set the row 4 pixels apart from the inputs
    // above.
    bracing->setContentsMargins(0, 4, 0, 0);
    pc.bracing = mkParamSpin(0, 10000, 1, 10, QStringLiteral(" cm\u00b2"), pc.bracingRow);
    // Qt shows the special text when a box stands at its minimum, so 0 reads as a dash, meaning no
    // extra area. This works only while the minimum stays 0.
    pc.bracing->setSpecialValueText(QStringLiteral("\u2013"));
    pc.bracing->setValue(0);
    pc.bracing->setToolTip(QStringLiteral(
        "Optional extra surface area (e.g. bracing obstructing the port).\nAdded to the computed "
        "inner surface area."));
    pc.bracing->setObjectName(name("Bracing"));
    bracing->addRow(mkFormLabel(QStringLiteral("Bracing surf. area:"), pc.bracingRow), pc.bracing);

    // 5. Read-outs
    pc.readoutWidget = buildReadouts(pc, parent);
    pc.readoutWidget->setObjectName(name("Readouts"));
    pc.area->setObjectName(name("Area"));
    pc.surface->setObjectName(name("Surface"));
    pc.airVolume->setObjectName(name("AirVolume"));
    pc.volumeInBox->setObjectName(name("VolumeInBox"));
    pc.length->setObjectName(name("Length"));
    pc.perPort->setObjectName(name("PerPort"));
    pc.harmonic->setObjectName(name("Harmonic"));
}

// Creates one row per caption and stores the value labels in pc, where computePortSection and
// clearPortReadouts later find them.
QWidget *EnclosureWidget::buildReadouts(PortControls &pc, QWidget *parent)
{
    auto *widget = new QWidget(parent);
    widget->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto *grid = new QGridLayout(widget);
    grid->setSpacing(2);
    grid->setHorizontalSpacing(6);
    grid->setContentsMargins(0, 0, 0, 0);
    // The two arrays are paired by position. A new row needs an entry in both at the same place, a
    // larger size and loop limit, and a look at the row number tested in the loop.
    const char *captions[7] = {
        "Port area (each):", "Inner surface area:", "Port vol. (air):", "Vol. in box:",
        "Port length:",      "(per port):",         "2nd harmonic:"};
    // Addresses of the members of pc, so the loop can assign each new label to its own member.
    QLabel **values[7] = {&pc.area,   &pc.surface, &pc.airVolume, &pc.volumeInBox,
                          &pc.length, &pc.perPort, &pc.harmonic};
    for (int i = 0; i < 7; ++i) {
        QLabel *caption = mkFormLabel(QString::fromUtf8(captions[i]), widget);
        QLabel *value = mkValue(QStringLiteral("\u2013"), widget);
        grid->addWidget(caption, i, 0, Qt::AlignRight);
        grid->addWidget(value, i, 1, Qt::AlignLeft);
        *values[i] = value;
        // Row 5 is "(per port):". Its caption is kept too, because caption and value are shown and
        // hidden together.
        if (i == 5)
            pc.perPortCaption = caption;
    }
    // Only the length is rich text (bold, or a red warning); the engine builds it from numbers
    // and fixed words.
    for (QLabel *value :
         {pc.area, pc.surface, pc.airVolume, pc.volumeInBox, pc.perPort, pc.harmonic})
        value->setTextFormat(Qt::PlainText);
    pc.length->setTextFormat(Qt::RichText);
    // The %accentLt% mark is no Qt style sheet syntax; themed() has to process the text before the
    // label gets it.
    pc.length->setStyleSheet(
        themed(QStringLiteral("color:%accentLt%; font-family:'IBM Plex "
                              "Mono',monospace;font-size:11pt; font-weight:500;")));
    pc.perPort->setStyleSheet(themed(
        QStringLiteral("color:%muted%; font-family:'IBM Plex Mono',monospace; font-size:8.5pt;")));
    // The row starts hidden; computePortSection shows it when the geometry asks for it.
    pc.perPortCaption->hide();
    pc.perPort->hide();
    pc.harmonic->setToolTip(QStringLiteral(
        "2nd pipe harmonic of the port tube (open\u2013open resonance):\nf\u2082H = c / Lp_eff  "
        "(= 2 \u00d7 first pipe resonance)\nAbove this frequency the port may produce pipe "
        "coloration."));
    return widget;
}

// Builds the front port as one finished widget with a layout of its own. rebuildPortArrangement
// can thus place or hide the whole group at once, while it lays out the rear parts one by one.
QWidget *EnclosureWidget::buildFrontPortGroup(QWidget *parent)
{
    auto *group = new QWidget(parent);
    group->setObjectName(QStringLiteral("encFrontPortGroup"));
    // Fills frontPort first, since the rows added below are its widgets.
    buildPortControls(frontPort, true, group);
    auto *v = new QVBoxLayout(group);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    v->addWidget(mkHeader(QStringLiteral("FRONT PORT"),
                          QStringLiteral("font-family:'IBM Plex Sans',sans-serif; font-weight:700;"
                                         "font-size:8pt; color:#7DD3FC; letter-spacing:2px;"
                                         "padding:4px 0 2px 0;"),
                          group));
    v->addWidget(frontPort.form);
    auto *shapeRow = new QHBoxLayout;
    shapeRow->setSpacing(0);
    // Both sets of inputs share the row. Only one is visible at a time, and a hidden widget takes
    // no space in a layout.
    shapeRow->addWidget(frontPort.roundInputs);
    shapeRow->addWidget(frontPort.rectInputs);
    v->addLayout(shapeRow);
    v->addWidget(frontPort.bracingRow);
    v->addWidget(frontPort.readoutWidget);
    v->addStretch();
    // Stays hidden until rebuildPortArrangement is asked for two ports.
    group->hide();
    return group;
}

// Lays the port parts out for one port (form, drawing, read-outs side by side) or for two (rear
// column, drawing, front column). The parts themselves are kept; only the layout is replaced.
void EnclosureWidget::rebuildPortArrangement(bool dual)
{
    // A widget accepts a new layout only when the old one is gone. Deleting a layout also deletes
    // its nested layouts but not the widgets it placed, so the controls keep their values and
    // connections. On the first call there is no layout, and deleting null does nothing.
    delete portArrangement->layout();
    // Rules and the rear header are made anew for each arrangement. Without this they would pile
    // up as children of portArrangement, and without the clear the next call would delete them a
    // second time.
    qDeleteAll(arrangementDecor);
    arrangementDecor.clear();
    portDual = dual;

    auto *h = new QHBoxLayout(portArrangement);
    h->setContentsMargins(0, 0, 0, 0);
    // Records each rule in arrangementDecor, so the next rebuild can remove it.
    auto rule = [this] {
        QFrame *r = mkVerticalRule(portArrangement);
        arrangementDecor.append(r);
        return r;
    };
    // Used by both branches and owned by no one until a column takes it with addLayout.
    auto *shapeRow = new QHBoxLayout;
    shapeRow->setContentsMargins(0, 0, 0, 0);
    shapeRow->addWidget(rearPort.roundInputs);
    shapeRow->addWidget(rearPort.rectInputs);

    if (!dual) {
        h->setSpacing(0);
        h->addWidget(rearPort.form);
        h->addWidget(rule());
        h->addSpacing(6);
        auto *column = new QVBoxLayout;
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addLayout(shapeRow);
        // Undoes the fixed width of the two-port arrangement, which had set minimum and maximum
        // alike. 16777215 is Qt's largest widget size, meaning no limit. Without these lines the
        // drawing would stay 240 wide after a switch back to one port.
        diagram->setMinimumWidth(0);
        diagram->setMaximumWidth(16777215);
        diagram->setMinimumHeight(120);
        // Only the horizontal policy changes; the vertical one is passed through as it was.
        diagram->setSizePolicy(QSizePolicy::Expanding, diagram->sizePolicy().verticalPolicy());
        column->addWidget(diagram);
        column->addWidget(rearPort.bracingRow);
        column->addStretch();
        h->addLayout(column);
        h->addSpacing(6);
        h->addWidget(rule());
        h->addSpacing(6);
        h->addWidget(rearPort.readoutWidget);
        h->addStretch();
        // The group is in no layout now but is still a child of portArrangement, so it has to be
        // hidden or it would lie over the other parts.
        frontPortGroup->hide();
        refitPortPage();
        return;
    }

    // Two ports: the rear parts are stacked in a column on the left, the drawing stands in the
    // middle and the front group on the right.
    h->setSpacing(6);
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    QLabel *header = mkHeader(QStringLiteral("REAR PORT"),
                              QStringLiteral("font-family:'IBM Plex Sans',sans-serif; "
                                             "font-weight:700;font-size:8pt; color:#94A3B8; "
                                             "letter-spacing:2px; padding:4px 0 2px 0;"),
                              portArrangement);
    // Registered like the rules, since this header belongs to the two-port arrangement alone.
    arrangementDecor.append(header);
    column->addWidget(header);
    column->addWidget(rearPort.form);
    column->addLayout(shapeRow);
    column->addWidget(rearPort.bracingRow);
    column->addWidget(rearPort.readoutWidget);
    column->addStretch();
    // The column and the front group end in stretches, which keeps their contents at the top.
    h->addLayout(column);
    h->addWidget(rule());
    diagram->setSizePolicy(QSizePolicy::Fixed, diagram->sizePolicy().verticalPolicy());
    // The drawing keeps a set width between the columns, so the spare width goes to the ports; it
    // gets more height than in the single arrangement, 220 against 120.
    diagram->setFixedWidth(240);
    diagram->setMinimumHeight(220);
    h->addWidget(diagram, 0, Qt::AlignTop);
    h->addWidget(rule());
    h->addWidget(frontPortGroup);
    // The group was hidden explicitly, and adding it to a layout does not undo that.
    frontPortGroup->show();
    // Comes last, after the parts are placed and shown, so the sizes are worked out from the
    // finished arrangement.
    refitPortPage();
}

// The enclosing layouts and the scroll area cached the old arrangement's size; a hidden tab does
// not pass the change on by itself.
void EnclosureWidget::refitPortPage()
{
    // Reads portPage without a check, so it must be set before the first rebuild. findChildren
    // lists a parent before its descendants; walking the list backwards refreshes inner widgets
    // first, so an outer layout does not pick up a stale inner size.
    const QList<QWidget *> nested = portPage->findChildren<QWidget *>();
    for (auto it = nested.rbegin(); it != nested.rend(); ++it) {
        // Widgets without a layout are passed over. For the rest, the cached size is dropped first
        // and updateGeometry then tells the parent to ask again.
        if (QLayout *l = (*it)->layout()) {
            l->invalidate();
            (*it)->updateGeometry();
        }
    }
    // findChildren does not include portPage itself, so its own layout is handled here.
    if (QLayout *l = portPage->layout())
        l->invalidate();
    // Climbs to the nearest enclosing scroll area and stops there; with none above, nothing is
    // posted.
    for (QWidget *w = portPage->parentWidget(); w; w = w->parentWidget()) {
        if (auto *scroll = qobject_cast<QScrollArea *>(w)) {
            // The event is posted, not sent, so the scroll area handles it from the event loop
            // once the rebuild is over. Qt takes ownership of the event, which therefore must be
            // created with new.
            QCoreApplication::postEvent(scroll, new QEvent(QEvent::LayoutRequest));
            break;
        }
    }
}
