/*
 * Builds the small form controls: each function creates one widget under the given parent, which
 * then owns it, and sets the object name by which it can be found.
 */
#include "screens/zmeasurewidgets.h"

#include "widgets/numericinputs.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace zmwidgets {

NoScrollSpinBox *mkSpin(double min, double max, int decimals, double step, const QString &suffix,
                        const QString &name, QWidget *parent)
{
    auto *spin = new NoScrollSpinBox(parent);
    spin->setObjectName(name);
    spin->setRange(min, max);
    spin->setDecimals(decimals);
    spin->setSingleStep(step);
    spin->setSuffix(suffix);
    return spin;
}

QComboBox *mkCombo(const QString &name, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    // The width follows from 14 characters instead of the items, so a long entry does not widen
    // the form.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(14);
    return combo;
}

QPushButton *mkButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    // Keeps Enter in a dialog from pressing this button.
    button->setAutoDefault(false);
    return button;
}

QLabel *mkNote(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace zmwidgets
