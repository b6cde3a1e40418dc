#include "widgets/numericinputs.h"

#include <QLocale>

namespace {

// A spin box takes focus from the wheel by default, which would let a turn of the wheel over a
// field make it focused (and then step it). Only a click or Tab gives these fields focus.
void refuseWheelFocus(QAbstractSpinBox *box)
{
    box->setFocusPolicy(Qt::StrongFocus);
}

} // namespace

FlexibleDoubleSpinBox::FlexibleDoubleSpinBox(QWidget *parent)
    : SelectOnClickSpinBox<QDoubleSpinBox>(parent)
{}

QString FlexibleDoubleSpinBox::withLocaleSeparator(QString text) const
{
    const QString decimal = locale().decimalPoint();
    if (decimal == QLatin1String(","))
        text.replace(QLatin1Char('.'), QLatin1Char(','));
    else
        text.replace(QLatin1Char(','), decimal);
    return text;
}

QValidator::State FlexibleDoubleSpinBox::validate(QString &text, int &pos) const
{
    text = withLocaleSeparator(text);
    return QDoubleSpinBox::validate(text, pos);
}

double FlexibleDoubleSpinBox::valueFromText(const QString &text) const
{
    return QDoubleSpinBox::valueFromText(withLocaleSeparator(text));
}

NoScrollSpinBox::NoScrollSpinBox(QWidget *parent)
    : FlexibleDoubleSpinBox(parent)
{
    refuseWheelFocus(this);
}

void NoScrollSpinBox::wheelEvent(QWheelEvent *event)
{
    event->ignore();
}

WheelWhenFocusedSpinBox::WheelWhenFocusedSpinBox(QWidget *parent)
    : FlexibleDoubleSpinBox(parent)
{
    refuseWheelFocus(this);
}

void WheelWhenFocusedSpinBox::wheelEvent(QWheelEvent *event)
{
    if (hasFocus())
        FlexibleDoubleSpinBox::wheelEvent(event);
    else
        event->ignore();
}

NoScrollIntSpinBox::NoScrollIntSpinBox(QWidget *parent)
    : SelectOnClickSpinBox<QSpinBox>(parent)
{
    refuseWheelFocus(this);
}

void NoScrollIntSpinBox::wheelEvent(QWheelEvent *event)
{
    event->ignore();
}

WheelWhenFocusedIntSpinBox::WheelWhenFocusedIntSpinBox(QWidget *parent)
    : SelectOnClickSpinBox<QSpinBox>(parent)
{
    refuseWheelFocus(this);
}

void WheelWhenFocusedIntSpinBox::wheelEvent(QWheelEvent *event)
{
    if (hasFocus())
        SelectOnClickSpinBox<QSpinBox>::wheelEvent(event);
    else
        event->ignore();
}
