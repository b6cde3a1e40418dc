/*
 * Builds the small input and label widgets of the enclosure page and carries values between them
 * and the model without loss or echo. Values go to a widget through the sync functions, which
 * block its signals while they write, and come back through takeValue. Both directions compare
 * against the same rounded and clamped figure, so a field holding more digits than its box can
 * show is not mistaken for an edit.
 */
#include "enclosure/enclosurewidget_parts.h"

#include "widgets/numericinputs.h"
#include "widgets/stylerole.h"
#include "widgets/theme.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>

namespace enclosureui {

namespace {

template <class Box>
Box *configure(Box *box, double min, double max, int decimals, double step, const QString &suffix)
{
    box->setDecimals(decimals);
    box->setRange(min, max);
    box->setSingleStep(step);
    box->setSuffix(suffix);
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return box;
}

// What a box shows for a value: rounded to its decimals, then held inside its range.
double shownValue(const QDoubleSpinBox *box, double v)
{
    const double rounded = QString::number(v, 'f', box->decimals()).toDouble();
    return std::clamp(rounded, box->minimum(), box->maximum());
}

} // namespace

// Writes the field only if the box shows something other than the field's own rounded value. With
// one decimal, a field of 12.345 shows as 12.3 and stays 12.345 until the box is changed, say to
// 12.4.
void takeValue(double &field, const QDoubleSpinBox *box)
{
    if (box->value() != shownValue(box, field))
        field = box->value();
}

void syncValue(QDoubleSpinBox *box, double v)
{
    // Most values are shown exactly; only the others need the box's own rounding.
    if (box->value() == v || box->value() == shownValue(box, v))
        return;
    // Without the blocker the box would report this write through valueChanged, as it does for a
    // user's input.
    const QSignalBlocker b(box);
    box->setValue(v);
}

void syncInt(QSpinBox *box, int v)
{
    if (box->value() == v)
        return;
    const QSignalBlocker b(box);
    box->setValue(v);
}

void syncIndex(QComboBox *combo, int index)
{
    if (combo->currentIndex() == index)
        return;
    const QSignalBlocker b(combo);
    combo->setCurrentIndex(index);
}

void syncData(QComboBox *combo, int value)
{
    // findData gives -1 for a value that no entry carries; the first entry is then selected
    // instead of none.
    syncIndex(combo, std::max(0, combo->findData(value)));
}

NoScrollSpinBox *mkParamSpin(double min, double max, int decimals, double step,
                             const QString &suffix, QWidget *parent)
{
    return configure(new NoScrollSpinBox(parent), min, max, decimals, step, suffix);
}

WheelWhenFocusedSpinBox *mkWheelSpin(double min, double max, int decimals, double step,
                                     const QString &suffix, QWidget *parent)
{
    return configure(new WheelWhenFocusedSpinBox(parent), min, max, decimals, step, suffix);
}

QLabel *mkFormLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("FormCaption"));
    return label;
}

QLabel *mkValue(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    stylerole::setRole(label, "mono");
    return label;
}

QLabel *mkHeader(const QString &text, QWidget *parent, bool front)
{
    auto *label = new QLabel(text, parent);
    stylerole::setRole(label, "controlTitle");
    if (front)
        stylerole::set(label, "chamber", QStringLiteral("front"));
    return label;
}

QFrame *mkHorizontalRule(QWidget *parent)
{
    auto *rule = new QFrame(parent);
    rule->setFrameShape(QFrame::HLine);
    stylerole::setRole(rule, "rule");
    return rule;
}

QFrame *mkVerticalRule(QWidget *parent)
{
    auto *rule = new QFrame(parent);
    rule->setFrameShape(QFrame::VLine);
    stylerole::setRole(rule, "vrule");
    return rule;
}

} // namespace enclosureui
