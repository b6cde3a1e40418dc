/*
 * Turns the result of a consistency check into a visible warning or hides the bar. The bar holds
 * no driver and recomputes nothing: its two buttons only pass the user's choice on as signals, and
 * the owner is expected to call showCheck again once the values have changed.
 */
#include "enclosure/driverconsistencybar.h"

#include "widgets/stylerole.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

namespace {

// The name is read as Latin-1, so it has to stay plain ASCII; the text and tip may hold any
// character.
QPushButton *mkKeepButton(const QString &text, const char *name, const QString &tip,
                          QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(tip);
    button->setFixedHeight(22);
    stylerole::setRole(button, "chip");
    return button;
}

// A value of the closed-box set in the unit the DRIVER tab shows it in.
QString shown(smallsignal::Param p, double v)
{
    // Vas arrives in cubic metres, so 0.06 becomes "60.00 L". Other values get three decimals and
    // no unit: 0.4 becomes "0.400".
    if (p == smallsignal::Vas)
        return QStringLiteral("%1 L").arg(QString::number(v * 1e3, 'f', 2));
    return QString::number(v, 'f', 3);
}

} // namespace

DriverConsistencyBar::DriverConsistencyBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("encConsistency"));
    message = new QLabel(this);
    message->setObjectName(QStringLiteral("encConsistencyText"));
    message->setTextFormat(Qt::PlainText);
    stylerole::setRole(message, "caption");
    stylerole::setStatus(message, "warn");
    keepVasQes =
        mkKeepButton(QStringLiteral("Keep Vas/Qes"), "encKeepVasQes",
                     QStringLiteral("Recompute mms and BL from fₛ, Vas, Sd, Qes and Rₑ"), this);
    keepMmsBL = mkKeepButton(
        QStringLiteral("Keep mms/BL"), "encKeepMmsBL",
        QStringLiteral("Recompute Vas, Qes and Qts from fₛ, mms, BL, Rₑ, Qms and Sd"), this);

    connect(keepVasQes, &QPushButton::clicked, this, &DriverConsistencyBar::keepVasQesRequested);
    connect(keepMmsBL, &QPushButton::clicked, this, &DriverConsistencyBar::keepMmsBLRequested);

    // The message wraps rather than widen the tab; the two actions sit under it.
    message->setWordWrap(true);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    buttons->addWidget(keepVasQes);
    buttons->addWidget(keepMmsBL);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(message);
    layout->addLayout(buttons);
    // Starts hidden, since nothing has been compared until the first showCheck.
    setVisible(false);
}

void DriverConsistencyBar::showCheck(const smallsignal::ConsistencyCheck &check)
{
    // Both conditions are needed: a driver whose values cannot be compared is not reported as a
    // disagreement.
    const bool disagree = check.checkable && !check.consistent();
    if (disagree) {
        message->setText(QStringLiteral("\u26a0 Vas/Qes and mms/BL disagree: ") + describe(check));
        // The tolerance is a fraction and the text wants a percentage: 0.05 would read as 5 %.
        message->setToolTip(
            QStringLiteral("Sealed and infinite-baffle curves use Vas, Qts and Qes; vented and "
                           "bandpass curves use fₛ, mms, BL, Rₑ, Qms and Sd.\nThese values "
                           "disagree by more than %1 %, so the same driver behaves differently "
                           "by box type.")
                .arg(smallsignal::kConsistencyTolerance * 100.0));
    }
    // When the bar hides, the old text stays in the label; it is rewritten before the bar is shown
    // again.
    setVisible(disagree);
}

// Lists each disagreement as entered value, then implied value, both through shown() so that their
// units match. Without disagreements the result is an empty string.
QString DriverConsistencyBar::describe(const smallsignal::ConsistencyCheck &check)
{
    QStringList parts;
    for (const smallsignal::Disagreement &d : check.disagreements)
        parts.append(QStringLiteral("%1 %2 (%3 implied)")
                         .arg(smallsignal::paramName(d.param), shown(d.param, d.entered),
                              shown(d.param, d.implied)));
    return parts.join(QStringLiteral(", "));
}
