#pragma once

class NoScrollSpinBox;
class QComboBox;
class QLabel;
class QPushButton;
class QString;
class QWidget;

// The small controls the impedance measurement's sections are built from, named so that tests
// find them.
namespace zmwidgets {

NoScrollSpinBox *mkSpin(double min, double max, int decimals, double step, const QString &suffix,
                        const QString &name, QWidget *parent);
QComboBox *mkCombo(const QString &name, QWidget *parent);
QPushButton *mkButton(const QString &text, const QString &name, QWidget *parent);
// Plain text only: device names come from the system and are shown as they are.
QLabel *mkNote(const QString &name, QWidget *parent);

} // namespace zmwidgets
