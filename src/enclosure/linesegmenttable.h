#pragma once

#include "engine/linedesign.h"

#include <QList>
#include <QTableWidget>

class QComboBox;
class WheelWhenFocusedSpinBox;

// The segments of a line as an editable table, one row per segment from the line's start to
// its mouth: the profile, the two areas (cm^2), the length (cm), the flare parameter T of a
// hyperbolic-exponential segment and the filling's density (kg/m^3). It only shows and reports:
// the LINE tab turns each edit into a step of the document's history.
class LineSegmentTable : public QTableWidget
{
    Q_OBJECT
public:
    enum Column {
        ProfileColumn,
        Area1Column,
        Area2Column,
        LengthColumn,
        FlareColumn,
        StuffingColumn,
        ColumnCount
    };

    explicit LineSegmentTable(QWidget *parent = nullptr);

    // Shows the segments; rows are rebuilt only when their number changed, so the cell being
    // typed in keeps its text and the selection stays.
    void setSegments(const QList<LineSegment> &segments);
    // The value box or profile combo of a cell (tests and the tab's focus handling).
    WheelWhenFocusedSpinBox *valueBox(int row, int column) const;
    QComboBox *profileBox(int row) const;

    // Display name of a profile ("Exponential").
    static QString profileName(int profile);

signals:
    // The segment of `row` as the user left it; `field` names what changed, in words.
    void segmentEdited(int row, const LineSegment &segment, const QString &field);

private:
    void addRow(int row);
    void showRow(int row, const LineSegment &s);
    void onEdited(int row, int column);

    QList<LineSegment> shown;
    bool filling = false;
};
