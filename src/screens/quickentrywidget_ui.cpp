/*
 * Lays out the quick measurement page as one scrolling column of group boxes and creates its
 * inputs, hints, buttons and status label. buildUi() calls one builder per group in page order;
 * each builder returns a group without a parent, which the page layout then takes over, and leaves
 * the inputs in members for the rest of the class. Reading fields treat zero as "not entered",
 * while the series resistor and the applied voltage have a minimum above zero and start from the
 * stored measurement defaults. No signals are connected here, so connections to these widgets can
 * only be made once buildUi() has run.
 */
#include "screens/quickentrywidget.h"

#include "widgets/numericinputs.h"
#include "widgets/storedenvironment.h"

#include "screens/quickentrywidget_parts.h"

#include <QButtonGroup>
#include <QDate>
#include <QDateEdit>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quickentry {

NoScrollSpinBox *mkSpin(double max, int decimals, double step, const QString &suffix,
                        QWidget *parent)
{
    auto *spin = new NoScrollSpinBox(parent);
    // Decimals come before the range because a QDoubleSpinBox rounds its limits and values to the
    // decimals in force at that moment.
    spin->setDecimals(decimals);
    spin->setRange(0.0, max);
    spin->setSingleStep(step);
    spin->setSuffix(suffix);
    // Qt shows this text, without the suffix, whenever the value equals the minimum. It means "not
    // entered" only while the minimum is 0; with a higher minimum the dash would hide a real
    // reading.
    spin->setSpecialValueText(QStringLiteral("—"));
    spin->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return spin;
}

QLabel *mkFormLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setProperty("role", QStringLiteral("secondary"));
    return label;
}

QLabel *mkNote(const QString &text, QWidget *parent)
{
    // The text format stays on automatic detection. The line break in the step 4 note works only
    // while that text counts as plain; a tag in it would turn the break into a space.
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setProperty("role", QStringLiteral("note"));
    return label;
}

QLabel *mkHintLbl(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setWordWrap(true);
    // Text set later is always parsed as markup, so a literal "<" in a hint must be written as an
    // entity.
    label->setTextFormat(Qt::RichText);
    label->setProperty("role", QStringLiteral("hint"));
    // A hidden label takes no height in the form, so the rows around it close up until the hint is
    // shown.
    label->hide();
    return label;
}

QRadioButton *mkChoiceRadio(const QString &text, bool large, QWidget *parent)
{
    auto *radio = new QRadioButton(text, parent);
    radio->setProperty("role", QStringLiteral("segment"));
    // As wide as its label: stretched over a whole column the fill reads as a bar, not a choice.
    radio->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // Small buttons leave the property unset, so a style rule for them has to match on the role
    // alone.
    if (large)
        radio->setProperty("size", QStringLiteral("large"));
    return radio;
}

} // namespace quickentry

using namespace quickentry;

namespace {

// Installs the layout on the group as well as returning it. A widget can hold only one layout, so
// call this once per group.
QFormLayout *mkForm(QGroupBox *group)
{
    auto *form = new QFormLayout(group);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setVerticalSpacing(8);
    return form;
}

QLineEdit *mkLineEdit(const QString &objectName, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    return edit;
}

} // namespace

void QuickEntryWidget::buildUi()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    // Lets the content follow the width of the scroll area. Without it the content would keep its
    // own size and the word-wrapped labels would not adapt to the window.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);

    auto *content = new QWidget(scroll);
    auto *page = new QVBoxLayout(content);
    page->setSpacing(10);
    page->setContentsMargins(16, 16, 16, 16);

    auto *title =
        new QLabel(QStringLiteral("Quick Measurement – Thiele/Small Parameters"), content);
    title->setProperty("role", QStringLiteral("title"));
    page->addWidget(title);

    auto *intro = new QLabel(QStringLiteral("Enter all values. Voltage hints appear as you type. "
                                            "Click <b>Calculate</b> to preview results, then "
                                            "<b>Save</b>."),
                             content);
    intro->setWordWrap(true);
    intro->setProperty("role", QStringLiteral("intro"));
    page->addWidget(intro);

    page->addWidget(buildIdentityGroup());
    page->addWidget(buildSetupGroup());
    page->addWidget(buildCoilGroup());
    // Both pointers are filled in by buildFreeAirGroups(), so that call must come before the two
    // lines that add the groups to the page.
    QGroupBox *step2 = nullptr;
    QGroupBox *step3 = nullptr;
    page->addWidget(buildFreeAirGroups(step2, step3));
    page->addWidget(step2);
    page->addWidget(step3);
    page->addWidget(buildPhysicalGroup());

    auto *notesGroup = new QGroupBox(QStringLiteral("Measurement Notes"), content);
    auto *notesLayout = new QVBoxLayout(notesGroup);
    notesEdit = new QPlainTextEdit(notesGroup);
    notesEdit->setObjectName(QStringLiteral("notesEdit"));
    // The page itself scrolls, so the notes keep a fixed height and longer text scrolls inside the
    // box.
    notesEdit->setFixedHeight(80);
    notesEdit->setPlaceholderText(
        QStringLiteral("Setup details, driver condition, temperature, equipment used…"));
    notesLayout->addWidget(notesEdit);
    page->addWidget(notesGroup);

    auto *buttons = new QHBoxLayout;
    // A doubled ampersand shows as a single one; a lone "&" would be taken as the marker for a
    // keyboard shortcut.
    calcButton = new QPushButton(QStringLiteral("  Calculate && Continue to Entry  "), content);
    calcButton->setObjectName(QStringLiteral("calculateButton"));
    calcButton->setProperty("role", QStringLiteral("primary"));
    calcButton->setProperty("size", QStringLiteral("large"));
    clearButton = new QPushButton(QStringLiteral("Clear"), content);
    clearButton->setObjectName(QStringLiteral("clearButton"));
    clearButton->setProperty("role", QStringLiteral("plain"));
    clearButton->setProperty("size", QStringLiteral("large"));
    buttons->addWidget(calcButton);
    buttons->addWidget(clearButton);
    buttons->addStretch();
    page->addLayout(buttons);

    statusLabel = new QLabel(content);
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
    statusLabel->setWordWrap(true);
    // Whatever is put in the status line appears literally, so a "<" in a message is not read as
    // markup.
    statusLabel->setTextFormat(Qt::PlainText);
    page->addWidget(statusLabel);

    // Still hidden at this point, so the status line is the last thing visible on the page until
    // there are results.
    page->addWidget(buildResultsGroup());
    // Takes up spare height in a tall window, so the groups stay together at the top instead of
    // spreading out.
    page->addStretch();
    // The scroll area takes ownership of the content here. The content's layout has to be
    // installed before this call, otherwise Qt would not show the widget.
    scroll->setWidget(content);
}

QGroupBox *QuickEntryWidget::buildIdentityGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Driver Identification"));
    auto *form = mkForm(group);
    makeEdit = mkLineEdit(QStringLiteral("makeEdit"), group);
    modelEdit = mkLineEdit(QStringLiteral("modelEdit"), group);
    dateEdit = new QDateEdit(QDate::currentDate(), group);
    dateEdit->setObjectName(QStringLiteral("dateEdit"));
    dateEdit->setCalendarPopup(true);
    // A fixed year-month-day order, whatever the system's locale uses.
    dateEdit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    measuredByEdit = mkLineEdit(QStringLiteral("measuredByEdit"), group);
    // Only a starting value that the user can overwrite. Unlike the resistor and the voltage, it
    // is not refreshed by resetSetupFromSettings().
    measuredByEdit->setText(storedenv::readMeasurementDefaults().userName);
    form->addRow(mkFormLabel(QStringLiteral("Manufacturer / Make:"), group), makeEdit);
    form->addRow(mkFormLabel(QStringLiteral("Model:"), group), modelEdit);
    form->addRow(mkFormLabel(QStringLiteral("Date measured:"), group), dateEdit);
    form->addRow(mkFormLabel(QStringLiteral("Measured by:"), group), measuredByEdit);
    return group;
}

QGroupBox *QuickEntryWidget::buildSetupGroup()
{
    auto *group = new QGroupBox(
        QStringLiteral("Measurement Setup  (set once — do not change during measurements)"));
    auto *form = mkForm(group);

    // Not made with mkSpin(), because this box and the next have no "not entered" state: their
    // minimum lies above zero and no dash is shown.
    rsSpin = new NoScrollSpinBox(group);
    rsSpin->setObjectName(QStringLiteral("rsSpin"));
    rsSpin->setDecimals(1);
    rsSpin->setRange(1.0, 1000.0);
    rsSpin->setSingleStep(1.0);
    rsSpin->setSuffix(QStringLiteral(" Ω"));
    rsSpin->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    vSpin = new NoScrollSpinBox(group);
    vSpin->setObjectName(QStringLiteral("vSpin"));
    vSpin->setDecimals(3);
    vSpin->setRange(0.01, 50.0);
    vSpin->setSingleStep(0.1);
    vSpin->setSuffix(QStringLiteral(" V"));
    vSpin->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Needs both boxes to exist with their ranges set, because setValue() clamps to the current
    // range. A QDoubleSpinBox starts out with a maximum of 99.99, so a default of 100 Ω set before
    // the range would end up as 99.99.
    resetSetupFromSettings();

    form->addRow(mkFormLabel(QStringLiteral("Series resistor Rₛ:"), group), rsSpin);
    form->addRow(mkFormLabel(QStringLiteral("Applied voltage V (across Rₛ + driver):"), group),
                 vSpin);

    auto *formatBox = new QWidget(group);
    auto *formatLayout = new QVBoxLayout(formatBox);
    formatLayout->setContentsMargins(0, 0, 0, 0);
    auto *formatTitle = new QLabel(QStringLiteral("Voltage format on your instrument:"), formatBox);
    formatTitle->setProperty("role", QStringLiteral("strong"));
    rmsRadio = mkChoiceRadio(QStringLiteral("RMS  (true-RMS meter / oscilloscope rms mode)"), true,
                             formatBox);
    rmsRadio->setObjectName(QStringLiteral("rmsRadio"));
    ppRadio =
        mkChoiceRadio(QStringLiteral("Peak-to-peak  (oscilloscope Vpp mode)"), true, formatBox);
    ppRadio->setObjectName(QStringLiteral("ppRadio"));
    voltageFormat = new QButtonGroup(this);
    voltageFormat->setExclusive(true);
    // The ids are part of the choice: 0 is RMS and 1 is peak-to-peak. Code that reads or sets the
    // format by id depends on them.
    voltageFormat->addButton(rmsRadio, 0);
    voltageFormat->addButton(ppRadio, 1);
    // A click cannot empty an exclusive group, so from here on one of the two formats stays
    // selected.
    rmsRadio->setChecked(true);
    formatLayout->addWidget(formatTitle);
    formatLayout->addWidget(rmsRadio);
    formatLayout->addWidget(ppRadio);
    form->addRow(formatBox);
    return group;
}

QGroupBox *QuickEntryWidget::buildCoilGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Voice Coil Configuration"));
    auto *row = new QHBoxLayout(group);
    row->setSpacing(6);
    svcRadio = mkChoiceRadio(QStringLiteral("SVC – Single Voice Coil"), false, group);
    svcRadio->setObjectName(QStringLiteral("svcRadio"));
    dvcRadio = mkChoiceRadio(QStringLiteral("DVC – Dual Voice Coil"), false, group);
    dvcRadio->setObjectName(QStringLiteral("dvcRadio"));
    // Coil type and wiring are two separate button groups, so picking one of them never unchecks
    // the other.
    auto *coils = new QButtonGroup(this);
    coils->addButton(svcRadio);
    coils->addButton(dvcRadio);
    svcRadio->setChecked(true);

    wiringPanel = new QWidget(group);
    wiringPanel->setObjectName(QStringLiteral("wiringPanel"));
    auto *wiring = new QHBoxLayout(wiringPanel);
    wiring->setContentsMargins(18, 0, 0, 0);
    wiring->setSpacing(8);
    // For two coils of 4 Ω each, the three choices stand for 8 Ω in series, 2 Ω in parallel and 4
    // Ω with one coil driven.
    seriesRadio = mkChoiceRadio(QStringLiteral("Series wiring  (Reff = 2·Rₑ)"), false, wiringPanel);
    seriesRadio->setObjectName(QStringLiteral("seriesRadio"));
    parallelRadio =
        mkChoiceRadio(QStringLiteral("Parallel wiring  (Reff = Rₑ/2)"), false, wiringPanel);
    parallelRadio->setObjectName(QStringLiteral("parallelRadio"));
    oneCoilRadio = mkChoiceRadio(QStringLiteral("One coil  (Reff = Rₑ)"), false, wiringPanel);
    oneCoilRadio->setObjectName(QStringLiteral("oneCoilRadio"));
    oneCoilRadio->setToolTip(QStringLiteral("One coil driven and measured, the other left open."));
    auto *wirings = new QButtonGroup(this);
    wirings->addButton(seriesRadio);
    wirings->addButton(parallelRadio);
    wirings->addButton(oneCoilRadio);
    // Preselected even while the panel is hidden, so a switch to DVC finds a valid wiring already
    // chosen.
    seriesRadio->setChecked(true);
    wiring->addWidget(seriesRadio);
    wiring->addWidget(parallelRadio);
    wiring->addWidget(oneCoilRadio);
    wiring->addStretch();
    // Goes with the SVC default above. If DVC were preselected instead, the panel would have to
    // start visible.
    wiringPanel->hide();

    row->addWidget(svcRadio);
    row->addWidget(dvcRadio);
    row->addWidget(wiringPanel);
    row->addStretch();
    return group;
}

// Step 1 (DC resistance) is returned; steps 2 and 3 come back through the arguments.
QGroupBox *QuickEntryWidget::buildFreeAirGroups(QGroupBox *&step2, QGroupBox *&step3)
{
    auto *step1 = new QGroupBox(QStringLiteral("Step 1 – DC Resistance"));
    auto *form1 = mkForm(step1);
    reSpin = mkSpin(200, 3, 0.01, QStringLiteral(" Ω"), step1);
    reSpin->setObjectName(QStringLiteral("reSpin"));
    form1->addRow(mkFormLabel(QStringLiteral("Rₑ – voice coil DC resistance:"), step1), reSpin);
    form1->addRow(
        mkNote(QStringLiteral("4-wire ohmmeter, range 0–20 Ω, accuracy ±0.1 Ω or better."), step1));

    step2 = new QGroupBox(QStringLiteral("Step 2 – Free-Air Impedance Curve"));
    auto *form2 = mkForm(step2);
    // fₛ, f₁, f₂ and f₀ share the same limit and precision, so a frequency that fits one of these
    // fields fits the others too.
    fsSpin = mkSpin(2000, 2, 0.1, QStringLiteral(" Hz"), step2);
    fsSpin->setObjectName(QStringLiteral("fsSpin"));
    vpeakSpin = mkSpin(50, 4, 0.001, QStringLiteral(" V"), step2);
    vpeakSpin->setObjectName(QStringLiteral("vpeakSpin"));
    f1Spin = mkSpin(2000, 2, 0.1, QStringLiteral(" Hz"), step2);
    f1Spin->setObjectName(QStringLiteral("f1Spin"));
    f2Spin = mkSpin(2000, 2, 0.1, QStringLiteral(" Hz"), step2);
    f2Spin->setObjectName(QStringLiteral("f2Spin"));
    zmaxHint = mkHintLbl(step2);
    zmaxHint->setObjectName(QStringLiteral("zmaxHint"));
    targetF12Hint = mkHintLbl(step2);
    targetF12Hint->setObjectName(QStringLiteral("targetF12Hint"));
    form2->addRow(mkFormLabel(QStringLiteral("fₛ  – free-air resonance:"), step2), fsSpin);
    form2->addRow(mkFormLabel(QStringLiteral("V at peak (voltage across driver at fₛ):"), step2),
                  vpeakSpin);
    // The hints sit between the peak voltage and the side frequencies because that is the working
    // order: the peak voltage leads to Zmax, and the target voltage found from it is what the user
    // looks for to read f₁ and f₂.
    form2->addRow(zmaxHint);
    form2->addRow(targetF12Hint);
    form2->addRow(mkFormLabel(QStringLiteral("f₁  – lower side frequency (Z = Z₁):"), step2),
                  f1Spin);
    form2->addRow(mkFormLabel(QStringLiteral("f₂  – upper side frequency (Z = Z₂):"), step2),
                  f2Spin);
    // With Rₑ = 6 Ω and Zmax = 54 Ω, the side frequencies lie where the impedance is √324 = 18 Ω.
    // Readings of 20 Hz and 45 Hz would pass the check for an fₛ of 30 Hz, since √900 = 30.
    form2->addRow(mkNote(QStringLiteral("Z₁ = Z₂ = √(Rₑ·Zmax).  Verify: √(f₁·f₂) ≈ fₛ."), step2));

    step3 = new QGroupBox(QStringLiteral("Step 3 – Delta Mass (Δm)"));
    auto *form3 = mkForm(step3);
    // Typed in grams, while records hold SI units, so the value must be divided by 1000 on the way
    // there: 20 g is 0.020 kg.
    dmSpin = mkSpin(500, 2, 0.5, QStringLiteral(" g"), step3);
    dmSpin->setObjectName(QStringLiteral("dmSpin"));
    foSpin = mkSpin(2000, 2, 0.1, QStringLiteral(" Hz"), step3);
    foSpin->setObjectName(QStringLiteral("foSpin"));
    form3->addRow(mkFormLabel(QStringLiteral("Δm  – added mass (plasticine):"), step3), dmSpin);
    form3->addRow(mkFormLabel(QStringLiteral("f₀  – resonance with mass:"), step3), foSpin);
    // Resonance falls with the square root of the moving mass. Adding 0.7 times mms divides it by
    // √1.7, about 1.30, so 40 Hz drops to about 30.7 Hz, which is 23 % lower.
    form3->addRow(mkNote(
        QStringLiteral("Add ~70 % of the expected mms (½ to 1×) to the cone centre: f₀ then lands "
                       "20–30 % below fₛ. f₀ must be < fₛ."),
        step3));
    return step1;
}

QGroupBox *QuickEntryWidget::buildPhysicalGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Step 4 – Physical Dimensions && f₃"));
    auto *form = mkForm(group);
    // In millimetres, so it needs the same care as the added mass when it goes into a record: 165
    // mm is 0.165 m.
    ddSpin = mkSpin(800, 1, 0.5, QStringLiteral(" mm"), group);
    ddSpin->setObjectName(QStringLiteral("ddSpin"));
    // This suffix agrees with the RMS format that buildSetupGroup() preselects, so the two
    // defaults have to be changed together.
    vzSpin = mkSpin(50, 4, 0.001, QStringLiteral(" V rms"), group);
    vzSpin->setObjectName(QStringLiteral("vzSpin"));
    // f₃ lies on the inductive rise above the impedance minimum, which is why its range goes far
    // beyond the 2000 Hz of the resonance fields.
    f3Spin = mkSpin(100000, 1, 1, QStringLiteral(" Hz"), group);
    f3Spin->setObjectName(QStringLiteral("f3Spin"));
    zminHint = mkHintLbl(group);
    zminHint->setObjectName(QStringLiteral("zminHint"));
    targetF3Hint = mkHintLbl(group);
    targetF3Hint->setObjectName(QStringLiteral("targetF3Hint"));
    form->addRow(mkFormLabel(QStringLiteral("Dd  – piston diameter (mid-surround):"), group),
                 ddSpin);
    form->addRow(mkFormLabel(QStringLiteral("V at Zmin – voltage at impedance minimum:"), group),
                 vzSpin);
    form->addRow(zminHint);
    form->addRow(targetF3Hint);
    // 3 dB is a factor of about 1.41, so a Zmin of 6 Ω puts f₃ where the impedance has risen to
    // about 8.5 Ω.
    form->addRow(mkFormLabel(QStringLiteral("f₃  – frequency at Zmin + 3 dB:"), group), f3Spin);
    form->addRow(mkNote(QStringLiteral("Enter the lowest voltage across the driver above fₛ, at "
                                       "the impedance minimum.\nZmin and target voltage for f₃ are "
                                       "calculated automatically."),
                        group));
    return group;
}

// The setup values start from the user's measurement defaults.
void QuickEntryWidget::resetSetupFromSettings()
{
    // A stored value outside the settings dialog's range (NaN, infinity, 1e308) gives the
    // default, never the box's clamped edge: a wrong series resistor skews every result.
    const MeasurementDefaults defaults = storedenv::readMeasurementDefaults();
    // setValue() also rounds to the decimals of the box: a stored voltage of 2.8284 V is held as
    // 2.828 V.
    rsSpin->setValue(defaults.seriesResistor);
    vSpin->setValue(defaults.voltage);
}
