#include "enclosure/drivertab.h"

#include "driver/driverrecord.h"
#include "enclosure/driverchoicebox.h"
#include "enclosure/driverconsistencybar.h"
#include "enclosure/enclosurewidget_parts.h"
#include "enclosure/tsfields.h"
#include "engine/alignments.h"
#include "engine/boxmodel.h"
#include "engine/driverset.h"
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

#include <algorithm>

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

DriverTab::DriverTab(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("encParamPanel"));
    ts = new TsFields(this);
    consistencyBar = new DriverConsistencyBar(this);
    auto *values = new QVBoxLayout;
    values->setSpacing(6);
    values->addWidget(ts, 0, Qt::AlignLeft);
    values->addWidget(consistencyBar);
    values->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(12);
    layout->addWidget(buildColumn());
    layout->addLayout(values);
    layout->addStretch();
    connectControls();
}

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
    v->addWidget(resetBtn);
    v->addWidget(viewParamsBtn);

    buildCountAndMounting(column, v);
    buildMassAndFilter(column, v);
    buildAlignButtons(column, v);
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

    alignHint = new QLabel(column);
    alignHint->setObjectName(QStringLiteral("encOptSealedHint"));
    stylerole::setRole(alignHint, "caption");
    stylerole::set(alignHint, "tone", QStringLiteral("accent"));
    alignHint->setWordWrap(true);
    alignHint->hide();
    v->addWidget(alignHint);
}

void DriverTab::buildAlignButtons(QWidget *column, QVBoxLayout *v)
{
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

    // More vented alignments, each at the box's QL: quasi-Butterworth, sub-Bessel-Butterworth,
    // sub-Chebyshev and a Bessel-type response.
    ventedAlignMenu =
        mkAlignButton(QStringLiteral("Alignment \u25be"), "encAlignVentedMenu", column);
    ventedAlignMenu->setToolTip(QStringLiteral("Further vented alignments, sized at the box's QL"));
    auto *menu = new QMenu(ventedAlignMenu);
    const struct
    {
        const char *text;
        const char *name;
        Alignment which;
    } entries[] = {{"QB3 (quasi-Butterworth)", "encAlignQB3", Alignment::QB3},
                   {"SBB4 (sub-Bessel-Butterworth)", "encAlignSBB4", Alignment::SBB4},
                   {"SC4 (sub-Chebyshev)", "encAlignSC4", Alignment::SC4},
                   {"Bessel-type vented", "encAlignBesselVented", Alignment::BesselVented}};
    for (const auto &e : entries) {
        QAction *action = menu->addAction(QString::fromUtf8(e.text));
        action->setObjectName(QString::fromLatin1(e.name));
        const Alignment which = e.which;
        connect(action, &QAction::triggered, this, [this, which] { emit alignRequested(which); });
    }
    ventedAlignMenu->setMenu(menu);
    v->addWidget(ventedAlignMenu);
    showType(BoxModel::Sealed);
}

void DriverTab::connectControls()
{
    connect(driverCombo, &QComboBox::currentIndexChanged, this, &DriverTab::driverChosen);
    connect(resetBtn, &QPushButton::clicked, this, &DriverTab::resetRequested);
    connect(viewParamsBtn, &QPushButton::clicked, this, &DriverTab::viewParamsRequested);
    connect(ts, &TsFields::edited, this, &DriverTab::emitEdit);
    connect(driverCount, &QSpinBox::valueChanged, this, &DriverTab::emitEdit);
    connect(wiringGroup, &QButtonGroup::idClicked, this, &DriverTab::emitEdit);
    connect(mountingCombo, &QComboBox::currentIndexChanged, this, [this] {
        showMounting(mountingCombo->currentData().toInt());
        emitEdit();
    });
    connect(addedMass, &QDoubleSpinBox::valueChanged, this, &DriverTab::emitEdit);
    connect(hpfCombo, &QComboBox::currentIndexChanged, this, [this] {
        hpfFreq->setEnabled(hpfCombo->currentData().toInt() != BoxModel::HpfOff);
        emitEdit();
    });
    connect(hpfFreq, &QDoubleSpinBox::valueChanged, this, &DriverTab::emitEdit);
    connect(consistencyBar, &DriverConsistencyBar::keepVasQesRequested, this, [this] {
        if (model)
            commitDriver(driverset::keepVasQes(*model));
    });
    connect(consistencyBar, &DriverConsistencyBar::keepMmsBLRequested, this, [this] {
        if (model)
            commitDriver(driverset::keepMmsBL(*model));
    });
}

void DriverTab::emitEdit()
{
    if (!model)
        return;
    BoxModel m = *model;
    ts->applyTo(m);
    m.numDrivers = driverCount->value();
    m.mounting = mountingCombo->currentData().toInt();
    m.wiringMode = std::max(0, wiringGroup->checkedId());
    takeValue(m.addedMass_g, addedMass);
    m.hpfOrder = hpfCombo->currentData().toInt();
    takeValue(m.hpfFreq, hpfFreq);
    model = m;
    showHints(m);
    emit modelEdited(m);
}

// One of the two halves of the driver was recomputed from the other: shown at once and handed
// on as an edit, so that the page stores it like any other change of the model.
void DriverTab::commitDriver(const BoxModel &m)
{
    model = m;
    ts->setModel(m);
    consistencyBar->showCheck(driverset::consistency(m));
    showHints(m);
    emit modelEdited(m);
}

void DriverTab::setDrivers(const DriverSummaries &drivers, int selectedId)
{
    driverCombo->setDrivers(drivers, selectedId);
    viewParamsBtn->setEnabled(selectedId >= 0);
}

std::optional<int> DriverTab::driverIdAt(int comboIndex) const
{
    return driverCombo->driverIdAt(comboIndex);
}

int DriverTab::comboIndexOf(int driverId) const
{
    return driverCombo->indexOfDriver(driverId);
}

QString DriverTab::driverLabel(int driverId) const
{
    return driverCombo->driverName(driverId);
}

// A driver that is no longer listed shows "(manual entry)"; the model keeps its binding.
void DriverTab::showDriver(int driverId)
{
    syncIndex(driverCombo, std::max(0, comboIndexOf(driverId)));
    viewParamsBtn->setEnabled(driverId >= 0);
}

void DriverTab::setModel(const BoxModel &m)
{
    model = m;
    ts->setModel(m);
    ts->showInductance(m.Le_mH);
    consistencyBar->showCheck(driverset::consistency(m));
    syncInt(driverCount, std::max(1, m.numDrivers));
    const int mounting = m.mounting == BoxModel::Isobaric ? BoxModel::Isobaric : BoxModel::Normal;
    syncData(mountingCombo, mounting);
    showMounting(mounting);
    const int wiring = m.wiringMode == BoxModel::Parallel || m.wiringMode == BoxModel::Separate
                           ? m.wiringMode
                           : BoxModel::Series;
    for (QAbstractButton *b : wiringGroup->buttons()) {
        const QSignalBlocker blocker(b);
        b->setChecked(wiringGroup->id(b) == wiring);
    }
    syncValue(addedMass, m.addedMass_g);
    syncIndex(hpfCombo, std::clamp(m.hpfOrder / 2, 0, 2));
    syncValue(hpfFreq, m.hpfFreq);
    hpfFreq->setEnabled(m.hpfOrder > 1);
    showDriver(m.driverId);
    if (m.isDVC)
        voiceCoilLabel->setText(m.dvcWiring != 0 ? QStringLiteral("Voice coil: DVC \u2013 Parallel")
                                                 : QStringLiteral("Voice coil: DVC \u2013 Series"));
    else
        voiceCoilLabel->setText(QStringLiteral("Voice coil: SVC"));
    showType(m.encType);
    showHints(m);
}

void DriverTab::clear()
{
    model.reset();
    ts->clear();
    consistencyBar->showCheck(smallsignal::ConsistencyCheck());
    syncValue(addedMass, 0);
    syncIndex(hpfCombo, 0);
    syncValue(hpfFreq, 20);
    hpfFreq->setEnabled(false);
    addedMassHint->hide();
    syncInt(driverCount, 1);
    syncIndex(mountingCombo, 0);
    showMounting(BoxModel::Normal);
    for (QAbstractButton *b : wiringGroup->buttons()) {
        const QSignalBlocker blocker(b);
        b->setChecked(wiringGroup->id(b) == BoxModel::Series);
    }
    voiceCoilLabel->setText(QStringLiteral("Voice coil: \u2013"));
    showDriver(-1);
    showType(BoxModel::Sealed);
    alignHint->hide();
}

void DriverTab::showMounting(int mounting)
{
    const bool pairs = mounting == BoxModel::Isobaric;
    countCaption->setText(pairs ? QStringLiteral("# Pairs:") : QStringLiteral("# Drivers:"));
    pairHint->setVisible(pairs);
}

// The alignments that suit the type.
void DriverTab::showType(int type)
{
    alignButtons[int(Alignment::Bessel)]->setVisible(type == BoxModel::Sealed);
    alignButtons[int(Alignment::Butterworth)]->setVisible(type == BoxModel::Sealed);
    alignButtons[int(Alignment::B4)]->setVisible(type == BoxModel::Vented);
    ventedAlignMenu->setVisible(type == BoxModel::Vented);
    alignButtons[int(Alignment::BP4Flat)]->setVisible(type == BoxModel::Bandpass4);
    alignButtons[int(Alignment::BP6Flat)]->setVisible(type == BoxModel::Bandpass6);
}

void DriverTab::showHints(const BoxModel &m)
{
    // What the added mass does to the driver: the engine's effective model.
    if (m.addedMass_g > 0 && m.mms_g > 0 && m.fs > 0) {
        const BoxModel loaded = withEffectiveMass(m);
        addedMassHint->setText(
            QStringLiteral("\u2192 f\u209b \u2248 %1 Hz, m\u2098\u209b \u2248 %2 g")
                .arg(QString::number(loaded.fs, 'f', 2), QString::number(loaded.mms_g, 'f', 2)));
        addedMassHint->show();
    } else {
        addedMassHint->hide();
    }
    // The sealed volume for Qtc 0.707 of the driver as the box sees it (added mass, driver
    // count and isobaric pairs folded in): the volume the Butterworth button would write.
    const AlignmentOutcome closed = alignButterworth(effectiveModel(m));
    const bool shown = m.encType == BoxModel::Sealed && closed.ok && closed.volumeL.has_value() &&
                       *closed.volumeL > 0;
    alignHint->setText(
        shown
            ? QStringLiteral("Closed Qtc 0.707: %1 L").arg(QString::number(*closed.volumeL, 'f', 1))
            : QString());
    alignHint->setVisible(shown);
}
