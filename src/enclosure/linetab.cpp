/*
 * Builds the controls for a line or horn and wires them to the document: signals from the document
 * lead to refresh, which fills the controls, and edits in the controls lead to commit, which
 * pushes a step on the undo stack. The two directions would feed each other, so the filling flag
 * silences the placement boxes while they are being filled. Controls hold no state of their own
 * that counts; each edit starts from a copy of the current model's line. The widgets must be built
 * before anything is connected or refreshed, because both use the child pointers.
 */
#include "enclosure/linetab.h"

#include "enclosure/diagramview.h"
#include "enclosure/enclosurecommands.h"
#include "enclosure/enclosuredocument.h"
#include "enclosure/enclosurewidget_parts.h"
#include "enclosure/helptexts.h"
#include "enclosure/linesegmenttable.h"
#include "enclosure/linesizingpanel.h"
#include "widgets/numericinputs.h"
#include "widgets/stylerole.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace enclosureui;

LineTab::LineTab(EnclosureDocument *doc, QWidget *parent)
    : QWidget(parent)
    , doc(doc)
{
    setObjectName(QStringLiteral("encLinePanel"));
    setWhatsThis(helptexts::lineTab());
    // Has to come before the connections below: table, the buttons and the boxes are null until it
    // has run.
    buildUi();

    connect(doc, &EnclosureDocument::currentChanged, this, &LineTab::refresh);
    connect(doc, &EnclosureDocument::reset, this, &LineTab::refresh);
    // A change to some other model is ignored, as this tab shows only the current one. The member
    // is reached through this->doc because plain doc would name the constructor's parameter, which
    // the lambda does not capture.
    connect(doc, &EnclosureDocument::modelChanged, this, [this](int index) {
        if (index == this->doc->currentIndex())
            refresh();
    });
    connect(doc, &EnclosureDocument::modelRemoved, this, &LineTab::refresh);
    connect(table, &LineSegmentTable::segmentEdited, this, &LineTab::onSegmentEdited);
    // Moving to another row changes which of Remove, Up and Down apply, without any change to the
    // document.
    connect(table, &QTableWidget::currentCellChanged, this, &LineTab::showButtons);
    connect(add, &QPushButton::clicked, this, &LineTab::addSegment);
    connect(remove, &QPushButton::clicked, this, &LineTab::removeSelected);
    connect(up, &QPushButton::clicked, this, [this] { moveSelected(-1); });
    connect(down, &QPushButton::clicked, this, [this] { moveSelected(1); });
    // The names given here become part of the undo text and the merge key, so two boxes must not
    // share one.
    connectField(tap, "lineDriverTap_cm", &LineDesign::driverTap_cm);
    connectField(tap2, "lineDriverTap2_cm", &LineDesign::driverTap2_cm);
    connectField(rearChamber, "lineRearChamber_L", &LineDesign::rearChamber_L);
    connectField(throatChamber, "lineThroatChamber_L", &LineDesign::throatChamber_L);
    connectField(mouthDistance, "lineMouthDistance_cm", &LineDesign::mouthDistance_cm);
    connect(sizing, &LineSizingPanel::tuningRequested, this, &LineTab::onTuning);
    connect(sizing, &LineSizingPanel::hornRequested, this, &LineTab::onHorn);

    // Fills the tab at once, since a model that is already current when the tab is made sends no
    // signal for it.
    refresh();
}

void LineTab::buildUi()
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(16);
    // The stretch of 1 gives spare width to the segments; the right column keeps the width it asks
    // for.
    layout->addWidget(buildSegmentColumn(), 1);
    layout->addWidget(mkVerticalRule(this));
    // Where the driver meets the line, what the line comes to, and the sizing steps, one above
    // the other so that the tab fits the page's width.
    auto *right = new QVBoxLayout;
    right->setSpacing(8);
    right->addWidget(buildPlacementColumn());
    right->addWidget(buildResultsColumn());
    sizing = new LineSizingPanel(this);
    right->addWidget(sizing);
    // Takes up the spare height, so the three blocks stay together at the top.
    right->addStretch();
    layout->addLayout(right);
}

QWidget *LineTab::buildSegmentColumn()
{
    auto *column = new QWidget(this);
    auto *v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    v->addWidget(mkHeader(QStringLiteral("SEGMENTS  (start \u2192 mouth)"), column));
    note = new QLabel(QStringLiteral("Choose a line or horn type on the CHAMBERS tab."), column);
    note->setObjectName(QStringLiteral("encLineKindNote"));
    stylerole::setRole(note, "muted");
    v->addWidget(note);
    table = new LineSegmentTable(column);
    table->setMinimumHeight(110);
    v->addWidget(table, 1);

    // The buttons get their parent and object name here, but no connections; the constructor makes
    // those once all four exist.
    const auto button = [column](const QString &text, const char *name) {
        auto *b = new QPushButton(text, column);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    add = button(QStringLiteral("Add segment"), "encLineAdd");
    remove = button(QStringLiteral("Remove"), "encLineRemove");
    up = button(QStringLiteral("Up"), "encLineUp");
    down = button(QStringLiteral("Down"), "encLineDown");
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    for (QPushButton *b : {add, remove, up, down})
        buttons->addWidget(b);
    buttons->addStretch();
    v->addLayout(buttons);
    // The unfolded line under its segments, as wide as the table.
    diagram = new DiagramView(column);
    diagram->setObjectName(QStringLiteral("encLineDiagram"));
    diagram->setMinimumHeight(140);
    v->addWidget(diagram);
    return column;
}

QWidget *LineTab::buildPlacementColumn()
{
    auto *column = new QWidget(this);
    // Kept as a member because showKind later hides whole rows of this form, caption and box
    // together, by naming the box.
    placement = new QFormLayout(column);
    placement->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    placement->setContentsMargins(0, 0, 0, 0);
    placement->setSpacing(3);
    placement->addRow(mkHeader(QStringLiteral("DRIVER AND CHAMBERS"), column));
    // Makes one captioned box with the same tip on both parts. captionOut hands back the label for
    // a caller that must reword it later, and may be left null.
    const auto addRow = [&](const QString &caption, double min, double max, int decimals,
                            const QString &unit, const char *name, const QString &tip,
                            QLabel **captionOut = nullptr) {
        WheelWhenFocusedSpinBox *box = mkWheelSpin(min, max, decimals, 1, unit, column);
        box->setObjectName(QString::fromLatin1(name));
        box->setToolTip(tip);
        QLabel *label = mkHeader(caption, column);
        label->setToolTip(tip);
        placement->addRow(label, box);
        if (captionOut)
            *captionOut = label;
        return box;
    };
    const QString cm = QStringLiteral(" cm");
    const QString litres = QStringLiteral(" L");
    // The caption is kept in tapCaption, as showKind changes it to FIRST TAP for a tapped horn.
    tap = addRow(QStringLiteral("DRIVER AT"), 0, 640000, 1, cm, "encLineTap",
                 QStringLiteral("Where the cone's rear enters the line, cm along its axis from "
                                "the closed end (0 = at the closed end)"),
                 &tapCaption);
    tap2 = addRow(QStringLiteral("SECOND TAP"), 0, 640000, 1, cm, "encLineTap2",
                  QStringLiteral("Where the cone's front enters the horn, cm from its closed "
                                 "start; further along than the first tap"));
    rearChamber = addRow(QStringLiteral("REAR CHAMBER"), 0, 100000, 2, litres, "encLineRear",
                         QStringLiteral("Closed air volume behind the cone, L"));
    throatChamber = addRow(QStringLiteral("THROAT CHAMBER"), 0, 100000, 2, litres, "encLineThroat",
                           QStringLiteral("Air between the cone and the horn's throat, L"));
    // The only box here with a negative range, since the mouth may be nearer to the listener than
    // the cone.
    mouthDistance =
        addRow(QStringLiteral("MOUTH DISTANCE"), -10000, 10000, 1, cm, "encLineMouthDistance",
               QStringLiteral("How much further the mouth is from the listener than "
                              "the cone, cm (negative when nearer; 0 = same plane)"));
    return column;
}

QWidget *LineTab::buildResultsColumn()
{
    auto *column = new QWidget(this);
    auto *v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    v->addWidget(mkHeader(QStringLiteral("THE LINE"), column));
    // Starts empty; showFigures writes all five lines of text into this one label, and refresh
    // clears it when there is no line to describe.
    figures = mkValue(QString(), column);
    figures->setObjectName(QStringLiteral("encLineFigures"));
    figures->setTextFormat(Qt::PlainText);
    figures->setToolTip(
        QStringLiteral("f\u2081: the lowest peak of the line's input impedance "
                       "where the driver enters it. Path length along the axis "
                       "and the air inside the line (chambers not included), to "
                       "lay a folded line out. Pass band: the level its f\u208b\u2083 "
                       "is measured from, at 1 m in its radiation space for 1 W "
                       "into R\u2091."));
    v->addWidget(figures);
    return column;
}

// Ties one box to one number of the line. The pointer to member lets the same handler serve the
// driver taps, both chambers and the mouth distance: it copies the current line, replaces the
// chosen member and commits the copy. For lineRearChamber_L the merge key is
// "line/lineRearChamber_L", so further changes in that box can join the same step, while a change
// in another box has another key.
void LineTab::connectField(WheelWhenFocusedSpinBox *box, const char *field,
                           double LineDesign::*member)
{
    // valueChanged also fires when code sets the value, so without the filling test a refresh
    // would commit the very values it is showing.
    connect(box, &QDoubleSpinBox::valueChanged, this, [this, box, field, member] {
        if (filling || !doc->hasCurrent())
            return;
        // Taken as a copy: the document itself changes only through the command that commit
        // pushes.
        LineDesign line = doc->at(doc->currentIndex()).line;
        takeValue(line.*member, box);
        const QString key = QString::fromLatin1(field);
        commit(line, enclosurecommands::editText({key}), QStringLiteral("line/") + key);
    });
}

// Gives -1 when no cell is current, so callers must test it before using it as an index.
int LineTab::selectedSegment() const
{
    return table->currentRow();
}
