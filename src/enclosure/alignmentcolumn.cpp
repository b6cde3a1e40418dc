#include "enclosure/alignmentcolumn.h"

#include "enclosure/enclosurewidget_parts.h"
#include "engine/boxmodel.h"
#include "widgets/stylerole.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

using namespace enclosureui;

namespace {

QPushButton *mkAlignButton(const QString &text, const char *name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedHeight(22);
    stylerole::setRole(button, "chip");
    return button;
}

// What each alignment button sizes, in Alignment order.
const char *const kAlignTips[5] = {
    "Sizes the closed box for a total Q of 0.577 (Bessel, flattest group delay): writes the "
    "volume in litres.",
    "Sizes the closed box for a total Q of 0.707 (Butterworth, flattest amplitude): writes the "
    "volume in litres.",
    "Sizes the vented box as a fourth-order Butterworth: writes the volume in litres and the "
    "tuning in Hz.",
    "Sizes a 4th-order bandpass for the flattest passband: writes both chamber volumes in litres "
    "and the front tuning in Hz.",
    "Sizes a 6th-order bandpass for the flattest passband: writes both chamber volumes in litres "
    "and both tunings in Hz."};

// The vented alignments of the "Alignment" menu, in menu order; a null text is a separator.
// Each tooltip ends with the effective Qts range at the model's QL (showAlignmentRanges).
struct VentedEntry
{
    const char *text;
    const char *name;
    AlignmentKind which;
    const char *tip;
};

const VentedEntry kVentedEntries[] = {
    {"B4 (QL)", "encAlignB4QL", AlignmentKind::B4QL,
     "Fourth-order Butterworth at the box's QL, tuned at f\u209b: the flattest amplitude, for a "
     "driver within 5 % of the Qts it needs."},
    {nullptr, nullptr, AlignmentKind::B4QL, nullptr},
    {"QB3 (quasi-Butterworth)", "encAlignQB3", AlignmentKind::QB3,
     "Quasi-third-order Butterworth: a small box tuned above f\u209b, a gentle droop."},
    {"SBB4 (sub-boombox)", "encAlignSBB4", AlignmentKind::SBB4,
     "Sub-boombox: two identical second-order sections tuned at f\u209b, rolling off without a "
     "bass hump."},
    {"SC4 (sub-Chebyshev)", "encAlignSC4", AlignmentKind::SC4,
     "Sub-Chebyshev: the Chebyshev family below the Butterworth, a droop above the cut-off."},
    {"Bessel-type vented", "encAlignBesselVented", AlignmentKind::BesselVented,
     "Bessel type: near maximally flat group delay."},
    {nullptr, nullptr, AlignmentKind::B4QL, nullptr},
    {"C4 (Chebyshev)", "encAlignC4", AlignmentKind::C4,
     "Chebyshev: up to 1 dB of ripple in the pass band, a large box tuned below f\u209b."},
    {"BB4 (boombox)", "encAlignBB4", AlignmentKind::BB4,
     "Boombox: two identical second-order sections tuned at f\u209b, with a bass hump of up to "
     "6 dB."},
};

} // namespace

// A column of its own beside the T/S values, so that the buttons are in view without scrolling
// however tall the driver column grows. Only the buttons that suit the box type are shown.
AlignmentColumn::AlignmentColumn(QWidget *parent)
    : QWidget(parent)
{
    QWidget *column = this;
    auto *v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    v->addWidget(mkHeader(QStringLiteral("ALIGNMENT"), column));

    alignHint = new QLabel(column);
    alignHint->setObjectName(QStringLiteral("encOptSealedHint"));
    stylerole::setRole(alignHint, "caption");
    stylerole::set(alignHint, "tone", QStringLiteral("accent"));
    alignHint->setWordWrap(true);
    alignHint->hide();
    v->addWidget(alignHint);

    alignButtons = {mkAlignButton(QStringLiteral("Bessel"), "encAlignBessel", column),
                    mkAlignButton(QStringLiteral("Butterworth"), "encAlignB2", column),
                    mkAlignButton(QStringLiteral("B4 vented"), "encAlignB4", column),
                    mkAlignButton(QStringLiteral("BP4 flat"), "encAlignBP4", column),
                    mkAlignButton(QStringLiteral("BP6 flat"), "encAlignBP6", column)};
    for (int i = 0; i < alignButtons.size(); ++i) {
        alignButtons[i]->setToolTip(QString::fromUtf8(kAlignTips[i]));
        v->addWidget(alignButtons[i]);
        connect(alignButtons[i], &QPushButton::clicked, this,
                [this, i] { emit alignRequested(AlignmentKind(i)); });
    }

    buildVentedMenu(v);
    v->addStretch();
    showType(BoxModel::Sealed);
}

// More vented alignments, each at the box's QL: the Butterworth itself, the families below its
// Qts and the two above it.
void AlignmentColumn::buildVentedMenu(QVBoxLayout *v)
{
    QWidget *column = this;
    ventedAlignMenu =
        mkAlignButton(QStringLiteral("Alignment \u25be"), "encAlignVentedMenu", column);
    ventedAlignMenu->setToolTip(QStringLiteral("Further vented alignments, sized at the box's QL"));
    auto *menu = new QMenu(ventedAlignMenu);
    menu->setToolTipsVisible(true);
    for (const VentedEntry &e : kVentedEntries) {
        if (!e.text) {
            menu->addSeparator();
            continue;
        }
        QAction *action = menu->addAction(QString::fromUtf8(e.text));
        action->setObjectName(QString::fromLatin1(e.name));
        ventedAlignActions.append(action);
        const AlignmentKind which = e.which;
        connect(action, &QAction::triggered, this, [this, which] { emit alignRequested(which); });
    }
    ventedAlignMenu->setMenu(menu);
    v->addWidget(ventedAlignMenu);
    showHints(alignmenthints::Hints());
}

// The sealed volume for Qtc 0.707 of the driver as the box sees it (added mass, driver count
// and isobaric pairs folded in): the volume the Butterworth button would write. Each menu
// entry's tooltip: what it is, the effective Qts it accepts at the model's QL and the driver's
// own effective Qts. Without hints (no vented model) the entries say only what they are.
void AlignmentColumn::showHints(const alignmenthints::Hints &hints)
{
    const bool shown = hints.butterworthVolumeL.has_value();
    alignHint->setText(shown ? QStringLiteral("Closed Qtc 0.707: %1 L")
                                   .arg(QString::number(*hints.butterworthVolumeL, 'f', 1))
                             : QString());
    alignHint->setVisible(shown);

    const double ql = hints.ventedQL;
    int i = 0;
    for (const VentedEntry &e : kVentedEntries) {
        if (!e.text)
            continue;
        const alignmenthints::VentedFit *r = alignmenthints::find(hints, e.which);
        QString tip = QString::fromUtf8(e.tip);
        if (r && r->fit == alignmenthints::Fit::NoBox)
            tip += QStringLiteral("\nNo box at QL %1: the box losses are too high for it.")
                       .arg(QString::number(ql));
        else if (r)
            tip += QStringLiteral("\nEffective Qts %1\u2013%2 at QL %3.")
                       .arg(QString::number(r->qtsLo, 'f', 3), QString::number(r->qtsHi, 'f', 3),
                            QString::number(ql));
        if (r && hints.effectiveQts > 0)
            tip += QStringLiteral(" This driver: %1.")
                       .arg(QString::number(hints.effectiveQts, 'f', 3));
        ventedAlignActions[i++]->setToolTip(tip);
    }
}

void AlignmentColumn::showType(int type)
{
    setVisible(type == BoxModel::Sealed || type == BoxModel::Vented ||
               type == BoxModel::Bandpass4 || type == BoxModel::Bandpass6);
    alignButtons[int(AlignmentKind::Bessel)]->setVisible(type == BoxModel::Sealed);
    alignButtons[int(AlignmentKind::Butterworth)]->setVisible(type == BoxModel::Sealed);
    alignButtons[int(AlignmentKind::B4)]->setVisible(type == BoxModel::Vented);
    ventedAlignMenu->setVisible(type == BoxModel::Vented);
    alignButtons[int(AlignmentKind::BP4Flat)]->setVisible(type == BoxModel::Bandpass4);
    alignButtons[int(AlignmentKind::BP6Flat)]->setVisible(type == BoxModel::Bandpass6);
}
