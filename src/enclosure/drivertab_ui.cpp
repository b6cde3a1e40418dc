#include "enclosure/drivertab.h"

#include "enclosure/driverchoicebox.h"
#include "enclosure/enclosurewidget_parts.h"
#include "engine/alignmenthints.h"
#include "engine/boxmodel.h"
#include "widgets/numericinputs.h"
#include "widgets/stylerole.h"
#include "widgets/theme.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// The DRIVER tab's controls: the driver choice, count, wiring and mounting, added mass, the
// subsonic filter and the alignment buttons, each with a tooltip that says what it sets.

using namespace enclosureui;

namespace {

const char *kAddedMassTip = "Extra mass on the cone (a felt ring, a mass-loading test), in grams.\n"
                            "Shifts f\u209b, Qts, Qes, Qms; Vas / Cms / BL / Sd / R\u2091 "
                            "unchanged.";
const char *kSubsonicTip =
    "High-pass protection filter ahead of the amplifier, 12 or 24 dB/octave.\nReduces excursion "
    "and port velocity "
    "below the corner;\nSPL, excursion, group delay and power plots reflect it.\n(Max SPL is "
    "unaffected \u2014 the physical ceiling stays the same.)";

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
    DriverTab::Alignment which;
    const char *tip;
};

const VentedEntry kVentedEntries[] = {
    {"B4 (QL)", "encAlignB4QL", DriverTab::Alignment::B4QL,
     "Fourth-order Butterworth at the box's QL, tuned at f\u209b: the flattest amplitude, for a "
     "driver within 5 % of the Qts it needs."},
    {nullptr, nullptr, DriverTab::Alignment::B4QL, nullptr},
    {"QB3 (quasi-Butterworth)", "encAlignQB3", DriverTab::Alignment::QB3,
     "Quasi-third-order Butterworth: a small box tuned above f\u209b, a gentle droop."},
    {"SBB4 (sub-boombox)", "encAlignSBB4", DriverTab::Alignment::SBB4,
     "Sub-boombox: two identical second-order sections tuned at f\u209b, rolling off without a "
     "bass hump."},
    {"SC4 (sub-Chebyshev)", "encAlignSC4", DriverTab::Alignment::SC4,
     "Sub-Chebyshev: the Chebyshev family below the Butterworth, a droop above the cut-off."},
    {"Bessel-type vented", "encAlignBesselVented", DriverTab::Alignment::BesselVented,
     "Bessel type: near maximally flat group delay."},
    {nullptr, nullptr, DriverTab::Alignment::B4QL, nullptr},
    {"C4 (Chebyshev)", "encAlignC4", DriverTab::Alignment::C4,
     "Chebyshev: up to 1 dB of ripple in the pass band, a large box tuned below f\u209b."},
    {"BB4 (boombox)", "encAlignBB4", DriverTab::Alignment::BB4,
     "Boombox: two identical second-order sections tuned at f\u209b, with a bass hump of up to "
     "6 dB."},
};

QRadioButton *mkWiringRadio(const QString &text, QWidget *parent)
{
    auto *radio = new QRadioButton(text, parent);
    stylerole::setRole(radio, "caption");
    return radio;
}

QHBoxLayout *row(std::initializer_list<QWidget *> widgets)
{
    auto *h = new QHBoxLayout;
    for (QWidget *w : widgets)
        h->addWidget(w);
    h->addStretch();
    return h;
}

} // namespace

QWidget *DriverTab::buildColumn()
{
    auto *column = new QWidget(this);
    auto *v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    v->addWidget(mkHeader(QStringLiteral("DRIVER"), column));

    driverCombo = new DriverChoiceBox(column);
    driverCombo->setObjectName(QStringLiteral("encDriverCombo"));
    driverCombo->setMinimumWidth(180);
    v->addWidget(driverCombo);

    resetBtn = new QPushButton(QStringLiteral("Reset"), column);
    resetBtn->setObjectName(QStringLiteral("encResetDriver"));
    stylerole::setRole(resetBtn, "plain");
    stylerole::set(resetBtn, "size", QStringLiteral("small"));
    viewParamsBtn = new QPushButton(QStringLiteral("View Parameters\u2026"), column);
    viewParamsBtn->setObjectName(QStringLiteral("encViewParams"));
    stylerole::setRole(viewParamsBtn, "primary");
    stylerole::set(viewParamsBtn, "size", QStringLiteral("small"));
    viewParamsBtn->setEnabled(false);
    // Side by side: the tab has little height on a small screen.
    auto *driverButtons = new QHBoxLayout;
    driverButtons->setSpacing(6);
    driverButtons->addWidget(resetBtn);
    driverButtons->addWidget(viewParamsBtn, 1);
    v->addLayout(driverButtons);

    buildCountAndMounting(column, v);
    buildMassAndFilter(column, v);
    v->addStretch();
    return column;
}

void DriverTab::buildCountAndMounting(QWidget *column, QVBoxLayout *v)
{
    countCaption = mkFormLabel(QStringLiteral("# Drivers:"), column);
    driverCount = new NoScrollIntSpinBox(column);
    driverCount->setObjectName(QStringLiteral("encDriverCount"));
    driverCount->setRange(1, 16);
    driverCount->setValue(1);
    driverCount->setFixedWidth(55);
    driverCount->setToolTip(QStringLiteral(
        "Number of identical drivers sharing the box; together they act as one driver of n times "
        "the Vas."));
    countCaption->setToolTip(driverCount->toolTip());
    auto *series = mkWiringRadio(QStringLiteral("Series"), column);
    auto *parallel = mkWiringRadio(QStringLiteral("Parallel"), column);
    auto *separate = mkWiringRadio(QStringLiteral("Separate"), column);
    series->setToolTip(QStringLiteral("Voice coils wired in series on one amplifier channel: the "
                                      "load is n times R\u2091 (\u03a9)."));
    parallel->setToolTip(QStringLiteral("Voice coils wired in parallel on one amplifier channel: "
                                        "the load is R\u2091 / n (\u03a9)."));
    separate->setToolTip(QStringLiteral(
        "Each driver on its own amplifier channel at the drive voltage: every channel sees "
        "R\u2091 (\u03a9)."));
    series->setChecked(true);
    wiringGroup = new QButtonGroup(column);
    wiringGroup->setExclusive(true);
    wiringGroup->addButton(series, BoxModel::Series);
    wiringGroup->addButton(parallel, BoxModel::Parallel);
    wiringGroup->addButton(separate, BoxModel::Separate);
    v->addLayout(row({countCaption, driverCount, series, parallel, separate}));

    mountingCombo = new QComboBox(column);
    mountingCombo->setObjectName(QStringLiteral("encMounting"));
    mountingCombo->addItem(QStringLiteral("Normal"), int(BoxModel::Normal));
    mountingCombo->addItem(QStringLiteral("Isobaric (pairs)"), int(BoxModel::Isobaric));
    mountingCombo->setToolTip(QStringLiteral(
        "Isobaric: two drivers acoustically locked by a coupling chamber\nact as one composite "
        "driver \u2014 same response in HALF the box\nvolume, at \u22123 dB efficiency and double "
        "the power handling."));
    pairHint = new QLabel(
        QStringLiteral("pair: Vas\u00b7\u00bd \u00b7 \u22123 dB \u00b7 2\u00d7Pe"), column);
    stylerole::setRole(pairHint, "caption");
    pairHint->hide();
    v->addLayout(row({mkFormLabel(QStringLiteral("Mounting:"), column), mountingCombo, pairHint}));

    voiceCoilLabel = new QLabel(QStringLiteral("SVC"), column);
    voiceCoilLabel->setObjectName(QStringLiteral("encVoiceCoil"));
    stylerole::setRole(voiceCoilLabel, "caption");
    v->addWidget(voiceCoilLabel);
}

void DriverTab::buildMassAndFilter(QWidget *column, QVBoxLayout *v)
{
    auto *massCaption = mkFormLabel(QStringLiteral("Added mass:"), column);
    massCaption->setToolTip(QString::fromUtf8(kAddedMassTip));
    addedMass = mkParamSpin(0, 999, 2, 0.5, QStringLiteral(" g"), column);
    addedMass->setObjectName(QStringLiteral("encAddedMass"));
    addedMass->setToolTip(QString::fromUtf8(kAddedMassTip));
    addedMass->setFixedWidth(82);
    v->addLayout(row({massCaption, addedMass}));
    addedMassHint = new QLabel(column);
    addedMassHint->setObjectName(QStringLiteral("encAddedMassHint"));
    stylerole::setRole(addedMassHint, "caption");
    stylerole::setStatus(addedMassHint, "info");
    addedMassHint->hide();
    v->addWidget(addedMassHint);

    auto *hpfCaption = mkFormLabel(QStringLiteral("Subsonic:"), column);
    hpfCaption->setToolTip(QString::fromUtf8(kSubsonicTip));
    hpfCombo = new QComboBox(column);
    hpfCombo->setObjectName(QStringLiteral("encSubsonic"));
    hpfCombo->setToolTip(QString::fromUtf8(kSubsonicTip));
    hpfCombo->addItem(QStringLiteral("Off"), int(BoxModel::HpfOff));
    hpfCombo->addItem(QStringLiteral("12 dB/oct"), int(BoxModel::Hpf12dB));
    hpfCombo->addItem(QStringLiteral("24 dB/oct"), int(BoxModel::Hpf24dB));
    hpfFreq = mkParamSpin(5, 120, 1, 1, QStringLiteral(" Hz"), column);
    hpfFreq->setObjectName(QStringLiteral("encSubsonicFreq"));
    hpfFreq->setValue(20);
    hpfFreq->setFixedWidth(82);
    hpfFreq->setToolTip(
        QStringLiteral("Corner (\u22123 dB) frequency of the subsonic filter, in Hz."));
    hpfFreq->setEnabled(false);
    v->addLayout(row({hpfCaption, hpfCombo, hpfFreq}));
}

// A column of its own beside the T/S values, so that the buttons are in view without scrolling
// however tall the driver column grows. Only the buttons that suit the box type are shown.
QWidget *DriverTab::buildAlignColumn()
{
    auto *column = new QWidget(this);
    alignColumn = column;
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
                [this, i] { emit alignRequested(Alignment(i)); });
    }

    buildVentedMenu(column, v);
    v->addStretch();
    showType(BoxModel::Sealed);
    return column;
}

// More vented alignments, each at the box's QL: the Butterworth itself, the families below its
// Qts and the two above it.
void DriverTab::buildVentedMenu(QWidget *column, QVBoxLayout *v)
{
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
        const Alignment which = e.which;
        connect(action, &QAction::triggered, this, [this, which] { emit alignRequested(which); });
    }
    ventedAlignMenu->setMenu(menu);
    v->addWidget(ventedAlignMenu);
    showAlignmentRanges(alignmenthints::Hints());
}

// Each menu entry's tooltip: what it is, the effective Qts it accepts at the model's QL and the
// driver's own effective Qts (added mass and isobaric pairs folded in). Without hints (no vented
// model) the entries say only what they are.
void DriverTab::showAlignmentRanges(const alignmenthints::Hints &hints)
{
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
