/*
 * Edits the segments of a line or horn as a table, one row per segment, with live editors in the
 * cells instead of table items. Two tables indexed by column drive it: one describes each column's
 * editor, the other tells which member of the segment the column shows. Data comes in through
 * setSegments, which keeps a copy of the list and fills the editors from it. An edit goes out as a
 * signal carrying a changed copy of the row's segment; the kept list stays as it was until
 * setSegments is called again.
 */
#include "enclosure/linesegmenttable.h"

#include "enclosure/enclosurewidget_parts.h"
#include "widgets/numericinputs.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QSignalBlocker>

#include <algorithm>

using namespace enclosureui;

namespace {

// What a column shows and accepts. Entries are looked up by column number, so their order must
// follow the column enum; the profile column has a combo box, so its range, decimals and step are
// not read.
struct ColumnDef
{
    const char *title;
    const char *field; // in words, for the history
    double min;
    double max;
    int decimals;
    double step;
    const char *suffix;
    const char *tip;
};

// Areas from 0.1 cm^2 to 100 m^2 and lengths up to 100 m, the bounds a model file may carry.
const ColumnDef kColumns[LineSegmentTable::ColumnCount] = {
    {"Profile", "segment profile", 0, 0, 0, 0, "",
     "How the cross-section grows from the start end to the mouth end"},
    {"Start area", "segment start area", 0.1, 1e6, 1, 10, " cm²",
     "Cross-section at the end nearer the closed end or the throat, cm²"},
    {"End area", "segment end area", 0.1, 1e6, 1, 10, " cm²",
     "Cross-section at the end nearer the mouth, cm² (a cylinder keeps its start area)"},
    {"Length", "segment length", 0, 1e4, 1, 1, " cm", "Length along the segment's axis, cm"},
    {"T", "segment flare T", 0, 1, 2, 0.05, "",
     "Shape of a hyperbolic-exponential segment: 1 exponential, 0 catenoidal"},
    {"Stuffing", "segment stuffing", 0, 200, 1, 1, " kg/m³",
     "Density of the fibre filling, kg/m³; 0 = empty"},
};

// The segment member behind each column, in the same order as kColumns. The profile is an integer
// and has no entry here, so loops over this table start at Area1Column and the profile is handled
// apart.
double LineSegment::*const kMembers[LineSegmentTable::ColumnCount] = {
    nullptr,
    &LineSegment::area1_cm2,
    &LineSegment::area2_cm2,
    &LineSegment::length_cm,
    &LineSegment::flareT,
    &LineSegment::stuffing_kgm3,
};

} // namespace

LineSegmentTable::LineSegmentTable(QWidget *parent)
    : QTableWidget(0, ColumnCount, parent)
{
    setObjectName(QStringLiteral("encLineSegments"));
    QStringList titles;
    for (const ColumnDef &c : kColumns)
        titles << QString::fromUtf8(c.title);
    setHorizontalHeaderLabels(titles);
    for (int c = 0; c < ColumnCount; ++c)
        horizontalHeaderItem(c)->setToolTip(QString::fromUtf8(kColumns[c].tip));
    // Widths that fit each column's largest usual value in the page's font, with the spin
    // buttons and the frame, so that a builder reads the whole row at once.
    const char *samples[ColumnCount] = {"Hyperbolic-exp.", "10000.0 cm²", "10000.0 cm²",
                                        "1000.0 cm",       "1.00",        "20.0 kg/m³"};
    const QFontMetrics metrics(font());
    for (int c = 0; c < ColumnCount; ++c) {
        const int text = metrics.horizontalAdvance(QString::fromUtf8(samples[c]));
        const int header = metrics.horizontalAdvance(titles[c]) + 16;
        // The wider of the two wins: a sample of 70 px and a title of 60 px give max(100, 76) =
        // 100 px.
        setColumnWidth(c, std::max(text + 30, header));
    }
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(28);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMinimumHeight(120);
    setMinimumWidth(510);
}

QString LineSegmentTable::profileName(int profile)
{
    switch (profile) {
    case LineSegment::Conical:
        return QStringLiteral("Conical");
    case LineSegment::Exponential:
        return QStringLiteral("Exponential");
    case LineSegment::Hyperbolic:
        return QStringLiteral("Hyperbolic-exp.");
    // Any value outside the three flaring profiles is also named as a cylinder.
    default:
        return QStringLiteral("Cylindrical");
    }
}

void LineSegmentTable::setSegments(const QList<LineSegment> &segments)
{
    // Blocking this table's signals does not silence the editors in its cells, so this flag makes
    // onEdited ignore what they report during the fill.
    filling = true;
    // Rebuilding moves the current cell; that is no choice of the user's.
    const QSignalBlocker quiet(this);
    // With an unchanged row count the existing editors are reused and only their values are set;
    // otherwise all rows are built anew, which keeps the row numbers held by their connections
    // right.
    if (rowCount() != segments.size()) {
        setRowCount(0);
        for (int r = 0; r < segments.size(); ++r)
            addRow(r);
    }
    shown = segments;
    for (int r = 0; r < segments.size(); ++r)
        showRow(r, segments[r]);
    filling = false;
}

// Null where the cell holds no such spin box, as in the profile column.
WheelWhenFocusedSpinBox *LineSegmentTable::valueBox(int row, int column) const
{
    return dynamic_cast<WheelWhenFocusedSpinBox *>(cellWidget(row, column));
}

QComboBox *LineSegmentTable::profileBox(int row) const
{
    return qobject_cast<QComboBox *>(cellWidget(row, ProfileColumn));
}

// The connections capture the row number by value, so a row must not shift after it is built:
// inserting or removing one in the middle would make later editors report the wrong segment.
void LineSegmentTable::addRow(int row)
{
    insertRow(row);
    auto *profile = new QComboBox(this);
    // Relies on the profile values being consecutive from Cylindrical to Hyperbolic; each is
    // stored as item data, which onEdited reads back.
    for (int p = LineSegment::Cylindrical; p <= LineSegment::Hyperbolic; ++p)
        profile->addItem(profileName(p), p);
    profile->setObjectName(QStringLiteral("encLineProfile%1").arg(row));
    profile->setToolTip(QString::fromUtf8(kColumns[ProfileColumn].tip));
    setCellWidget(row, ProfileColumn, profile);
    connect(profile, &QComboBox::currentIndexChanged, this,
            [this, row] { onEdited(row, ProfileColumn); });
    for (int c = Area1Column; c < ColumnCount; ++c) {
        const ColumnDef &def = kColumns[c];
        WheelWhenFocusedSpinBox *box = mkWheelSpin(def.min, def.max, def.decimals, def.step,
                                                   QString::fromUtf8(def.suffix), this);
        box->setObjectName(QStringLiteral("encLineCell%1_%2").arg(row).arg(c));
        box->setToolTip(QString::fromUtf8(def.tip));
        setCellWidget(row, c, box);
        connect(box, &QDoubleSpinBox::valueChanged, this, [this, row, c] { onEdited(row, c); });
    }
}

void LineSegmentTable::showRow(int row, const LineSegment &s)
{
    syncData(profileBox(row), s.profile);
    for (int c = Area1Column; c < ColumnCount; ++c)
        syncValue(valueBox(row, c), s.*kMembers[c]);
    // What a profile does not read is greyed: a cylinder's end area, T outside the
    // hyperbolic-exponential family.
    valueBox(row, Area2Column)->setEnabled(s.profile != LineSegment::Cylindrical);
    valueBox(row, FlareColumn)->setEnabled(s.profile == LineSegment::Hyperbolic);
}

// Builds the edited segment from the kept one and changes only the given column's value, apart
// from the end area in the case below.
void LineSegmentTable::onEdited(int row, int column)
{
    if (filling || row >= shown.size())
        return;
    LineSegment s = shown[row];
    if (column == ProfileColumn) {
        // With areas 80 and 200, going from cylindrical to conical yields 80 and 80, while going
        // from conical to exponential keeps 200.
        s.profile = profileBox(row)->currentData().toInt();
        // A cylinder switched to a flaring profile starts from a straight piece.
        if (shown[row].profile == LineSegment::Cylindrical)
            s.area2_cm2 = s.area1_cm2;
    } else {
        takeValue(s.*kMembers[column], valueBox(row, column));
    }
    // An editor signal that leaves the segment equal to the kept one is not reported as an edit.
    if (s == shown[row])
        return;
    emit segmentEdited(row, s, QString::fromUtf8(kColumns[column].field));
}
