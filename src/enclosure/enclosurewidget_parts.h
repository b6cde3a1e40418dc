#pragma once

#include <QString>

class NoScrollSpinBox;
class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QSpinBox;
class QLabel;
class QWidget;
class WheelWhenFocusedSpinBox;

// Small factories shared by the files that build the enclosure page.
namespace enclosureui {

// The tooltip of every box that holds a chamber's loss Q.
inline const char *const kQlTip =
    "Leakage loss QL of the box at its tuning: about 7 for a well-built box, lower for a leakier "
    "one (no unit).";

// A value box that ignores the wheel, fixed size policy.
NoScrollSpinBox *mkParamSpin(double min, double max, int decimals, double step,
                             const QString &suffix, QWidget *parent = nullptr);
// A value box that takes the wheel only while focused, fixed size policy.
WheelWhenFocusedSpinBox *mkWheelSpin(double min, double max, int decimals, double step,
                                     const QString &suffix, QWidget *parent = nullptr);
// A form caption (styled by the application style sheet through its object name).
QLabel *mkFormLabel(const QString &text, QWidget *parent = nullptr);
// A read-out value in the monospaced value style.
QLabel *mkValue(const QString &text, QWidget *parent = nullptr);
// A section header in the accent colour, letter-spaced.
// An upper-case control title in the accent colour; `front` gives the front chamber's colour.
QLabel *mkHeader(const QString &text, QWidget *parent = nullptr, bool front = false);
QFrame *mkHorizontalRule(QWidget *parent = nullptr);
QFrame *mkVerticalRule(QWidget *parent = nullptr);

// Moving values between a model and the controls. A box shows a value rounded to its decimals
// and held inside its range, so a box takes part only where it differs from what it would show
// for the field: writing every box back would round stored driver values and replace missing
// (0) values by the boxes' minimums whenever another field is edited. Syncing likewise leaves
// a box that already shows the value alone, so the box being typed in keeps its text.
void takeValue(double &field, const QDoubleSpinBox *box);
// Shows `v` in the box without letting it report an edit.
void syncValue(QDoubleSpinBox *box, double v);
void syncInt(QSpinBox *box, int v);
void syncIndex(QComboBox *combo, int index);
// The combo entry whose item data is `value` (enums carried as item data), without an edit.
void syncData(QComboBox *combo, int value);

} // namespace enclosureui
