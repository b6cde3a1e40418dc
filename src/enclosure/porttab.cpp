/*
 * Builds the PORT tab from parts that are created once and moved between two arrangements: one
 * port beside the drawing, or a rear column, the drawing and a front column. A model comes in
 * through setModel, which picks the arrangement by box type and then passes the model and its
 * derived port sections to the editors and the drawing. Edits in either editor leave through the
 * single signal modelEdited. Between calls the tab remembers which arrangement is in use and the
 * port shape and size that the sizing note speaks of.
 */
#include "enclosure/porttab.h"

#include "enclosure/helptexts.h"
#include "widgets/stylerole.h"

#include "enclosure/diagramview.h"
#include "enclosure/enclosurewidget_parts.h"
#include "enclosure/portdiagram.h"
#include "enclosure/portsectioneditor.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace enclosureui;

// The closing arrange(false) gives the arrangement widget its first layout, so it has to come
// after both editors, the drawing and the front group exist.
PortTab::PortTab(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("encPortPanel"));
    setWhatsThis(helptexts::portTab());
    title = new QLabel(this);
    title->setObjectName(QStringLiteral("encPortTitle"));
    stylerole::setRole(title, "sectionTitle");
    title->hide();
    arrangement = new QWidget(this);
    arrangement->setObjectName(QStringLiteral("encPortArrangement"));

    mainPort = new PortSectionEditor(PortSectionEditor::Section::Main, arrangement);
    diagram = new DiagramView(arrangement);
    diagram->setObjectName(QStringLiteral("encPortDiagram"));

    // The front column keeps this layout for good, so arrange() places it as one widget, while the
    // main port's parts are placed one by one.
    frontGroup = new QWidget(arrangement);
    frontGroup->setObjectName(QStringLiteral("encFrontPortGroup"));
    frontPort = new PortSectionEditor(PortSectionEditor::Section::Front, frontGroup);
    auto *v = new QVBoxLayout(frontGroup);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    v->addWidget(mkHeader(QStringLiteral("FRONT PORT"), frontGroup, true));
    v->addWidget(frontPort->formPart());
    auto *shapeRow = new QHBoxLayout;
    shapeRow->setSpacing(0);
    shapeRow->addWidget(frontPort->roundPart());
    shapeRow->addWidget(frontPort->rectPart());
    v->addLayout(shapeRow);
    v->addWidget(frontPort->bracingPart());
    v->addWidget(frontPort->readoutPart());
    v->addStretch();
    frontGroup->hide();

    // Each editor sends a whole model with its own section applied, so a receiver need not know
    // which port was edited.
    connect(mainPort, &PortSectionEditor::edited, this, &PortTab::modelEdited);
    connect(frontPort, &PortSectionEditor::edited, this, &PortTab::modelEdited);

    sizeForXmax = new QPushButton(QStringLiteral("Size port for Xmax"), this);
    sizeForXmax->setObjectName(QStringLiteral("encPortSizeForXmax"));
    stylerole::setRole(sizeForXmax, "chip");
    sizeForXmax->setToolTip(QStringLiteral(
        "The smallest port whose peak air velocity stays under its flare's limit at the RMS "
        "power where a cone's peak excursion reaches Xmax (peaks of a sine of that power)"));
    sizeForXmax->hide();
    connect(sizeForXmax, &QPushButton::clicked, this, &PortTab::sizeForXmaxRequested);
    sizingNote = new QLabel(this);
    sizingNote->setObjectName(QStringLiteral("encPortSizeNote"));
    sizingNote->setTextFormat(Qt::PlainText);
    sizingNote->setWordWrap(true);
    stylerole::setRole(sizingNote, "caption");
    sizingNote->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(4);
    layout->addWidget(title);
    layout->addWidget(arrangement);
    auto *sizingRow = new QHBoxLayout;
    sizingRow->setSpacing(8);
    sizingRow->addWidget(sizeForXmax, 0, Qt::AlignTop);
    sizingRow->addWidget(sizingNote, 1);
    layout->addLayout(sizingRow);
    layout->addStretch();
    arrange(false);
}

// Expects the model that already carries the new size, because its shape, width and height decide
// how long the note stays. After a note for 100 × 50 mm, a setModel with another tuning but the
// same size keeps it; one with a width of 110 mm hides it.
void PortTab::showSizingNote(const BoxModel &sized, const QString &note)
{
    sizedShape = sized.portShape;
    sizedWidth_mm = sized.portWidth_mm;
    sizedHeight_mm = sized.portHeight_mm;
    sizingNote->setText(note);
    sizingNote->show();
}

// The search covers the whole widget tree, so the front section's inputs are included even while
// that section is hidden.
QList<QWidget *> PortTab::inputs() const
{
    QList<QWidget *> out;
    for (QAbstractSpinBox *box : findChildren<QAbstractSpinBox *>())
        out.append(box);
    for (QComboBox *combo : findChildren<QComboBox *>())
        out.append(combo);
    return out;
}

// The state has to belong to the same model: the drawing takes its dimensions from the model, but
// whether anything is drawn depends on the state's main port. The type is shown first, so the
// arrangement already fits when the values arrive.
void PortTab::setModel(const BoxModel &m, const modelstate::ModelState &state)
{
    showType(m.encType);
    mainPort->setModel(m);
    frontPort->setModel(m);
    // The drawing holds its own copy of the model.
    diagram->setDraw(state.mainPort ? portdiagram::sectionDrawing(m) : DiagramView::DrawFn());
    mainPort->showGeometry(state.mainPort);
    frontPort->showGeometry(state.frontPort);
    // The note speaks of one port; another model or another size makes it stale.
    if (m.portShape != sizedShape || m.portWidth_mm != sizedWidth_mm ||
        m.portHeight_mm != sizedHeight_mm)
        sizingNote->hide();
}

// Sealed serves as the type for "no model": it brings back the one-port arrangement without the
// title or the Xmax button.
void PortTab::clear()
{
    showType(BoxModel::Sealed);
    mainPort->clear();
    frontPort->clear();
    diagram->setDraw({});
    sizingNote->hide();
}

// Captions and arrangement by type: the one port of a 4th-order bandpass tunes its front
// chamber; a 6th-order bandpass has a rear and a front port.
void PortTab::showType(int type)
{
    const bool bp4 = type == BoxModel::Bandpass4;
    const bool bp6 = type == BoxModel::Bandpass6;
    mainPort->setTuningVisible(modelstate::hasPort(type));
    mainPort->setTuningCaptions(bp4   ? QStringLiteral("Front fb:")
                                : bp6 ? QStringLiteral("Rear fb:")
                                      : QStringLiteral("fb:"),
                                bp4   ? QStringLiteral("Front QL:")
                                : bp6 ? QStringLiteral("Rear QL:")
                                      : QStringLiteral("QL:"));
    sizeForXmax->setVisible(type == BoxModel::Vented);
    title->setText(bp4 ? QStringLiteral("FRONT PORT") : QString());
    title->setVisible(bp4);
    // Here dual still describes the previous type. Going from vented to 4th-order bandpass
    // therefore changes only captions and visibility, and the layout is rebuilt just when the tab
    // switches between one port and two.
    if (bp6 != dual)
        arrange(bp6);
    frontGroup->setVisible(bp6);
}

// Lays the port parts out for one port (form, drawing, read-outs side by side) or for two (rear
// column, drawing, front column). The parts themselves are kept; only the layout is replaced.
void PortTab::arrange(bool twoPorts)
{
    // A widget holds one layout at a time, so the old one must go before the new one is made.
    // Deleting it also frees its nested layouts but leaves the widgets as children of the
    // arrangement. Rules and headers are made anew on each call, so the old ones are deleted
    // through decor.
    delete arrangement->layout();
    qDeleteAll(decor);
    decor.clear();
    dual = twoPorts;

    auto *h = new QHBoxLayout(arrangement);
    h->setContentsMargins(0, 0, 0, 0);
    // A rule that was not recorded in decor would stay behind as a stray line after the next call.
    auto rule = [this] {
        QFrame *r = mkVerticalRule(arrangement);
        decor.append(r);
        return r;
    };
    // This row has no owner until one of the two branches adds it to its column.
    auto *shapeRow = new QHBoxLayout;
    shapeRow->setContentsMargins(0, 0, 0, 0);
    shapeRow->addWidget(mainPort->roundPart());
    shapeRow->addWidget(mainPort->rectPart());

    if (!dual) {
        h->setSpacing(0);
        h->addWidget(mainPort->formPart());
        h->addWidget(rule());
        h->addSpacing(6);
        auto *column = new QVBoxLayout;
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addLayout(shapeRow);
        // The same drawing widget serves both arrangements, so the fixed width of the two-port one
        // has to be undone: setFixedWidth(240) set the minimum as well as the maximum. 16777215 is
        // Qt's upper limit for a widget's size, which means no maximum.
        diagram->setMinimumWidth(0);
        diagram->setMaximumWidth(16777215);
        diagram->setMinimumHeight(120);
        diagram->setSizePolicy(QSizePolicy::Expanding, diagram->sizePolicy().verticalPolicy());
        column->addWidget(diagram);
        column->addWidget(mainPort->bracingPart());
        column->addStretch();
        h->addLayout(column);
        h->addSpacing(6);
        h->addWidget(rule());
        h->addSpacing(6);
        h->addWidget(mainPort->readoutPart());
        h->addStretch();
        // The front group is not in this layout but is still a child of the arrangement, so if
        // visible it would lie over the other parts.
        frontGroup->hide();
        refit();
        return;
    }

    h->setSpacing(6);
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    QLabel *header = mkHeader(QStringLiteral("REAR PORT"), arrangement);
    decor.append(header);
    column->addWidget(header);
    column->addWidget(mainPort->formPart());
    column->addLayout(shapeRow);
    column->addWidget(mainPort->bracingPart());
    column->addWidget(mainPort->readoutPart());
    column->addStretch();
    // The column and the front group end in stretches, which keeps their contents at the top.
    h->addLayout(column);
    h->addWidget(rule());
    diagram->setSizePolicy(QSizePolicy::Fixed, diagram->sizePolicy().verticalPolicy());
    diagram->setFixedWidth(240);
    diagram->setMinimumHeight(220);
    h->addWidget(diagram, 0, Qt::AlignTop);
    h->addWidget(rule());
    h->addWidget(frontGroup);
    frontGroup->show();
    refit();
}

void PortTab::refit()
{
    // Parents are listed before their children, so walking backwards drops the cached sizes of
    // inner layouts before those of the layouts around them.
    const QList<QWidget *> nested = findChildren<QWidget *>();
    for (auto it = nested.rbegin(); it != nested.rend(); ++it) {
        if (QLayout *l = (*it)->layout()) {
            l->invalidate();
            (*it)->updateGeometry();
        }
    }
    if (QLayout *l = layout())
        l->invalidate();
    // Only the nearest scroll area is told. The event is posted, not sent, so it is handled after
    // the caller has finished and control is back in the event loop.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *scroll = qobject_cast<QScrollArea *>(w)) {
            QCoreApplication::postEvent(scroll, new QEvent(QEvent::LayoutRequest));
            break;
        }
    }
}
