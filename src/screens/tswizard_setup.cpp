/*
 * Lays out the opening wizard pages: the introduction, the piston diameter, the DC resistance and
 * the test circuit. Nothing is calculated here; the input pages register their boxes as wizard
 * fields, and the results page fetches the values by field name. Widgets are created, limited and
 * wired up once, in the constructors. The one live link joins the voltage format radios to a
 * hidden spin box that stands in for them as a field.
 */
#include "screens/tswizardpages.h"

#include "screens/wizardillustrations.h"
#include "widgets/numericinputs.h"
#include "widgets/storedenvironment.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tswizard {

// Derives from QWizardPage directly: with no fields, there are no readings for the default
// clean-up to reset.
IntroPage::IntroPage(QWidget *parent)
    : QWizardPage(parent)
{
    setTitle(QStringLiteral("Qarvel – Thiele/Small Measurement Wizard"));
    setSubTitle(QStringLiteral("Delta-mass method  |  Series-resistor technique"));

    auto *layout = new QVBoxLayout(scrollBody(this));
    layout->setSpacing(10);
    layout->addWidget(makeInstructionLabel(
        QStringLiteral(
            "<b>Method overview</b><br>Impedance is measured with a <b>series resistor</b> "
            "between the amplifier and the driver, dialling in <em>one frequency at a time</em> "
            "by hand. You will need an adjustable sine source — a frequency generator, or a "
            "tone-generator app on a phone feeding a small amplifier — a <b>true-RMS "
            "multimeter</b>, a series resistor, and some plasticine or Blu-Tack for the "
            "added-mass step.<br>At each step the wizard calculates the exact meter reading to "
            "hunt for — you only change the frequency until the meter shows it."),
        this));
    layout->addWidget(makeInstructionLabel(
        QStringLiteral("<b>&#9888;  Break-in the driver first</b><br>Drive near <em>80 % of "
                       "expected fₛ</em> with a sine wave. Slowly increase until the suspension "
                       "reaches maximum displacement. Run for <b>~10 minutes</b>, then allow to "
                       "cool to ambient temperature."),
        this));
    layout->addWidget(makeInstructionLabel(
        QStringLiteral("<b>Mounting</b><br>Hold the driver <b>firmly in free air, "
                       "vertically</b>. Do not seal pole vents, do not rest it on a surface, and "
                       "keep it away from walls."),
        this));
    layout->addStretch();
}

PistonPage::PistonPage(QWidget *parent)
    : KeepingPage(parent)
{
    setTitle(QStringLiteral("Step 1 – Piston Diameter  (Dd)"));
    setSubTitle(
        QStringLiteral("One measurement with a ruler — easiest done before anything is wired up."));

    auto *diagram = new PistonDiagram(this);
    // The width follows the page, while the fixed vertical policy holds the height at the
    // diagram's size hint, bounded to 150–190 pixels.
    diagram->setMinimumSize(320, 150);
    diagram->setMaximumHeight(190);
    diagram->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    // Accepts 10 to 800 mm with one decimal, in 0.5 mm steps. No default is set, so the box starts
    // at 10 and the field never reads as zero.
    auto *ddSpin = makeSpin(10, 800, 1, 0.5, QStringLiteral(" mm"), this);
    ddSpin->setObjectName(QStringLiteral("Dd_mm"));
    // Property and change signal are spelled out because QWizard has no built-in entry for double
    // spin boxes. The name must match the one ResultsPage::recordFromFields() passes to field().
    registerField(QStringLiteral("Dd_mm"), ddSpin, "value", SIGNAL(valueChanged(double)));

    auto *form = makeForm(6);
    form->addRow(makeFormLabel(QStringLiteral("Dd  – piston diameter:"), this), ddSpin);

    auto *layout = new QVBoxLayout(scrollBody(this));
    layout->setSpacing(10);
    layout->addWidget(diagram);
    layout->addWidget(makeInstructionLabel(
        QStringLiteral("Measure straight across the cone, from the <b>middle of the surround on "
                       "one side to the middle of the surround on the other</b> — half of the "
                       "surround moves with the cone, so it counts. This sets the piston area "
                       "Sd, which Vas and the SPL figures all scale from, so measure carefully."),
        this));
    layout->addLayout(form);
    layout->addStretch();
}

DCResistancePage::DCResistancePage(QWidget *parent)
    : KeepingPage(parent)
{
    setTitle(QStringLiteral("Step 2 – Voice Coil DC Resistance  (Rₑ)"));
    setSubTitle(QStringLiteral(
        "A plain DC measurement with an ohmmeter — no signal source is involved yet."));

    // The lower limit of 0.1 keeps the field above zero; three decimals resolve one milliohm.
    auto *reSpin = makeSpin(0.1, 200, 3, 0.01, QStringLiteral(" Ω"), this);
    reSpin->setObjectName(QStringLiteral("Re"));
    registerField(QStringLiteral("Re"), reSpin, "value", SIGNAL(valueChanged(double)));

    auto *form = makeForm(6);
    form->addRow(makeFormLabel(QStringLiteral("Rₑ  (DC resistance):"), this), reSpin);

    auto *layout = new QVBoxLayout(scrollBody(this));
    layout->setSpacing(10);
    // The temperature figure follows from the coefficient: 5 °C below 25 °C at 0.39 % per degree
    // is about 1.95 % less, hence 0.98×. Change both numbers together.
    layout->addWidget(makeInstructionLabel(
        QStringLiteral(
            "Use a <b>low resistance range (0–20 Ω)</b>, accuracy better than ±0.1 Ω.<br><b>Lead "
            "correction:</b> a 2-wire meter also reads its own leads. Short the probes together, "
            "note the reading (often 0.2–0.5 Ω), and subtract it from your measurement — or "
            "press the meter's REL / zero button while the probes are shorted, if it has "
            "one.<br><b>Temperature:</b> copper's resistance rises 0.39 % per °C, so a coil at "
            "20 °C reads about 0.98× its 25 °C value: measure Rₑ at the temperature the coil has "
            "during the sweeps, after the break-in has cooled off."),
        this));
    // The divisor holds for two equal coils. With 3.6 Ω each, series gives 7.2 Ω and parallel 1.8
    // Ω, which is 7.2 ÷ 4.
    layout->addWidget(makeInstructionLabel(
        QStringLiteral("<b>Dual voice coil?</b> Measure the two coils wired <b>in series</b>, and "
                       "if that is how the driver will be used, keep exactly that wiring for the "
                       "whole test. If it will be wired in <b>parallel</b>, the parallel Rₑ is "
                       "the series reading <b>÷ 4</b> — enter the Rₑ that matches the wiring you "
                       "actually test with."),
        this));
    layout->addLayout(form);
    layout->addStretch();
}

namespace {

// These texts are narrow UTF-8 strings with HTML markup, so they have to pass through
// QString::fromUtf8(); a Latin-1 conversion would garble Ω and the subscripts. The advice in
// numbers: with 1 V applied, a 1 Ω load behind 100 Ω reads about 9.9 mV, and behind 25 Ω about 38
// mV. Each of the four parallel resistors then carries a quarter of the current.
const char *const kSetupCircuitText =
    "<b>Series resistor (Rₛ)</b><br>Place a resistor in series between the amplifier and the "
    "driver — <b>50 or 100 Ω</b> is a good choice for a typical 4–8 Ω driver: the readings then "
    "swing clearly around the resonance. The wizard works the target voltages for f₁, f₂ and f₃ "
    "out from this divider exactly, the driver's phase at those points included, so they hold "
    "for any Rₛ; it only has to be the value you type below (measure it with the ohmmeter)."
    "<br><b>Very low impedance "
    "driver?</b> With a 1 Ω-wired subwoofer the readings sink to the bottom of the meter's "
    "range. <b>Four 100 Ω resistors in parallel (25 Ω)</b> lifts the readings and shares the "
    "heat — most meters are at their most accurate with the reading sitting in the <b>200 mV "
    "range</b>.";

// Defines what the vmeas field means: the voltage over resistor and driver together, as the form
// label repeats. Keep the two wordings in step. Ampersands are written as entities because the
// text is markup.
const char *const kSetupSignalText =
    "<b>Signal source &amp; applied voltage V</b><br>Any clean adjustable sine source works: a "
    "frequency generator, or a tone-generator app on a phone feeding a small amplifier. Set it "
    "to a fixed output level and measure it <b>at the source's output terminals, across Rₛ and "
    "the driver together</b>, as the left meter in the drawing shows: that reading is the "
    "applied voltage <b>V</b> below (about 1 V rms suits a mid-woofer). Every later reading is "
    "taken <b>across the driver's terminals</b>, the right meter. <b>Do not adjust the level "
    "again until every step is complete.</b>";

const char *const kSetupMeterText =
    "<b>Meter:</b> a <b>true-RMS</b> meter is the minimum requirement here. At these millivolt "
    "levels a good true-RMS multimeter is often <em>more</em> accurate than reading "
    "peak-to-peak on an oscilloscope.";

} // namespace

MeasurementSetupPage::MeasurementSetupPage(QWidget *parent)
    : KeepingPage(parent)
{
    setTitle(QStringLiteral("Step 3 – Measurement Setup"));
    setSubTitle(QStringLiteral(
        "Set your test voltage and circuit — do not change these after measurements begin."));

    auto *diagram = new SetupDiagram(this);
    diagram->setMinimumSize(320, 120);
    diagram->setMaximumHeight(150);

    // The stored defaults pass the ranges of the settings dialog first (outside input).
    const MeasurementDefaults defaults = storedenv::readMeasurementDefaults();
    // The limits of 1 to 1000 Ω keep the resistor above zero.
    auto *rsSpin = makeSpin(1, 1000, 1, 1, QStringLiteral(" Ω"), this);
    rsSpin->setObjectName(QStringLiteral("rs"));
    rsSpin->setValue(defaults.seriesResistor);
    auto *vSpin = makeSpin(0.01, 50, 3, 0.1, QStringLiteral(" V"), this);
    vSpin->setObjectName(QStringLiteral("vmeas"));
    vSpin->setValue(defaults.voltage);

    auto *rmsRadio = new QRadioButton(
        QStringLiteral("RMS voltage  (e.g. true-RMS multimeter, RMS-capable oscilloscope)"), this);
    rmsRadio->setObjectName(QStringLiteral("rmsRadio"));
    // Has to agree with the hidden box, which starts at 0: the connections are made later and
    // react only to changes.
    rmsRadio->setChecked(true);
    auto *ppRadio =
        new QRadioButton(QStringLiteral("Peak-to-peak  (e.g. oscilloscope in Vpp mode)"), this);
    ppRadio->setObjectName(QStringLiteral("ppRadio"));
    // The group makes the two radios exclusive, so checking one unchecks the other, and the
    // handlers below depend on that. The ids equal the voltageMode values.
    auto *formatGroup = new QButtonGroup(this);
    formatGroup->setExclusive(true);
    formatGroup->addButton(rmsRadio, 0);
    formatGroup->addButton(ppRadio, 1);

    // The radios are not a field themselves: a hidden box carries the format between pages.
    auto *modeBox = new QSpinBox(this);
    modeBox->setObjectName(QStringLiteral("voltageMode"));
    modeBox->setRange(0, 1);
    // Hidden explicitly, so that showing the page does not reveal it; a hidden widget takes up no
    // room in the layout it joins later.
    modeBox->hide();

    registerField(QStringLiteral("rs"), rsSpin, "value", SIGNAL(valueChanged(double)));
    registerField(QStringLiteral("vmeas"), vSpin, "value", SIGNAL(valueChanged(double)));
    registerField(QStringLiteral("voltageMode"), modeBox, "value", SIGNAL(valueChanged(int)));

    // Listening to one radio is enough, because picking RMS unchecks this one and sends
    // toggled(false), which gives 0. Together with the reverse connection below this does not
    // loop: a click on peak-to-peak sets the box to 1, its valueChanged checks a radio that is
    // already checked, and no further signal follows. Writing 0 to the box checks RMS, which
    // unchecks peak-to-peak and sets the box to the 0 it already holds.
    connect(ppRadio, &QRadioButton::toggled, modeBox,
            [modeBox](bool checked) { modeBox->setValue(checked ? 1 : 0); });
    // Going back resets the fields of the page left behind; the radios must then show the format
    // the calculations use.
    connect(modeBox, &QSpinBox::valueChanged, formatGroup,
            [rmsRadio, ppRadio](int mode) { (mode == 1 ? ppRadio : rmsRadio)->setChecked(true); });

    auto *group = new QGroupBox(QStringLiteral("Test circuit configuration"), this);
    auto *form = makeForm(8);
    form->addRow(makeFormLabel(QStringLiteral("Series resistor Rₛ:"), group), rsSpin);
    form->addRow(makeFormLabel(QStringLiteral("Applied voltage V (across Rₛ + driver):"), group),
                 vSpin);
    auto *formatBlock = new QVBoxLayout;
    formatBlock->setSpacing(4);
    auto *formatLabel =
        new QLabel(QStringLiteral("<b>Voltage format used on your instrument:</b>"), group);
    formatLabel->setTextFormat(Qt::RichText);
    formatBlock->addWidget(formatLabel);
    formatBlock->addWidget(rmsRadio);
    formatBlock->addWidget(ppRadio);
    formatBlock->addWidget(modeBox);
    // A row made of a single layout spans both the label and the field column.
    form->addRow(formatBlock);
    // The form belongs to no widget until this call, which also moves the boxes created on the
    // page into the group.
    group->setLayout(form);

    auto *layout = new QVBoxLayout(scrollBody(this));
    layout->setSpacing(10);
    layout->addWidget(diagram);
    layout->addWidget(makeInstructionLabel(QString::fromUtf8(kSetupCircuitText), this));
    layout->addWidget(makeInstructionLabel(QString::fromUtf8(kSetupSignalText), this));
    layout->addWidget(group);
    layout->addWidget(makeInstructionLabel(QString::fromUtf8(kSetupMeterText), this));
    layout->addStretch();
}

} // namespace tswizard
