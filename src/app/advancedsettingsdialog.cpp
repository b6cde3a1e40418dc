/*
 * Builds the settings form and turns its fields back into settings values. The constructor has
 * each group builder create and fill its fields, then connects the signals, computes the first
 * speed of sound and sizes the window to the finished body. From then on the fields hold the
 * state: the getters read them afresh, so accept() stores what is on screen. The theme is the
 * exception, since its radio buttons act on the shared Theme at once and modeAtOpen keeps what
 * reject() needs to go back.
 */
#include "app/advancedsettingsdialog.h"

#include "widgets/numericinputs.h"
#include "widgets/screenfit.h"
#include "widgets/theme.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// Callers set the value after this returns, because a spin box clamps and rounds a value to the
// range and decimals it has at that moment.
FlexibleDoubleSpinBox *mkSpin(double lower, double upper, double step, int decimals,
                              const QString &suffix, int width, QWidget *parent)
{
    auto *spin = new FlexibleDoubleSpinBox(parent);
    // The bounds are rounded to the decimals in force now, before setDecimals() runs. A bound
    // finer than that would be lost, so check this order before passing one.
    spin->setRange(lower, upper);
    spin->setSingleStep(step);
    spin->setDecimals(decimals);
    spin->setSuffix(suffix);
    spin->setFixedWidth(width);
    return spin;
}

QLabel *mkCaption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("FormCaption"));
    label->setWordWrap(true);
    return label;
}

} // namespace

// modeAtOpen is taken in the initialiser list, before any radio button exists that could switch
// the theme; both the initial radio choice and the undo in reject() depend on it.
AdvancedSettingsDialog::AdvancedSettingsDialog(const PlotRangeSettings &currentRanges,
                                               QWidget *parent)
    : QDialog(parent)
    , modeAtOpen(Theme::instance()->mode())
{
    setWindowTitle(QStringLiteral("Advanced Settings"));
    setMinimumWidth(420);

    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // A button with the reset role triggers neither accepted() nor rejected(), so the dialog stays
    // open and the button needs its own connection below.
    QPushButton *reset =
        buttons->addButton(QStringLiteral("Reset to defaults"), QDialogButtonBox::ResetRole);
    reset->setObjectName(QStringLiteral("settingsReset"));
    // OK is the main button; Reset throws every change away, so it never takes Enter (nor the
    // main button's look) even while it has the focus.
    reset->setAutoDefault(false);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);

    // The settings scroll above the buttons, so that OK and Cancel stay on a small screen.
    auto *body = new QWidget(this);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildAppearanceGroup());
    layout->addWidget(buildAirGroup());
    layout->addWidget(
        mkCaption(QStringLiteral("Affects all vented-box enclosure calculations.\nFormula: ISO "
                                 "9613-1 / Cramer (1993)."),
                  this));
    layout->addWidget(buildRangeGroup(currentRanges));
    layout->addWidget(buildDefaultsGroup());
    // Stored values outside the fields' ranges were replaced by defaults on reading; say so,
    // since pressing OK stores the defaults in their place.
    QStringList rejected;
    // These reads serve to fill the list of rejected entries, and their return values are dropped.
    // The air and measurement fields already got their values in the builders, and the range rows
    // were filled from currentRanges.
    storedenv::readAirConditions(&rejected);
    storedenv::readPlotRanges(&rejected);
    storedenv::readMeasurementDefaults(&rejected);
    if (!rejected.isEmpty()) {
        auto *fallback = mkCaption(storedenv::fallbackMessage(rejected), this);
        fallback->setObjectName(QStringLiteral("settingsFallbackLabel"));
        // A label otherwise guesses from the content whether its text is markup; the message has
        // to appear literally.
        fallback->setTextFormat(Qt::PlainText);
        layout->addWidget(fallback);
    }
    // Takes up spare height at the bottom, so that the groups are not pulled apart in a tall
    // window.
    layout->addStretch();
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("settingsScroll"));
    // The body follows the width of the viewport, which lets the captions wrap to it. This matters
    // because the horizontal scroll bar is switched off and could not reveal anything cut off at
    // the side.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(body);
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(scroll, 1);
    outer->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &AdvancedSettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &AdvancedSettingsDialog::reject);
    connect(reset, &QPushButton::clicked, this, &AdvancedSettingsDialog::resetToDefaults);
    // idClicked answers clicks and not setChecked(), so checking a radio button from code changes
    // the button but not the theme. The ids are those given in buildAppearanceGroup(): 0 for dark,
    // 1 for light.
    connect(themeGroup, &QButtonGroup::idClicked, this,
            [](int id) { Theme::instance()->setMode(id == 1 ? Theme::Light : Theme::Dark); });
    // Connected after the builders have set the stored values, so filling the fields does not
    // trigger the label. resetToDefaults() changes the same fields later and updates the label
    // through these connections.
    for (FlexibleDoubleSpinBox *spin : {temperatureSpin, humiditySpin, pressureSpin})
        connect(spin, &QDoubleSpinBox::valueChanged, this,
                &AdvancedSettingsDialog::updateSpeedLabel);

    // The label is still empty here, as no signal has reached it yet. All three air fields and the
    // label must exist before this call.
    updateSpeedLabel();
    // The word-wrapped captions make the layout trade height for width; without this the window
    // opens at its minimum height and squeezes the line edits. The whole body is shown when the
    // screen has room for it; on a smaller screen it scrolls.
    const QSize bodySize = body->sizeHint();
    // The height that the scroll area does not get: outer margins, the one gap between its two
    // items, and the button row. With margins of 9 and 9, a gap of 6 and buttons of 24 this is 48,
    // so a body of 700 asks for a window of 750.
    const int chrome = outer->contentsMargins().top() + outer->contentsMargins().bottom() +
                       outer->spacing() + buttons->sizeHint().height();
    screenfit::resizeToScreen(this,
                              QSize(std::max(bodySize.width() + outer->contentsMargins().left() +
                                                 outer->contentsMargins().right() + 2,
                                             minimumWidth()),
                                    bodySize.height() + chrome + 2));
}

// Checks the radio button from modeAtOpen. The button ids must agree with the handler in the
// constructor, which takes 1 as light and any other id as dark.
QWidget *AdvancedSettingsDialog::buildAppearanceGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Appearance"), this);
    auto *dark = new QRadioButton(QStringLiteral("Dark"), group);
    auto *light = new QRadioButton(QStringLiteral("Light"), group);
    themeGroup = new QButtonGroup(this);
    themeGroup->addButton(dark, 0);
    themeGroup->addButton(light, 1);
    (modeAtOpen == Theme::Light ? light : dark)->setChecked(true);

    auto *radios = new QHBoxLayout;
    radios->setContentsMargins(0, 0, 0, 0);
    radios->setSpacing(16);
    radios->addWidget(dark);
    radios->addWidget(light);
    radios->addStretch();

    auto *form = new QFormLayout(group);
    form->setSpacing(8);
    form->addRow(QStringLiteral("Theme:"), radios);
    form->addRow(QString(),
                 mkCaption(QStringLiteral("The theme switches live across all pages."), group));
    return group;
}

QWidget *AdvancedSettingsDialog::buildAirGroup()
{
    const AirConditions air = storedenv::readAirConditions();
    auto *group = new QGroupBox(QStringLiteral("Air Conditions"), this);
    temperatureSpin = mkSpin(-40, 60, 0.5, 1, QStringLiteral(" °C"), 130, group);
    temperatureSpin->setValue(air.temperatureC);
    humiditySpin = mkSpin(0, 100, 1, 0, QStringLiteral(" %"), 130, group);
    humiditySpin->setValue(air.humidityPct);
    pressureSpin = mkSpin(800, 1100, 1, 2, QStringLiteral(" hPa"), 130, group);
    pressureSpin->setValue(air.pressureHPa);
    speedLabel = new QLabel(group);
    speedLabel->setObjectName(QStringLiteral("ResultValue"));

    auto *form = new QFormLayout(group);
    form->setSpacing(8);
    form->addRow(QStringLiteral("Temperature:"), temperatureSpin);
    form->addRow(QStringLiteral("Relative humidity:"), humiditySpin);
    form->addRow(QStringLiteral("Air pressure:"), pressureSpin);
    form->addRow(QStringLiteral("Speed of sound:"), speedLabel);
    return group;
}

// The order of the calls is the order of rangeRows(), which callers may index, so a new row
// belongs at the end. The two limits bound both fields of a row and are also what a row shows
// while it is not fixed.
QWidget *AdvancedSettingsDialog::buildRangeGroup(const PlotRangeSettings &current)
{
    auto *group = new QGroupBox(QStringLiteral("Plot Y-axis Ranges"), this);
    auto *form = new QFormLayout(group);
    form->setSpacing(6);
    addRangeRow(form, QStringLiteral("SPL Response:"), QStringLiteral("dB"), -40, 140, 0,
                &PlotRangeSettings::splMin, &PlotRangeSettings::splMax, current);
    addRangeRow(form, QStringLiteral("Group Delay:"), QStringLiteral("ms"), 0, 500, 0,
                &PlotRangeSettings::gdMin, &PlotRangeSettings::gdMax, current);
    addRangeRow(form, QStringLiteral("Voltage:"), QStringLiteral("V"), 0, 500, 0,
                &PlotRangeSettings::voltMin, &PlotRangeSettings::voltMax, current);
    addRangeRow(form, QStringLiteral("Excursion:"), QStringLiteral("mm"), 0, 200, 1,
                &PlotRangeSettings::excMin, &PlotRangeSettings::excMax, current);
    // 80 px unless the font needs more for the widest value ("200.0 mm"); one width for all rows
    // keeps the columns aligned.
    int width = 80;
    // Two passes, because the common width is known only after every row has been measured. Size
    // hints ignore the fixed width of 80 set by mkSpin(), so a hint of 92 in one field widens all
    // eight to 92.
    for (const RangeRow &row : std::as_const(rows))
        width = qMax(width, qMax(row.min->sizeHint().width(), row.max->sizeHint().width()));
    for (const RangeRow &row : std::as_const(rows)) {
        row.min->setFixedWidth(width);
        row.max->setFixedWidth(width);
    }
    return group;
}

// Takes pointers to the two members of PlotRangeSettings that the row stands for, so that this
// method can read them and plotRanges() can later write them without knowing which plot it is.
// Both must belong to the same plot.
void AdvancedSettingsDialog::addRangeRow(QFormLayout *form, const QString &label,
                                         const QString &unit, double lower, double upper,
                                         int decimals,
                                         std::optional<double> PlotRangeSettings::*minMember,
                                         std::optional<double> PlotRangeSettings::*maxMember,
                                         const PlotRangeSettings &current)
{
    QWidget *parent = form->parentWidget();
    auto *rowWidget = new QWidget(parent);
    RangeRow row;
    row.minMember = minMember;
    row.maxMember = maxMember;
    row.fixed = new QCheckBox(QStringLiteral("Fixed"), rowWidget);
    const QString suffix = QLatin1Char(' ') + unit;
    row.min = mkSpin(lower, upper, 1, decimals, suffix, 80, rowWidget);
    row.max = mkSpin(lower, upper, 1, decimals, suffix, 80, rowWidget);

    const std::optional<double> &storedMin = current.*minMember;
    const std::optional<double> &storedMax = current.*maxMember;
    // A range counts as fixed only when both ends are present. With a minimum of 60 and no maximum
    // for SPL, the box stays unchecked, the fields show -40 and 140, and the lone 60 is not
    // returned by plotRanges().
    const bool fixed = storedMin.has_value() && storedMax.has_value();
    row.fixed->setChecked(fixed);
    row.min->setValue(fixed ? *storedMin : lower);
    row.max->setValue(fixed ? *storedMax : upper);
    // Set by hand because the box was checked before the connections below existed; from then on
    // toggled() carries the new state straight into setEnabled().
    row.min->setEnabled(fixed);
    row.max->setEnabled(fixed);
    connect(row.fixed, &QCheckBox::toggled, row.min, &QWidget::setEnabled);
    connect(row.fixed, &QCheckBox::toggled, row.max, &QWidget::setEnabled);

    auto *h = new QHBoxLayout(rowWidget);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    h->addWidget(row.fixed);
    h->addStretch();
    h->addWidget(new QLabel(QStringLiteral("Min:"), rowWidget));
    h->addWidget(row.min);
    h->addWidget(new QLabel(QStringLiteral("Max:"), rowWidget));
    h->addWidget(row.max);
    form->addRow(label, rowWidget);
    // The list keeps a copy of the row, so its pointers must all be filled in by now. The widgets
    // themselves belong to their Qt parents, not to the list.
    rows.append(row);
}

// Fills the fields that accept() writes back under the wizard keys. As with the air fields,
// decimals limit what survives: a stored voltage of 2.8284 shows as 2.828, and OK stores that.
QWidget *AdvancedSettingsDialog::buildDefaultsGroup()
{
    const MeasurementDefaults stored = storedenv::readMeasurementDefaults();
    auto *group = new QGroupBox(QStringLiteral("Measurement Defaults"), this);
    rsSpin = mkSpin(1, 1000, 1, 1, QStringLiteral(" Ω"), 130, group);
    rsSpin->setValue(stored.seriesResistor);
    vSpin = mkSpin(0.01, 50, 0.1, 3, QStringLiteral(" V"), 130, group);
    vSpin->setValue(stored.voltage);
    nameEdit = new QLineEdit(stored.userName, group);
    nameEdit->setPlaceholderText(QStringLiteral("pre-fills \"Measured by\""));
    notesEdit = new QLineEdit(stored.notes, group);
    // No longer than a stored name or note may be when it is read back.
    nameEdit->setMaxLength(storedenv::kMaxTextLength);
    notesEdit->setMaxLength(storedenv::kMaxTextLength);
    notesEdit->setPlaceholderText(QStringLiteral("e.g. gear used, room conditions…"));

    auto *form = new QFormLayout(group);
    form->setSpacing(8);
    form->addRow(QStringLiteral("Series resistor Rₛ:"), rsSpin);
    form->addRow(QStringLiteral("Applied voltage V:"), vSpin);
    form->addRow(QStringLiteral("Your name:"), nameEdit);
    form->addRow(QStringLiteral("Default notes:"), notesEdit);
    form->addRow(QString(),
                 mkCaption(QStringLiteral("Used as the starting values for the Guided Wizard and "
                                          "Quick Measurement."),
                           group));
    return group;
}

AirConditions AdvancedSettingsDialog::airConditions() const
{
    AirConditions air;
    air.temperatureC = temperatureSpin->value();
    air.humidityPct = humiditySpin->value();
    air.pressureHPa = pressureSpin->value();
    return air;
}

// Uses the same function as accept(), so the speed on screen and the one reported on OK come from
// the same calculation.
double AdvancedSettingsDialog::speedOfSound() const
{
    return storedenv::speedOfSound(airConditions());
}

// A row that is not fixed leaves both of its optionals empty, which means automatic ranging. Its
// fields may still show numbers, but those are ignored, so unchecking the box is enough for
// resetToDefaults().
PlotRangeSettings AdvancedSettingsDialog::plotRanges() const
{
    PlotRangeSettings ranges;
    for (const RangeRow &row : rows) {
        if (!row.fixed->isChecked())
            continue;
        ranges.*row.minMember = row.min->value();
        ranges.*row.maxMember = row.max->value();
    }
    return ranges;
}

void AdvancedSettingsDialog::updateSpeedLabel()
{
    // Only the text is rounded to two decimals; accept() computes the speed again from the fields
    // and passes it on unrounded.
    speedLabel->setText(QStringLiteral("%1 m/s").arg(QString::number(speedOfSound(), 'f', 2)));
}
