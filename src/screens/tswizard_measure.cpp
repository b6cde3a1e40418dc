/*
 * Builds three bench steps of the wizard: finding the resonance and its two side frequencies,
 * finding the minimum impedance and f₃, and measuring the resonance again with mass added. Each
 * page registers its boxes as wizard fields, and later steps read earlier readings by field name,
 * so those names are the link between pages. The first two pages turn the readings into target
 * voltages as the user types, and work them out again on entry because earlier steps may have
 * changed. Hints stay hidden until the readings they need have been typed and make sense. The
 * resonance and added-mass pages also refuse to be left while their readings contradict each
 * other.
 */
#include "screens/tswizardpages.h"

#include "driver/quickreadings.h"
#include "driver/tscalculator.h"
#include "screens/wizardillustrations.h"
#include "widgets/numericinputs.h"
#include "widgets/prompts.h"
#include "widgets/stylerole.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace tswizard {

namespace {

// f3 sits where the impedance has risen 3 dB, a factor √2, above its minimum.
constexpr double sqrt2 = 1.4142135623730951;

// Plain decimal notation, never an exponent, with a point whatever the locale: 8.48528 at 3
// decimals gives "8.485".
QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

// Returns rich text ending in a line break, so the caller appends its explanation directly. The
// four decimals match those of the voltage boxes on these pages.
QString targetVoltageLine(const QString &heading, double volts, const QString &unit)
{
    // The voltage to look for stands out by size and weight; its colour is the hint's own.
    return QStringLiteral("&#128269; <b>%1</b>  <span style='font-size:12pt;font-weight:bold;'>%2 "
                          "%3</span><br>")
        .arg(heading, fixed(volts, 4), unit);
}

} // namespace

// Creates the boxes, the live figures and the target hint. The figures are left at their
// placeholder dash here; initializePage fills them once the fields of earlier pages can be read.
FreeAirPage::FreeAirPage(QWidget *parent)
    : KeepingPage(parent)
{
    setTitle(QStringLiteral("Step 4 – Find the Resonance  (fₛ, f₁, f₂)"));
    setSubTitle(QStringLiteral(
        "Change the frequency by hand — the highest voltage on the meter marks the resonance."));

    fsSpin = makeSpin(1, 2000, 2, 0.1, QStringLiteral(" Hz"), this);
    // isTyped finds a box by its object name across the whole wizard, so each object name here
    // equals the field name registered below. Renaming only one of them would make the reading
    // look untyped.
    fsSpin->setObjectName(QStringLiteral("fs"));
    vpeakSpin = makeSpin(0.001, 50, 4, 0.001, QStringLiteral(" V"), this);
    vpeakSpin->setObjectName(QStringLiteral("Vpeak"));
    f1Spin = makeSpin(1, 2000, 2, 0.1, QStringLiteral(" Hz"), this);
    f1Spin->setObjectName(QStringLiteral("f1"));
    f2Spin = makeSpin(1, 2000, 2, 0.1, QStringLiteral(" Hz"), this);
    f2Spin->setObjectName(QStringLiteral("f2"));
    // QWizard has no built-in default property for a QDoubleSpinBox, so the property and its
    // change signal are named explicitly; field() could not read the value otherwise.
    registerField(QStringLiteral("fs"), fsSpin, "value", SIGNAL(valueChanged(double)));
    registerField(QStringLiteral("Vpeak"), vpeakSpin, "value", SIGNAL(valueChanged(double)));
    registerField(QStringLiteral("f1"), f1Spin, "value", SIGNAL(valueChanged(double)));
    registerField(QStringLiteral("f2"), f2Spin, "value", SIGNAL(valueChanged(double)));

    auto *diagram = new ImpedanceDiagram(this);
    diagram->setMinimumSize(250, 155);
    diagram->setMaximumHeight(180);

    auto *live = new QGroupBox(QStringLiteral("Live calculation"), this);
    live->setProperty("role", QStringLiteral("card"));
    zLabel = makeResultLbl(live);
    zLabel->setObjectName(QStringLiteral("liveZLabel"));
    verifyLabel = makeResultLbl(live);
    verifyLabel->setObjectName(QStringLiteral("liveVerifyLabel"));
    auto *liveForm = makeForm(6);
    liveForm->addRow(makeFormLabel(QStringLiteral("Z₁ = Z₂ = √(Rₑ·Zmax):"), live), zLabel);
    liveForm->addRow(makeFormLabel(QStringLiteral("√(f₁·f₂) verify:"), live), verifyLabel);
    live->setLayout(liveForm);

    // Starts hidden; updateLiveCalc shows it once there is a target voltage to give.
    targetHint = makeHintLbl(this);
    targetHint->setObjectName(QStringLiteral("targetHint"));

    // makeSpin connected its own typed marker to this signal first, and Qt runs slots in
    // connection order, so a box already counts as typed when updateLiveCalc looks at it.
    for (NoScrollSpinBox *spin : {fsSpin, vpeakSpin, f1Spin, f2Spin})
        connect(spin, &QDoubleSpinBox::valueChanged, this, &FreeAirPage::updateLiveCalc);

    auto *form = makeForm(6);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(makeFormLabel(QStringLiteral("fₛ  – resonance:"), this), fsSpin);
    form->addRow(makeFormLabel(QStringLiteral("V at peak (driver voltage at fₛ):"), this),
                 vpeakSpin);
    form->addRow(live);
    form->addRow(makeFormLabel(QStringLiteral("f₁  – lower side:"), this), f1Spin);
    form->addRow(makeFormLabel(QStringLiteral("f₂  – upper side:"), this), f2Spin);

    auto *row = new QHBoxLayout;
    row->setSpacing(14);
    row->addWidget(diagram, 3);
    row->addLayout(form, 2);

    // scrollBody has already given the page its own layout, so the content goes on the body it
    // returns. A widget can hold only one layout.
    auto *layout = new QVBoxLayout(scrollBody(this));
    layout->setSpacing(6);
    layout->addWidget(makeInstructionLabel(
        QStringLiteral(
            "Keep the voltage exactly as set in Step 3. Start well <b>below</b> the expected "
            "resonance and <b>raise the frequency slowly</b> while watching the meter: the reading "
            "climbs, peaks, then falls again. The frequency where the voltage is <b>highest</b> "
            "is the resonance <b>fₛ</b> — that is where Zmax sits. Enter that frequency and the "
            "highest voltage, and the target voltage for finding f₁ and f₂ will be calculated "
            "below."),
        this));
    layout->addLayout(row);
    layout->addWidget(targetHint);
    // The scroll area stretches the body to the window's height; the stretch takes the spare room
    // so the rows stay together at the top.
    layout->addStretch();
}

// Rₑ, V and Rₛ come from earlier pages and may have changed since this page was last shown.
void FreeAirPage::initializePage()
{
    updateLiveCalc();
}

// Works out two independent results: the impedances with the target voltage for f₁ and f₂, and the
// check of fₛ against those two frequencies. Either can be shown while the other still lacks
// readings. The voltage mode only selects the unit text; no value is converted.
void FreeAirPage::updateLiveCalc()
{
    const double re = field(QStringLiteral("Re")).toDouble();
    const double v = field(QStringLiteral("vmeas")).toDouble();
    const double rs = field(QStringLiteral("rs")).toDouble();
    const QString unit = voltageUnit(field(QStringLiteral("voltageMode")).toInt());
    const double fs = fsSpin->value();
    const double vpeak = vpeakSpin->value();
    const double f1 = f1Spin->value();
    const double f2 = f2Spin->value();

    // Nothing is worked out from a box still at its starting minimum.
    const auto typed = [this](const char *name) { return isTyped(this, QLatin1String(name)); };
    // Being typed is tested apart from being positive, because makeSpin starts each box at its
    // minimum: an untouched Vpeak already reads 0.001 and would pass the numeric tests.
    const bool dividerTyped = typed("Re") && typed("vmeas") && typed("rs") && typed("Vpeak");
    // The driver and Rₛ form a voltage divider, so V − Vpeak is the voltage across Rₛ. It has to
    // be above zero or no finite, positive impedance follows.
    if (dividerTyped && re > 0 && vpeak > 0 && v - vpeak > 0 && rs > 0) {
        const double zmax = quickreadings::impedanceFromDivider(vpeak, v, rs);
        const double z12 = TSCalculator::z12(re, zmax);
        zLabel->setText(QStringLiteral("Zmax = <b>%1 Ω</b>  →  Z₁=Z₂ = <b>%2 Ω</b>")
                            .arg(fixed(zmax, 2), fixed(z12, 3)));
        // The arg() call belongs to the second text only; the first comes back from
        // targetVoltageLine with its placeholders already filled.
        targetHint->setText(
            targetVoltageLine(QStringLiteral("Target voltage for f₁ and f₂:"),
                              TSCalculator::sideFrequencyTarget(v, rs, re, zmax), unit) +
            QStringLiteral("Tune <b>down</b> from fₛ until the meter reads exactly this — that "
                           "frequency is f₁. Then tune <b>up</b>, back through fₛ, until the same "
                           "reading appears on the other side — that is f₂.<br>There the driver "
                           "is %1 Ω at a phase of ±%2° (inductive below fₛ, capacitive above), "
                           "so it reads more than a %1 Ω resistor would: the target is what it "
                           "shows through Rₛ.")
                .arg(fixed(z12, 3), fixed(TSCalculator::sideFrequencyPhaseDeg(re, zmax), 1)));
        targetHint->show();
    } else {
        // Clears figures from an earlier calculation, so that a reading changed to an impossible
        // value does not leave an old target voltage on screen.
        zLabel->setText(QStringLiteral("–"));
        targetHint->hide();
    }

    // The status is cleared along with the text, otherwise the dash would keep the colouring of
    // the last verdict.
    if (!(typed("f1") && typed("f2") && f1 > 0 && f2 > 0)) {
        stylerole::setStatus(verifyLabel, "");
        verifyLabel->setText(QStringLiteral("–"));
        return;
    }
    // By the row's label this is √(f₁·f₂): 20 Hz and 45 Hz give 30 Hz, which should agree with the
    // fₛ found at the peak.
    const double r = TSCalculator::resonanceFromBand(f1, f2);
    if (!(typed("fs") && fs > 0)) {
        // Nothing to compare with yet: the figure without a verdict.
        stylerole::setStatus(verifyLabel, "");
        verifyLabel->setText(QStringLiteral("%1 Hz").arg(fixed(r, 2)));
        return;
    }
    const double d = TSCalculator::resonanceDeviationPct(r, fs);
    // Only a deviation strictly inside ±5 % counts as ok; exactly 5 % already warns. The warning
    // does not block the step, as validatePage does not test this figure.
    stylerole::setStatus(verifyLabel, std::abs(d) < 5 ? "ok" : "warn");
    // A negative number brings its own minus sign, so only the plus has to be added.
    verifyLabel->setText(
        QStringLiteral("%1 Hz  (%2%3 %)")
            .arg(fixed(r, 2), d >= 0 ? QStringLiteral("+") : QString(), fixed(d, 1)));
}

// Reads the boxes afresh instead of relying on the live figures, and lets the wizard move on only
// when no check has left a message.
bool FreeAirPage::validatePage()
{
    const double re = field(QStringLiteral("Re")).toDouble();
    const double v = field(QStringLiteral("vmeas")).toDouble();
    const double rs = field(QStringLiteral("rs")).toDouble();
    const double fs = fsSpin->value();
    const double vpeak = vpeakSpin->value();
    const double f1 = f1Spin->value();
    const double f2 = f2Spin->value();

    // The checks form one chain, so the first that fails decides the message and the later ones
    // can rely on it having passed.
    QString message;
    // Has to come first: it keeps the division in the next check away from zero and from a
    // negative difference.
    if (vpeak <= 0 || v - vpeak <= 0) {
        message =
            QStringLiteral("V at peak must be greater than 0 and less than the applied voltage V.");
    } else if (const double zmax = vpeak * rs / (v - vpeak); re >= zmax) {
        // Zmax is Rₛ · Vpeak / (V − Vpeak). With V = 1, Vpeak = 0.5 and Rₛ = 100 it is 100 · 0.5 /
        // 0.5 = 100 Ω, so an Rₑ of 6 Ω passes. An Rₑ equal to Zmax is refused too.
        message = QStringLiteral("Calculated Zmax (") + fixed(zmax, 2) +
                  QStringLiteral(" Ω) must be greater than Rₑ (") + fixed(re, 3) +
                  QStringLiteral(" Ω).\nCheck your peak voltage entry.");
    } else if (f1 <= 0 || f2 <= 0 || f1 >= f2) {
        // Equal frequencies are refused as well, which also catches both boxes left at their
        // starting value of 1.
        message = QStringLiteral("f₁ must be less than f₂, both > 0.");
    } else if (fs <= f1 || fs >= f2) {
        // The order of f₁ and f₂ is settled by now, so the interval is real. Its ends do not
        // count: with 20 and 45 Hz, an fₛ of 20 is refused.
        message = QStringLiteral("fₛ must lie between f₁ and f₂.");
    }
    if (message.isEmpty())
        return true;
    prompts::warning(this, QStringLiteral("Input error"), message);
    return false;
}

// Asks for the lowest voltage first, because the target for f₃ is derived from it; the hints
// therefore sit between the two boxes, in the order of the work.
PhysicalPage::PhysicalPage(QWidget *parent)
    : KeepingPage(parent)
{
    setTitle(QStringLiteral("Step 5 – Minimum Impedance & f₃"));
    setSubTitle(QStringLiteral(
        "Climb above the resonance to find the lowest voltage — f₃ follows from it."));

    // Despite its name the "Zmin" field carries the lowest voltage read, not an impedance. Code
    // that reads the field must first convert it through the divider, as updateVoltageHints does.
    vzSpin = makeSpin(0.0001, 50, 4, 0.001, QStringLiteral(" V rms"), this);
    vzSpin->setObjectName(QStringLiteral("Zmin"));
    // No member is kept for this box: nothing on the page is calculated from f₃, and its value is
    // reached through the registered field.
    auto *f3Spin = makeSpin(0, 100000, 1, 1, QStringLiteral(" Hz"), this);
    f3Spin->setObjectName(QStringLiteral("f3"));
    registerField(QStringLiteral("Zmin"), vzSpin, "value", SIGNAL(valueChanged(double)));
    registerField(QStringLiteral("f3"), f3Spin, "value", SIGNAL(valueChanged(double)));

    zminHint = makeHintLbl(this);
    zminHint->setObjectName(QStringLiteral("zminHint"));
    f3Hint = makeHintLbl(this);
    f3Hint->setObjectName(QStringLiteral("f3Hint"));

    // Only this box can change the hints while the page is open. The applied voltage, Rₛ and the
    // voltage mode belong to other pages and are picked up by initializePage.
    connect(vzSpin, &QDoubleSpinBox::valueChanged, this, &PhysicalPage::updateVoltageHints);

    auto *vzForm = makeForm(6);
    vzForm->addRow(makeFormLabel(QStringLiteral("V at Zmin – lowest voltage above fₛ:"), this),
                   vzSpin);
    auto *f3Form = makeForm(6);
    f3Form->addRow(makeFormLabel(QStringLiteral("f₃  – freq. at Zmin + 3 dB:"), this), f3Spin);

    auto *layout = new QVBoxLayout(scrollBody(this));
    layout->setSpacing(8);
    layout->addWidget(makeInstructionLabel(
        QStringLiteral(
            "We need the <b>minimum impedance</b> before f₃ can be worked out — and for that, the "
            "<b>absolute lowest voltage</b>. From above the resonance peak, <b>climb slowly "
            "upward</b> in frequency: the reading keeps falling, flattens out, and eventually "
            "starts rising again. The minimum sits <em>much higher up</em> than you might "
            "expect, so take it slowly. <b>Ignore the frequency where it happens</b> — enter "
            "only the lowest voltage you saw:"),
        this));
    layout->addLayout(vzForm);
    layout->addWidget(zminHint);
    layout->addWidget(f3Hint);
    layout->addLayout(f3Form);
    layout->addStretch();
}

// Refreshes the unit suffix as well as the hints, since the voltage mode may have been switched on
// the way back here.
void PhysicalPage::initializePage()
{
    updateVoltageHints();
}

// Derives the minimum impedance from the lowest voltage, then the voltage at which the meter will
// stand at f₃. Both hints appear and disappear together, as the second depends on the first.
void PhysicalPage::updateVoltageHints()
{
    const double vz = vzSpin->value();
    const double v = field(QStringLiteral("vmeas")).toDouble();
    const double rs = field(QStringLiteral("rs")).toDouble();
    const QString unit = voltageUnit(field(QStringLiteral("voltageMode")).toInt());
    // This runs on every typed digit. Setting a suffix rewrites the box's text from its value
    // with all decimals ("0.1" becomes "0.1000") and leaves the cursor where it was, so the next
    // digits would land after the last decimal and be refused: touch it only for a new unit.
    const QString suffix = QLatin1Char(' ') + unit;
    if (vzSpin->suffix() != suffix)
        vzSpin->setSuffix(suffix);

    // V and Rₛ are looked up on their own pages: isTyped searches the whole wizard, not just this
    // page.
    const bool typed = isTyped(this, QStringLiteral("Zmin")) &&
                       isTyped(this, QStringLiteral("vmeas")) &&
                       isTyped(this, QStringLiteral("rs"));
    // The reading must lie strictly between 0 and V. At V or above, nothing would be left across
    // Rₛ and the divider would give no usable impedance.
    if (!(typed && vz > 0 && v - vz > 0 && v > 0 && rs > 0)) {
        zminHint->hide();
        f3Hint->hide();
        return;
    }
    const double zmin = quickreadings::impedanceFromDivider(vz, v, rs);
    // Needed for the explanation only: a Zmin of 6 Ω gives 8.485 Ω. f3Target below is given Zmin
    // itself, not this product.
    const double zf3 = sqrt2 * zmin;
    zminHint->setText(
        QStringLiteral("Zmin = Rₛ · Vmin / (V − Vmin) = <b>%1 Ω</b>  (Vmin: the lowest reading "
                       "across the driver; V: the applied voltage of Step 3)")
            .arg(fixed(zmin, 3)));
    f3Hint->setText(
        targetVoltageLine(QStringLiteral("Target voltage for f₃ (3 dB above Zmin):"),
                          TSCalculator::f3Target(v, rs, zmin), unit) +
        QStringLiteral("Z(f₃) = √2 × %1 = %2 Ω at 45°, where the coil's reactance has grown to "
                       "Zmin.  Keep climbing until the reading has risen back <em>above</em> this "
                       "value, then come back <b>down</b> — the frequency where the meter reads "
                       "it is f₃.")
            .arg(fixed(zmin, 3), fixed(zf3, 3)));
    zminHint->show();
    f3Hint->show();
}

// The two boxes need no members or live figures; their values are read back by field name, as
// validatePage does.
AddedMassPage::AddedMassPage(QWidget *parent)
    : KeepingPage(parent)
{
    setTitle(QStringLiteral("Step 6 – Added Mass  (Δm)"));
    setSubTitle(QStringLiteral("Stick a known mass to the cone and find the new, lower resonance "
                               "— mass accuracy is everything."));

    auto *dmSpin = makeSpin(0.1, 500, 2, 0.5, QStringLiteral(" g"), this);
    dmSpin->setObjectName(QStringLiteral("deltaM_g"));
    auto *foSpin = makeSpin(1, 2000, 2, 0.1, QStringLiteral(" Hz"), this);
    foSpin->setObjectName(QStringLiteral("fo"));
    registerField(QStringLiteral("deltaM_g"), dmSpin, "value", SIGNAL(valueChanged(double)));
    registerField(QStringLiteral("fo"), foSpin, "value", SIGNAL(valueChanged(double)));

    // Rows are spaced a little wider than on the two previous pages, as only two boxes share the
    // page with the long instruction.
    auto *form = makeForm(8);
    form->addRow(makeFormLabel(QStringLiteral("Δm  – added mass:"), this), dmSpin);
    form->addRow(makeFormLabel(QStringLiteral("f₀  – shifted resonance:"), this), foSpin);

    auto *layout = new QVBoxLayout(scrollBody(this));
    layout->setSpacing(10);
    layout->addWidget(makeInstructionLabel(
        QStringLiteral(
            "Stick plasticine / Blu-Tack to the <b>centre of the cone / dust cap</b> — never the "
            "surround. No magnets — they disturb the motor. The mass must be fully stuck down; "
            "nothing may flap or vibrate.<br>• <b>How much?</b> About <b>70 % of the expected "
            "mms</b> (½ to 1×): the resonance — found again as the highest meter reading, at the "
            "<b>same applied voltage as Step 3</b> — then lands <b>20–30 % below fₛ</b> (a 30 Hz "
            "driver pulled down to 21–24 Hz). A smaller shift makes mms sensitive to every "
            "misread hertz; much more mass sags the cone on its suspension.<br>• "
            "<b>Weigh the piece afterwards</b>, including every scrap of Blu-Tack that went onto "
            "the cone. The weight error goes straight into mms, Vas and BL — a digital kitchen "
            "scale is often <em>not</em> good enough; a 0.1 g pocket or jeweller's scale is worth "
            "borrowing.<br>Enter the exact added mass and the new, lower resonance f₀."),
        this));
    layout->addLayout(form);
    layout->addStretch();
}

// Compares this page's f₀ with the fₛ entered on the resonance page, so going back to change fₛ
// also changes what is accepted here.
bool AddedMassPage::validatePage()
{
    // The comparison is strict: with fₛ at 30 Hz, 24 passes while 30 is refused, because added
    // mass that shifts nothing carries no information. The size of the shift is not judged; the
    // 20–30 % in the instruction is advice only.
    if (field(QStringLiteral("fo")).toDouble() < field(QStringLiteral("fs")).toDouble())
        return true;
    prompts::warning(
        this, QStringLiteral("Input error"),
        QStringLiteral("f₀ must be lower than fₛ — the added mass shifts resonance downward."));
    return false;
}

} // namespace tswizard
