/*
 * Builds the left-hand column of the tab. buildColumn() makes the layout and passes it to the
 * other build methods, which store their controls in members and append their rows, so the order
 * of calls is the order on screen. The choices carry BoxModel values, as item data in the combos
 * and as ids in the wiring group, and the tab reads those back instead of the texts. Apart from
 * the coil window's Close button nothing is connected here, so the starting values set below
 * report no edit.
 */
#include "enclosure/drivertab.h"

#include "enclosure/driverchoicebox.h"
#include "enclosure/enclosurewidget_parts.h"
#include "enclosure/voicecoilsrow.h"
#include "engine/boxmodel.h"
#include "widgets/numericinputs.h"
#include "widgets/stylerole.h"
#include "widgets/theme.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

// The DRIVER tab's controls: the driver choice, count, wiring and mounting, added mass and the
// subsonic filter, each with a tooltip that says what it sets.

using namespace enclosureui;

namespace {

// Holds characters outside Latin-1, so it has to be read with fromUtf8(). The caption and the
// field share the text, and so does the subsonic pair with the one below.
const char *kAddedMassTip = "Extra mass on the cone (a felt ring, a mass-loading test), in grams.\n"
                            "Shifts f\u209b, Qts, Qes, Qms; Vas / Cms / BL / Sd / R\u2091 "
                            "unchanged.";
const char *kSubsonicTip =
    "High-pass protection filter ahead of the amplifier, 12 or 24 dB/octave.\nReduces excursion "
    "and port velocity "
    "below the corner;\nSPL, excursion, group delay and power plots reflect it.\n(Max SPL is "
    "unaffected \u2014 the physical ceiling stays the same.)";

QRadioButton *mkWiringRadio(const QString &text, QWidget *parent)
{
    auto *radio = new QRadioButton(text, parent);
    stylerole::setRole(radio, "caption");
    return radio;
}

// Packs the widgets to the left, with the stretch taking the rest of the width. The layout is
// returned without a parent: the caller must add it to another layout, which then owns it. The
// widgets keep the parent they were created with.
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

    // Only the empty control is made here; its entries arrive through setDrivers().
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
    // No driver is bound yet. setDrivers() and showDriver() enable the button once they are given
    // an id of 0 or more.
    viewParamsBtn->setEnabled(false);
    // Side by side: the tab has little height on a small screen.
    auto *driverButtons = new QHBoxLayout;
    driverButtons->setSpacing(6);
    driverButtons->addWidget(resetBtn);
    // The stretch factor gives this button the width that Reset leaves over.
    driverButtons->addWidget(viewParamsBtn, 1);
    v->addLayout(driverButtons);

    // buildCountAndMounting() ends by adding the voice-coil line, so that line comes out between
    // the mounting and the added mass.
    buildCountAndMounting(column, v);
    buildMassAndFilter(column, v);
    // Takes up the spare height, so the rows stay together at the top instead of spreading out.
    v->addStretch();
    return column;
}

void DriverTab::buildCountAndMounting(QWidget *column, QVBoxLayout *v)
{
    countCaption = mkFormLabel(QStringLiteral("# Drivers:"), column);
    driverCount = new NoScrollIntSpinBox(column);
    driverCount->setObjectName(QStringLiteral("encDriverCount"));
    // The lower limit agrees with setModel(), which shows at least 1, so an edit from this tab
    // never reports a model with no drivers.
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
    // For two drivers of 4 Ω the three tooltips come to 8 Ω in series, 2 Ω in parallel, and 4 Ω on
    // each of two channels when separate.
    series->setToolTip(QStringLiteral("Voice coils wired in series on one amplifier channel: the "
                                      "load is n times R\u2091 (\u03a9)."));
    parallel->setToolTip(QStringLiteral("Voice coils wired in parallel on one amplifier channel: "
                                        "the load is R\u2091 / n (\u03a9)."));
    separate->setToolTip(QStringLiteral(
        "Each driver on its own amplifier channel at the drive voltage: every channel sees "
        "R\u2091 (\u03a9)."));
    // One button is checked from the start. An exclusive group does not fall back to none on a
    // click, so checkedId() goes on naming a real wiring.
    series->setChecked(true);
    wiringGroup = new QButtonGroup(column);
    wiringGroup->setExclusive(true);
    // The ids are the BoxModel wiring values themselves: emitEdit() stores checkedId() directly as
    // the wiring mode, and setModel() finds the button to check by the same id.
    wiringGroup->addButton(series, BoxModel::Series);
    wiringGroup->addButton(parallel, BoxModel::Parallel);
    wiringGroup->addButton(separate, BoxModel::Separate);
    v->addLayout(row({countCaption, driverCount, series, parallel, separate}));

    mountingCombo = new QComboBox(column);
    mountingCombo->setObjectName(QStringLiteral("encMounting"));
    // Normal has to stay the first row, because clear() selects row 0 to show it. emitEdit() reads
    // the item data, so the texts can be reworded freely.
    mountingCombo->addItem(QStringLiteral("Normal"), int(BoxModel::Normal));
    mountingCombo->addItem(QStringLiteral("Isobaric (pairs)"), int(BoxModel::Isobaric));
    mountingCombo->setToolTip(QStringLiteral(
        "Isobaric: two drivers acoustically locked by a coupling chamber\nact as one composite "
        "driver \u2014 same response in HALF the box\nvolume, at \u22123 dB efficiency and double "
        "the power handling."));
    // Sums up what a pair does to the composite driver: two drivers with a Vas of 60 L each act as
    // one with 30 L.
    pairHint = new QLabel(
        QStringLiteral("pair: Vas\u00b7\u00bd \u00b7 \u22123 dB \u00b7 2\u00d7Pe"), column);
    stylerole::setRole(pairHint, "caption");
    // Shown by showMounting() while isobaric mounting is chosen.
    pairHint->hide();
    v->addLayout(row({mkFormLabel(QStringLiteral("Mounting:"), column), mountingCombo, pairHint}));

    buildVoiceCoils(column, v);
}

void DriverTab::buildVoiceCoils(QWidget *column, QVBoxLayout *v)
{
    // A starting text only; setModel() and clear() replace it with the full "Voice coil: …" line.
    // It also gives the label the height that the button below is fitted to, so it should stay a
    // single line.
    voiceCoilLabel = new QLabel(QStringLiteral("SVC"), column);
    voiceCoilLabel->setObjectName(QStringLiteral("encVoiceCoil"));
    stylerole::setRole(voiceCoilLabel, "caption");
    coilsButton = new QToolButton(column);
    coilsButton->setObjectName(QStringLiteral("encVoiceCoilsButton"));
    coilsButton->setText(QStringLiteral("Coils\u2026"));
    coilsButton->setAutoRaise(true);
    coilsButton->setToolTip(QStringLiteral(
        "One or two voice coils, how two are wired, and one coil's R\u2091, Le and BL."));
    stylerole::setRole(coilsButton, "caption");
    // No taller than the line it sits on.
    coilsButton->setFixedHeight(voiceCoilLabel->sizeHint().height());
    v->addLayout(row({voiceCoilLabel, coilsButton}));

    // Created once as a child of the tab and kept for the tab's lifetime. Closing it only hides
    // it, so voiceCoils stays valid and goes on taking values from setModel() and clear() while
    // the window is out of sight.
    coilsDialog = new QDialog(this);
    coilsDialog->setObjectName(QStringLiteral("encVoiceCoilsDialog"));
    coilsDialog->setWindowTitle(QStringLiteral("Voice coils"));
    voiceCoils = new VoiceCoilsRow(coilsDialog);
    auto *close = new QDialogButtonBox(QDialogButtonBox::Close, coilsDialog);
    // The standard Close button has the reject role, so the box reports it through rejected and
    // not accepted.
    connect(close, &QDialogButtonBox::rejected, coilsDialog, &QDialog::close);
    auto *layout = new QVBoxLayout(coilsDialog);
    layout->addWidget(voiceCoils);
    layout->addWidget(close);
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
    // A hidden label takes no room in the layout, so the column has no gap until showHints() has
    // figures to show.
    addedMassHint->hide();
    v->addWidget(addedMassHint);

    auto *hpfCaption = mkFormLabel(QStringLiteral("Subsonic:"), column);
    hpfCaption->setToolTip(QString::fromUtf8(kSubsonicTip));
    hpfCombo = new QComboBox(column);
    hpfCombo->setObjectName(QStringLiteral("encSubsonic"));
    hpfCombo->setToolTip(QString::fromUtf8(kSubsonicTip));
    // The row order matters as well as the data: setModel() picks the row as the filter order
    // divided by 2, while emitEdit() stores the item data. An entry put in between, or a changed
    // order, would make the two disagree.
    hpfCombo->addItem(QStringLiteral("Off"), int(BoxModel::HpfOff));
    hpfCombo->addItem(QStringLiteral("12 dB/oct"), int(BoxModel::Hpf12dB));
    hpfCombo->addItem(QStringLiteral("24 dB/oct"), int(BoxModel::Hpf24dB));
    hpfFreq = mkParamSpin(5, 120, 1, 1, QStringLiteral(" Hz"), column);
    hpfFreq->setObjectName(QStringLiteral("encSubsonicFreq"));
    // The same corner that clear() puts back, so an empty tab looks alike before the first model
    // and after the last.
    hpfFreq->setValue(20);
    hpfFreq->setFixedWidth(82);
    hpfFreq->setToolTip(
        QStringLiteral("Corner (\u22123 dB) frequency of the subsonic filter, in Hz."));
    // The first entry added to an empty combo becomes the current one, so the filter starts as Off
    // and its corner has nothing to set.
    hpfFreq->setEnabled(false);
    v->addLayout(row({hpfCaption, hpfCombo, hpfFreq}));
}
