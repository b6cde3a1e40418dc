#pragma once

#include <QString>

class NoScrollSpinBox;
class QLabel;
class QRadioButton;
class QWidget;

// Small factories shared by the quick measurement page's source files.
namespace quickentry {

// A reading field: minimum 0, fixed size, and a dash instead of a zero.
NoScrollSpinBox *mkSpin(double max, int decimals, double step, const QString &suffix,
                        QWidget *parent);
QLabel *mkFormLabel(const QString &text, QWidget *parent);
// The italic note under a group.
QLabel *mkNote(const QString &text, QWidget *parent);
// A live target-voltage hint, hidden until its inputs make sense.
QLabel *mkHintLbl(QWidget *parent);
// A radio button that fills with the accent colour when checked.
QRadioButton *mkChoiceRadio(const QString &text, bool large, QWidget *parent);

} // namespace quickentry
