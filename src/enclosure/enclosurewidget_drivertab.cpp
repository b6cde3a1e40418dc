// The DRIVER tab: driver binding, driver count and wiring, mounting, added mass, subsonic filter,
// alignment buttons and the nine Thiele/Small fields.

#include "enclosure/enclosurewidget.h"

#include "widgets/numericinputs.h"
#include "widgets/theme.h"
#include "enclosure/enclosurewidget_parts.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace enclosureui;

namespace {

// The text holds characters outside Latin-1, so it goes through QString::fromUtf8 where it is
// used; fromLatin1 would garble the subscripts. The caption and the spin box of the added mass row
// share it.
const char *kAddedMassTip = "Extra cone mass (e.g. felt ring, mass-loading test).\nShifts f\u209b, "
                            "Qts, Qes, Qms; Vas / Cms / BL / Sd / R\u2091 unchanged.";
// Shared by the caption and the slope combo; the corner box next to them has its own short tip.
// The dash in the text needs the same fromUtf8 conversion.
const char *kSubsonicTip =
    "High-pass protection filter ahead of the amplifier.\nReduces excursion and port velocity "
    "below the corner;\nSPL, excursion, group delay and power plots reflect it.\n(Max SPL is "
    "unaffected \u2014 the physical ceiling stays the same.)";

// The %grid%, %text% and %page% marks in the style text are left for themed() to fill in, while
// the violet is a fixed colour. The button gets no object name or connection here;
// buildDriverColumn adds both.
QPushButton *mkAlignButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setFixedHeight(22);
    button->setStyleSheet(themed(QStringLiteral(
        "QPushButton{background:transparent;color:#C4B5FD;border:1px solid %grid%;"
        "border-radius:0px;font-family:'IBM Plex Sans',sans-serif;font-size:8pt;"
        "letter-spacing:0.5px;padding:0 8px;}"
        "QPushButton:hover{border-color:#C4B5FD;color:%text%;background:rgba(196,181,253,0.08);}"
        "QPushButton:pressed{background:#C4B5FD;color:%page%;}")));
    return button;
}

// The style text has no %name% marks, so it is set directly without themed(). Exclusivity comes
// from wiringGroup, which the caller adds the button to.
QRadioButton *mkWiringRadio(const QString &text, QWidget *parent)
{
    auto *radio = new QRadioButton(text, parent);
    radio->setStyleSheet(QStringLiteral("color:#8A8579; font-family:'IBM Plex Mono',monospace; "
                                        "font-size:8pt; padding-left:4px;"));
    return radio;
}

} // namespace

// The panel is created without a parent, so the caller has to place it in a layout or give it one.
// Adding the three children to the layout makes the panel their parent. Build it once per widget:
// a second call would overwrite the control pointers and append the T/S boxes to tsBoxes again.
QWidget *EnclosureWidget::buildDriverPanel()
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("encParamPanel"));
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(12);
    layout->addWidget(buildDriverColumn());
    layout->addWidget(buildTsForm(1));
    layout->addWidget(buildTsForm(2));
    layout->addStretch();
    return panel;
}

// Creates the controls from top to bottom, stores those that other methods need in members, and
// connects their signals last. That order matters: addItems on an empty combo moves its index from
// -1 to 0, so an early connection of hpfCombo would run onHpfChanged before hpfFreq exists, and
// one of mountingCombo would run onMountingChanged before pairHint exists.
QWidget *EnclosureWidget::buildDriverColumn()
{
    auto *column = new QWidget;
    auto *v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);

    v->addWidget(
        mkHeader(QStringLiteral("DRIVER"), QString::fromLatin1(kAccentHeaderStyle), column));

    driverCombo = new QComboBox(column);
    driverCombo->setObjectName(QStringLiteral("encDriverCombo"));
    driverCombo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    driverCombo->setMinimumWidth(180);
    v->addWidget(driverCombo);

    resetBtn = new QPushButton(QStringLiteral("Reset"), column);
    resetBtn->setObjectName(QStringLiteral("encResetDriver"));
    resetBtn->setStyleSheet(themed(QStringLiteral(
        "QPushButton{background:transparent;color:%text2%;border:1px solid %border2%;"
        "border-radius:0px;padding:3px 10px;font-size:8pt;}"
        "QPushButton:hover{border-color:%accent%;color:%accentLt%;}")));
    viewParamsBtn = new QPushButton(QStringLiteral("View Parameters\u2026"), column);
    viewParamsBtn->setObjectName(QStringLiteral("encViewParams"));
    viewParamsBtn->setStyleSheet(themed(QStringLiteral(
        "QPushButton{background:%accent%;color:%page%;border:1px solid %accent%;"
        "border-radius:0px;padding:3px 10px;font-size:8pt;font-weight:600;}"
        "QPushButton:hover{background:%accentHov%;border-color:%accentHov%;}"
        "QPushButton:disabled{background:transparent;color:%disabled%;border-color:%border%;}")));
    // Stays disabled until loadModelIntoFields shows a model whose driverId is 0 or higher;
    // clearFields disables it again.
    viewParamsBtn->setEnabled(false);
    v->addWidget(resetBtn);
    v->addWidget(viewParamsBtn);

    // Driver count and wiring
    countCaption = mkFormLabel(QStringLiteral("# Drivers:"), column);
    driverCount = new NoScrollIntSpinBox(column);
    driverCount->setObjectName(QStringLiteral("encDriverCount"));
    // The lower bound of 1 keeps a zero count from being written to a model. With isobaric
    // mounting the same number counts pairs, which is why the caption is kept in a member and
    // reworded.
    driverCount->setRange(1, 16);
    driverCount->setValue(1);
    driverCount->setFixedWidth(55);
    auto *series = mkWiringRadio(QStringLiteral("Series"), column);
    auto *parallel = mkWiringRadio(QStringLiteral("Parallel"), column);
    auto *separate = mkWiringRadio(QStringLiteral("Separate"), column);
    series->setChecked(true);
    wiringGroup = new QButtonGroup(column);
    wiringGroup->setExclusive(true);
    // These ids are what writeFieldsToModel stores in wiringMode and what fillDriverFields looks
    // for, so renumbering them would change the meaning of models already filled in. Series is 0,
    // which is also the fallback for an unknown mode.
    wiringGroup->addButton(series, 0);
    wiringGroup->addButton(parallel, 1);
    wiringGroup->addButton(separate, 2);
    auto *countRow = new QHBoxLayout;
    countRow->addWidget(countCaption);
    countRow->addWidget(driverCount);
    countRow->addWidget(series);
    countRow->addWidget(parallel);
    countRow->addWidget(separate);
    countRow->addStretch();
    v->addLayout(countRow);

    // Mounting
    mountingCombo = new QComboBox(column);
    mountingCombo->setObjectName(QStringLiteral("encMounting"));
    // The order is relied on elsewhere: index 1 is tested as isobaric in onMountingChanged and
    // writeFieldsToModel.
    mountingCombo->addItems({QStringLiteral("Normal"), QStringLiteral("Isobaric (pairs)")});
    mountingCombo->setToolTip(QStringLiteral(
        "Isobaric: two drivers acoustically locked by a coupling chamber\nact as one composite "
        "driver \u2014 same response in HALF the box\nvolume, at \u22123 dB efficiency and double "
        "the power handling."));
    // Shown just while the isobaric entry is selected, so it starts hidden to match the initial
    // Normal entry.
    pairHint = new QLabel(
        QStringLiteral("pair: Vas\u00b7\u00bd \u00b7 \u22123 dB \u00b7 2\u00d7Pe"), column);
    pairHint->setStyleSheet(themed(QStringLiteral(
        "color:%muted%; font-family:'IBM Plex Mono',monospace;font-size:8pt; padding-left:6px;")));
    pairHint->hide();
    auto *mountRow = new QHBoxLayout;
    mountRow->addWidget(mkFormLabel(QStringLiteral("Mounting:"), column));
    mountRow->addWidget(mountingCombo);
    mountRow->addWidget(pairHint);
    mountRow->addStretch();
    v->addLayout(mountRow);

    voiceCoilLabel = new QLabel(QStringLiteral("SVC"), column);
    voiceCoilLabel->setObjectName(QStringLiteral("encVoiceCoil"));
    voiceCoilLabel->setStyleSheet(
        themed(QStringLiteral("color:%muted%; font-family:'IBM Plex "
                              "Mono',monospace;font-size:8.5pt; letter-spacing:1px;")));
    v->addWidget(voiceCoilLabel);

    // Added mass
    auto *massCaption = mkFormLabel(QStringLiteral("Added mass:"), column);
    massCaption->setToolTip(QString::fromUtf8(kAddedMassTip));
    // The numbers are minimum, maximum, decimals and step: 0 to 999 g, two decimals, 0.5 g per
    // step. A minimum of 0 lets the box express "no added mass" exactly.
    addedMass = mkParamSpin(0, 999, 2, 0.5, QStringLiteral(" g"), column);
    addedMass->setObjectName(QStringLiteral("encAddedMass"));
    addedMass->setToolTip(QString::fromUtf8(kAddedMassTip));
    addedMass->setFixedWidth(82);
    auto *massRow = new QHBoxLayout;
    massRow->addWidget(massCaption);
    massRow->addWidget(addedMass);
    massRow->addStretch();
    v->addLayout(massRow);
    // updateAddedMassHint fills and shows this label once a positive mass is entered, so it takes
    // no room in the column before that.
    addedMassHint = new QLabel(column);
    addedMassHint->setObjectName(QStringLiteral("encAddedMassHint"));
    addedMassHint->setStyleSheet(
        QStringLiteral("color:#7DD3FC; font-family:'IBM Plex Mono',monospace; font-size:8pt;"));
    addedMassHint->hide();
    v->addWidget(addedMassHint);

    // Subsonic filter
    auto *hpfCaption = mkFormLabel(QStringLiteral("Subsonic:"), column);
    hpfCaption->setToolTip(QString::fromUtf8(kSubsonicTip));
    hpfCombo = new QComboBox(column);
    hpfCombo->setObjectName(QStringLiteral("encSubsonic"));
    hpfCombo->setToolTip(QString::fromUtf8(kSubsonicTip));
    // The index times two is the filter order kept in the model: Off is 0, 12 dB/oct is 2 and 24
    // dB/oct is 4. A new entry in between would break that conversion in both directions.
    hpfCombo->addItems(
        {QStringLiteral("Off"), QStringLiteral("12 dB/oct"), QStringLiteral("24 dB/oct")});
    hpfFreq = mkParamSpin(5, 120, 1, 1, QStringLiteral(" Hz"), column);
    hpfFreq->setObjectName(QStringLiteral("encSubsonicFreq"));
    hpfFreq->setValue(20);
    hpfFreq->setFixedWidth(82);
    hpfFreq->setToolTip(QStringLiteral("Filter corner (\u22123 dB) frequency"));
    // Matches the initial Off entry. The box keeps its frequency while disabled, so switching the
    // filter on again brings the earlier corner back.
    hpfFreq->setEnabled(false);
    auto *hpfRow = new QHBoxLayout;
    hpfRow->addWidget(hpfCaption);
    hpfRow->addWidget(hpfCombo);
    hpfRow->addWidget(hpfFreq);
    hpfRow->addStretch();
    v->addLayout(hpfRow);

    alignHint = new QLabel(column);
    alignHint->setObjectName(QStringLiteral("encOptSealedHint"));
    alignHint->setStyleSheet(themed(
        QStringLiteral("color:%accentLt%; font-family:'IBM Plex Mono',monospace; font-size:8pt;")));
    // Wrapping lets a long hint grow downwards instead of widening the driver column.
    alignHint->setWordWrap(true);
    alignHint->hide();
    v->addWidget(alignHint);

    besselBtn = mkAlignButton(QStringLiteral("Bessel"), column);
    b2Btn = mkAlignButton(QStringLiteral("Butterworth"), column);
    b4Btn = mkAlignButton(QStringLiteral("B4 vented"), column);
    bp4Btn = mkAlignButton(QStringLiteral("BP4 flat"), column);
    bp6Btn = mkAlignButton(QStringLiteral("BP6 flat"), column);
    besselBtn->setObjectName(QStringLiteral("encAlignBessel"));
    b2Btn->setObjectName(QStringLiteral("encAlignB2"));
    b4Btn->setObjectName(QStringLiteral("encAlignB4"));
    bp4Btn->setObjectName(QStringLiteral("encAlignBP4"));
    bp6Btn->setObjectName(QStringLiteral("encAlignBP6"));
    for (QPushButton *b : {besselBtn, b2Btn, b4Btn, bp4Btn, bp6Btn})
        v->addWidget(b);
    // The two sealed alignments, Bessel and Butterworth, are the ones showing at the start; the
    // vented and bandpass buttons are hidden to match.
    b4Btn->hide();
    bp4Btn->hide();
    bp6Btn->hide();
    v->addStretch();

    // The initial values above are already set, so connecting here triggers no handler. Slots that
    // take no argument can still be connected to signals that carry one, since Qt drops the
    // surplus argument.
    connect(driverCombo, &QComboBox::currentIndexChanged, this, &EnclosureWidget::onDriverChanged);
    connect(resetBtn, &QPushButton::clicked, this, &EnclosureWidget::onResetToDriver);
    connect(viewParamsBtn, &QPushButton::clicked, this, &EnclosureWidget::onViewDriverParams);
    connect(driverCount, &QSpinBox::valueChanged, this, &EnclosureWidget::onParamChanged);
    // idClicked reports user clicks and not setChecked, so fillDriverFields and clearFields can
    // select a radio without starting a recalculation.
    connect(wiringGroup, &QButtonGroup::idClicked, this, &EnclosureWidget::onParamChanged);
    // Mounting and filter slope go through slots of their own because a neighbouring control has
    // to follow them; both slots then end in onParamChanged like the plain inputs.
    connect(mountingCombo, &QComboBox::currentIndexChanged, this,
            &EnclosureWidget::onMountingChanged);
    connect(addedMass, &QDoubleSpinBox::valueChanged, this, &EnclosureWidget::onParamChanged);
    connect(hpfCombo, &QComboBox::currentIndexChanged, this, &EnclosureWidget::onHpfChanged);
    connect(hpfFreq, &QDoubleSpinBox::valueChanged, this, &EnclosureWidget::onParamChanged);
    connect(besselBtn, &QPushButton::clicked, this, &EnclosureWidget::onAlignBessel);
    connect(b2Btn, &QPushButton::clicked, this, &EnclosureWidget::onAlignB2);
    connect(b4Btn, &QPushButton::clicked, this, &EnclosureWidget::onAlignB4);
    connect(bp4Btn, &QPushButton::clicked, this, &EnclosureWidget::onAlignBP4Flat);
    connect(bp6Btn, &QPushButton::clicked, this, &EnclosureWidget::onAlignBP6Flat);
    return column;
}

// Form 1 holds fs, Vas, Qts, Qes; form 2 Qms, Re, mms, BL, Sd.
QWidget *EnclosureWidget::buildTsForm(int which)
{
    // One line of the form. The numeric members follow the argument order of mkParamSpin, so a row
    // can be passed on directly.
    struct Row
    {
        const char *caption;
        const char *name;
        double min, max;
        int decimals;
        double step;
        const char *suffix;
        // Address of the member pointer that receives the new spin box, which lets one loop fill
        // nine different members.
        NoScrollSpinBox **box;
    };
    // Any value of which other than 1 selects the second form. The minimums are above zero, so a
    // missing value stored as 0 cannot be shown as 0: fs would appear as 1 Hz and Vas as 0.01 L.
    // take() in the fields code relies on knowing this.
    const QList<Row> rows =
        which == 1 ? QList<Row>{{"f\u209b:", "encFs", 1, 2000, 2, 0.1, " Hz", &fsBox},
                                {"Vas:", "encVas", 0.01, 99999, 2, 0.1, " L", &vasBox},
                                {"Qts:", "encQts", 0.01, 50, 3, 0.01, "", &qtsBox},
                                {"Qes:", "encQes", 0.01, 50, 3, 0.01, "", &qesBox}}
                   : QList<Row>{{"Qms:", "encQms", 0.01, 500, 3, 0.1, "", &qmsBox},
                                {"R\u2091:", "encRe", 0.01, 100, 2, 0.1, " \u03a9", &reBox},
                                {"mms:", "encMms", 0.01, 999, 2, 0.1, " g", &mmsBox},
                                {"BL:", "encBL", 0.01, 200, 2, 0.1, " Tm", &blBox},
                                {"S\u1d48:", "encSd", 0.1, 9999, 1, 1, " cm\u00b2", &sdBox}};

    auto *form = new QWidget;
    auto *layout = new QFormLayout(form);
    layout->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    for (const Row &r : rows) {
        NoScrollSpinBox *box =
            mkParamSpin(r.min, r.max, r.decimals, r.step, QString::fromUtf8(r.suffix), form);
        box->setObjectName(QString::fromLatin1(r.name));
        // The filter sits on the inner line edit because that child, not the spin box, receives
        // mouse events in the text area. Every Qt spin box owns such an editor, so the lookup
        // finds one.
        box->findChild<QLineEdit *>()->installEventFilter(this);
        // These boxes are also set with their signals active while a model is loaded; the
        // loadingFields flag is what stops onParamChanged from acting then.
        connect(box, &QDoubleSpinBox::valueChanged, this, &EnclosureWidget::onParamChanged);
        layout->addRow(mkFormLabel(QString::fromUtf8(r.caption), form), box);
        *r.box = box;
        // Collected so that clearFields can reset the nine boxes in one loop.
        tsBoxes.append(box);
    }
    return form;
}

// Changing the mounting leaves the number itself alone, so a count of 2 goes from two drivers to
// two pairs. Loading a model blocks the combo's signal, so fillDriverFields sets the caption and
// hint itself; keep the two in step.
void EnclosureWidget::onMountingChanged(int index)
{
    countCaption->setText(index == 1 ? QStringLiteral("# Pairs:") : QStringLiteral("# Drivers:"));
    pairHint->setVisible(index == 1);
    onParamChanged();
}

// Runs for user changes. loadModelIntoFields and clearFields block the combo's signal and set the
// enabled state of the corner box on their own.
void EnclosureWidget::onHpfChanged(int index)
{
    hpfFreq->setEnabled(index > 0);
    onParamChanged();
}
