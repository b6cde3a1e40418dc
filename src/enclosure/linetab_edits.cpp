// The LINE tab's half that follows the document and turns the user's edits into steps.

#include "enclosure/diagramview.h"
#include "enclosure/enclosurecommands.h"
#include "enclosure/enclosuredocument.h"
#include "enclosure/enclosurewidget_parts.h"
#include "enclosure/linediagram.h"
#include "enclosure/linesegmenttable.h"
#include "enclosure/linesizingpanel.h"
#include "enclosure/linetab.h"
#include "engine/boxmodel.h"
#include "engine/linecircuit.h"
#include "engine/linedesignjson.h"
#include "engine/lineedits.h"
#include "engine/metrics.h"
#include "widgets/numericinputs.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QUndoStack>

#include <algorithm>
#include <cmath>

using namespace enclosureui;

namespace {

// The test v > 0 is also false for NaN, so a figure that could not be worked out shows as a dash,
// like zero or a negative one. For example 42.36 with one decimal and " Hz" gives "42.4 Hz".
QString figureText(double v, int decimals, const QString &unit)
{
    return v > 0 ? QString::number(v, 'f', decimals) + unit : QStringLiteral("\u2013");
}

} // namespace

// Redraws the whole tab from the document, whatever changed. The buttons come last because
// showButtons counts the rows that setSegments has just put in the table.
void LineTab::refresh()
{
    const bool have = doc->hasCurrent();
    // -1 stands for no current model and is handed on to showKind in that case.
    const int type = have ? doc->at(doc->currentIndex()).encType : -1;
    const bool line = isLineType(type);
    note->setVisible(!line);
    for (QWidget *w : {static_cast<QWidget *>(table), static_cast<QWidget *>(add),
                       static_cast<QWidget *>(tap), static_cast<QWidget *>(tap2),
                       static_cast<QWidget *>(rearChamber), static_cast<QWidget *>(throatChamber),
                       static_cast<QWidget *>(mouthDistance), static_cast<QWidget *>(sizing)})
        w->setEnabled(line);
    // From here until it is cleared, the handlers made by connectField return at once, so filling
    // the boxes makes no steps in the history.
    filling = true;
    if (!line) {
        table->setSegments({});
        figures->clear();
        diagram->setDraw({});
    } else {
        const BoxModel &m = doc->at(doc->currentIndex());
        table->setSegments(m.line.segments);
        syncValue(tap, m.line.driverTap_cm);
        syncValue(tap2, m.line.driverTap2_cm);
        syncValue(rearChamber, m.line.rearChamber_L);
        syncValue(throatChamber, m.line.throatChamber_L);
        syncValue(mouthDistance, m.line.mouthDistance_cm);
        showFigures(m);
        diagram->setDraw(linediagram::lineDrawing(m));
    }
    showKind(type);
    // A refusal speaks of the line as it was, so it goes with any refresh. onTuning and onHorn
    // commit nothing when they refuse, so their note is not wiped as soon as it is shown.
    sizing->showRefusal(QString());
    filling = false;
    showButtons();
}

// Add while the line has room; remove, up and down for the selected segment where they apply.
void LineTab::showButtons()
{
    // With three segments, row 0 allows Down but not Up, row 2 allows Up but not Down, and row -1
    // allows neither, nor Remove. Remove also needs a second segment, so a line is never emptied
    // from here.
    const bool line = doc->hasCurrent() && isLineType(doc->at(doc->currentIndex()).encType);
    const int row = selectedSegment();
    const int count = table->rowCount();
    add->setEnabled(line && count < boxmodelio::kMaxLineSegments);
    remove->setEnabled(line && row >= 0 && row < count && count > 1);
    up->setEnabled(line && row > 0 && row < count);
    down->setEnabled(line && row >= 0 && row + 1 < count);
}

// Which placement rows a kind has: a horn's second tap, a front-loaded horn's chambers (its
// driver sits at the throat, so it has no tap).
void LineTab::showKind(int encType)
{
    const bool tapped = encType == BoxModel::TappedHorn;
    const bool front = encType == BoxModel::FrontLoadedHorn;
    tapCaption->setText(tapped ? QStringLiteral("FIRST TAP") : QStringLiteral("DRIVER AT"));
    // For a kind that is neither horn, only the one tap and the mouth distance, which is not
    // switched here, stay visible.
    placement->setRowVisible(tap, !front);
    placement->setRowVisible(tap2, tapped);
    placement->setRowVisible(rearChamber, front);
    placement->setRowVisible(throatChamber, front);
    sizing->showKind(encType);
}

void LineTab::showFigures(const BoxModel &m)
{
    // The geometric figures come from the model as given, the pass band from its effective model.
    // A missing sensitivity is named in words only if the line's level is finite; otherwise the
    // pass band is printed like the other figures, with a dash when it is not above 0.
    const LineFigures f = lineFigures(m);
    const BoxModel eff = effectiveModel(m);
    const double passBand = linePassBandDb(eff);
    // Without the driver's sensitivity the curves are drawn relative to the pass band; no level
    // is made up for it.
    const QString passBandText =
        !hasSensitivityData(eff) && std::isfinite(lineLevelDb(eff))
            ? QStringLiteral("relative only (no sensitivity data)")
            : figureText(passBand, 1, QStringLiteral(" dB SPL, 1 W / 1 m"));
    // The texts go in through one arg call, which fills all the places in a single pass and does
    // not look for markers inside the inserted texts.
    figures->setText(QStringLiteral("f\u2081 (first resonance)  %1\n"
                                    "Path length  %2\n"
                                    "Volume  %3\n"
                                    "Mouth area  %4\n"
                                    "Pass band  %5")
                         .arg(figureText(f.firstResonance_Hz, 1, QStringLiteral(" Hz")),
                              figureText(f.pathLength_cm, 1, QStringLiteral(" cm")),
                              figureText(f.volume_L, 1, QStringLiteral(" L")),
                              figureText(f.mouthArea_cm2, 0, QStringLiteral(" cm\u00b2")),
                              passBandText));
}

// The one way by which this tab changes the document. The whole model is copied and only its line
// replaced. QUndoStack::push runs the command's redo before it returns, so callers select their
// row after commit, when the change has been made. An empty mergeKey is used for steps such as
// adding or moving a segment.
void LineTab::commit(const LineDesign &line, const QString &text, const QString &mergeKey)
{
    if (!doc->hasCurrent())
        return;
    const int index = doc->currentIndex();
    BoxModel m = doc->at(index);
    // An edit that ends in the same line leaves no step behind.
    if (m.line == line)
        return;
    m.line = line;
    doc->undoStack()->push(new EditModelCommand(doc, index, m, text, mergeKey));
}

void LineTab::addSegment()
{
    if (!doc->hasCurrent())
        return;
    LineDesign line = doc->at(doc->currentIndex()).line;
    if (line.segments.size() >= boxmodelio::kMaxLineSegments)
        return;
    // The new piece continues the selected one (or the last) straight on from its end.
    const int row = selectedSegment() >= 0 ? selectedSegment() : int(line.segments.size()) - 1;
    LineSegment s;
    if (row >= 0) {
        const LineSegment &from = line.segments[row];
        // A cylinder is described by its first area alone, so its second is not used. After a cone
        // from 200 to 400 cm² the new piece starts at 400; after a cylinder of 200 it starts at
        // 200, whatever area2_cm2 holds.
        s.area1_cm2 = from.profile == LineSegment::Cylindrical ? from.area1_cm2 : from.area2_cm2;
        s.stuffing_kgm3 = from.stuffing_kgm3;
        s.aspectRatio = from.aspectRatio;
    } else {
        // Reached only when the line has no segments; row is then -1 and the insertion below goes
        // to index 0.
        s.area1_cm2 = 500;
    }
    s.area2_cm2 = s.area1_cm2;
    s.length_cm = 50;
    line.segments.insert(row + 1, s);
    commit(line, QStringLiteral("Add line segment"));
    // Selects the new piece, so another click on Add carries on from it.
    table->setCurrentCell(row + 1, LineSegmentTable::LengthColumn);
}

void LineTab::removeSelected()
{
    const int row = selectedSegment();
    if (!doc->hasCurrent())
        return;
    LineDesign line = doc->at(doc->currentIndex()).line;
    // Repeats the limits of showButtons, so the last segment stays even if the call does not come
    // from an enabled button.
    if (row < 0 || row >= line.segments.size() || line.segments.size() < 2)
        return;
    line.segments.removeAt(row);
    commit(line, QStringLiteral("Remove line segment"));
    // The size is already the reduced one. Removing row 2 of three selects row 1, the new last;
    // removing row 0 keeps row 0, where the next segment now stands.
    table->setCurrentCell(std::min(row, int(line.segments.size()) - 1),
                          LineSegmentTable::LengthColumn);
}

void LineTab::moveSelected(int by)
{
    const int from = selectedSegment();
    if (!doc->hasCurrent())
        return;
    LineDesign line = doc->at(doc->currentIndex()).line;
    const int to = from + by;
    if (from < 0 || from >= line.segments.size() || to < 0 || to >= line.segments.size())
        return;
    // QList::move takes the final index, so moving 2 to 1 turns A, B, C into A, C, B. Selecting
    // that index afterwards lets repeated clicks carry the same segment along.
    line.segments.move(from, to);
    commit(line, QStringLiteral("Move line segment"));
    table->setCurrentCell(to, LineSegmentTable::LengthColumn);
}

void LineTab::onSegmentEdited(int row, const LineSegment &s, const QString &field)
{
    if (!doc->hasCurrent())
        return;
    LineDesign line = doc->at(doc->currentIndex()).line;
    if (row < 0 || row >= line.segments.size())
        return;
    line.segments[row] = s;
    // Row and field both go into the merge key: a field called "length" in row 2 gives
    // "line/segment/2/length". Typing on in one cell can merge, while the same field in another
    // row starts a new step.
    commit(line, QStringLiteral("Edit ") + field,
           QStringLiteral("line/segment/%1/").arg(row) + field);
}

void LineTab::onTuning(double tuning_Hz)
{
    if (!doc->hasCurrent())
        return;
    const BoxModel &m = doc->at(doc->currentIndex());
    const auto line = lineedits::tunedTo(m, tuning_Hz);
    // Set on success too: if the tuned line equals the present one, commit returns early and no
    // refresh would clear an earlier refusal.
    sizing->showRefusal(line ? QString()
                             : QStringLiteral("No length of this line resonates first at "
                                              "%1 Hz.")
                                   .arg(tuning_Hz, 0, 'f', 1));
    if (line)
        commit(*line, QStringLiteral("Size line for %1 Hz").arg(tuning_Hz, 0, 'f', 1));
}

void LineTab::onHorn(double cutoff_Hz, double mouth_cm2)
{
    if (!doc->hasCurrent())
        return;
    const BoxModel &m = doc->at(doc->currentIndex());
    // An empty result means that no such horn can be made; the line and the history then stay as
    // they were. A mouth_cm2 of 0 is passed on unchanged.
    const auto line = lineedits::hornFor(m.line, cutoff_Hz, mouth_cm2, m.radiationSpace);
    sizing->showRefusal(line ? QString()
                             : QStringLiteral("A horn for %1 Hz needs a mouth larger than its "
                                              "throat.")
                                   .arg(cutoff_Hz, 0, 'f', 1));
    if (line)
        commit(*line, QStringLiteral("Size horn for %1 Hz").arg(cutoff_Hz, 0, 'f', 1));
}
