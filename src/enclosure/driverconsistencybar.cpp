/*
 * Builds the warning strip once, hidden, and afterwards only rewrites its texts and switches its
 * visibility as each check comes in through showCheck(). The buttons change no values themselves:
 * their clicks leave as the two keep signals, and the bar goes on showing the last check until
 * showCheck() is called again.
 */
#include "enclosure/driverconsistencybar.h"

#include "widgets/stylerole.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

namespace {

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
    // Vas is held in m³, so the factor 1e3 gives litres: 0.06 reads "60.00 L". Other parameters
    // get three decimals and no unit, so a Q of 0.4 reads "0.400".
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
    // Plain text keeps Qt from guessing at rich text in a message put together from values.
    message->setTextFormat(Qt::PlainText);
    stylerole::setRole(message, "caption");
    stylerole::setStatus(message, "warn");
    keepVasQes = mkKeepButton(
        QStringLiteral("Keep Vas/Qes"), "encKeepVasQes",
        QStringLiteral("Store the mms and BL that every curve already derives from fₛ, "
                       "Vas, Sd, Qes and Rₑ"),
        this);
    keepMmsBL = mkKeepButton(
        QStringLiteral("Keep mms/BL"), "encKeepMmsBL",
        QStringLiteral("Recompute Vas, Qes and Qts from fₛ, mms, BL, Rₑ, Qms and Sd"), this);

    // Signal to signal: the bar has no slot of its own between a click and whoever owns the
    // driver's values.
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
    // Hidden explicitly, so showing the parent does not bring the bar up; only showCheck() does.
    setVisible(false);
}

void DriverConsistencyBar::showCheck(const smallsignal::ConsistencyCheck &check,
                                     const smallsignal::Set &typed)
{
    // A comparison that could not be made hides the bar just as an agreeing one does. The old
    // texts then stay in the hidden labels, and are rewritten before the bar appears again.
    const bool disagree = check.checkable && !check.consistent();
    if (disagree) {
        message->setText(QStringLiteral("\u26a0 Vas/Qes and mms/BL disagree: %1; the curves use "
                                        "Vas/Qes.")
                             .arg(describe(check)));
        // mms is held in kg and shown in grams: 0.055 reads "55.00". This replaces the general
        // tooltip from the constructor, so the user sees which typed figures the choice would
        // keep.
        keepMmsBL->setToolTip(
            QStringLiteral("Use the typed mms %1 g and BL %2 T\u00b7m: recompute Vas, Qes and Qts "
                           "from f\u209b, mms, BL, R\u2091, Qms and Sd")
                .arg(QString::number(typed.mms * 1e3, 'f', 2), QString::number(typed.BL, 'f', 2)));
        // The tolerance is a fraction, so it is multiplied by 100 for the percentage; 0.05 would
        // read as 5 %.
        message->setToolTip(
            QStringLiteral("The two halves of the driver disagree by more than %1 %. Until you "
                           "choose, every box type uses fₛ, Vas, Qts and Qes, with mms, BL (and "
                           "Qms where Qts disagrees) derived from them: the values shown muted "
                           "above.\n\u201cKeep Vas/Qes\u201d stores those derived values; "
                           "\u201cKeep mms/BL\u201d recomputes Vas, Qes and Qts from the typed fₛ, "
                           "mms, BL, Rₑ, Qms and Sd.")
                .arg(smallsignal::kConsistencyTolerance * 100.0));
    }
    setVisible(disagree);
}

QString DriverConsistencyBar::describe(const smallsignal::ConsistencyCheck &check)
{
    QStringList parts;
    // The entered and the implied value both pass through shown() with the same parameter, so they
    // carry the same unit and decimals and can be compared by eye. With no disagreements the
    // result is an empty string.
    for (const smallsignal::Disagreement &d : check.disagreements)
        parts.append(QStringLiteral("%1 %2 (%3 implied)")
                         .arg(smallsignal::paramName(d.param), shown(d.param, d.entered),
                              shown(d.param, d.implied)));
    return parts.join(QStringLiteral(", "));
}
