#include "enclosure/enclosurewidget_parts.h"

#include "widgets/numericinputs.h"
#include "widgets/theme.h"

#include <QFrame>
#include <QLabel>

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

} // namespace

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
    label->setStyleSheet(themed(
        QStringLiteral("color:%text%; font-family:'IBM Plex Mono',monospace;font-size:9.5pt;")));
    return label;
}

QLabel *mkHeader(const QString &text, const QString &style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(themed(style));
    return label;
}

QFrame *mkHorizontalRule(QWidget *parent)
{
    auto *rule = new QFrame(parent);
    rule->setFrameShape(QFrame::HLine);
    rule->setStyleSheet(
        themed(QStringLiteral("color:%border%; background:%border%; max-height:1px;")));
    return rule;
}

QFrame *mkVerticalRule(QWidget *parent)
{
    auto *rule = new QFrame(parent);
    rule->setFrameShape(QFrame::VLine);
    rule->setStyleSheet(
        themed(QStringLiteral("color:%border%; background:%border%; max-width:1px;")));
    return rule;
}

} // namespace enclosureui
