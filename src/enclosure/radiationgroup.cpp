/*
 * Lets the user choose the space a box radiates into and whether a piston's radiation impedance
 * replaces the fixed air load. The owner sets both values with setValues, which stays silent, and
 * adapts the group to the box type with showKind. A change by the user sends both values together
 * through edited.
 */
#include "enclosure/radiationgroup.h"

#include "engine/boxmodel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QSignalBlocker>

#include <algorithm>

namespace {

// The tips contain characters outside ASCII, such as the minus sign and the Greek letters, which
// is why they are converted with fromUtf8 where they are set.
const char *const kSpaceTip =
    "The space the box radiates into: the walls that meet at it halve the solid angle each. "
    "With the fixed air load the space only moves the level, by the ideal low-frequency gain "
    "of those walls at every frequency: full space \u22126.0 dB, quarter space +6.0 dB, eighth "
    "space +12.0 dB, relative to half space (a box in a wall or on the floor far from walls). "
    "The sensitivity (SPL at 1 W / 1 m) moves with it; \u03b7\u2080 stays the driver's "
    "half-space figure. A real room gives that gain only where the walls lie within about a "
    "quarter wavelength of the box. An open baffle is heard as a dipole in free air in every "
    "space.";

const char *const kLoadTip =
    "Put the frequency-dependent radiation impedance of a piston in the chosen space on the "
    "cone's front, the ports' outer ends and the passive radiators, in place of the fixed air "
    "load that the driver's Mms, the port's end correction and the radiator's mass carry. Walls "
    "add air mass (a lower resonance and tuning) and radiation resistance (a lower impedance "
    "peak); in half space it stays within a few tenths of a dB of the classic model at low "
    "frequency. Off: the classic model.";

const char *const kHornLoadTip =
    "A horn's cone radiates only through the horn, and the horn's mouth always carries the "
    "radiation impedance of a piston in the chosen space: there is no fixed air load to "
    "replace.";

} // namespace

// The order matters: filling the combo box selects its first entry, and this would already emit
// edited if the signals were connected before buildUi.
RadiationGroup::RadiationGroup(QWidget *parent)
    : QGroupBox(QStringLiteral("Radiation"), parent)
{
    setObjectName(QStringLiteral("encRadiationGroup"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    buildUi();
    connect(space, &QComboBox::currentIndexChanged, this, &RadiationGroup::emitEdited);
    connect(load, &QCheckBox::toggled, this, &RadiationGroup::emitEdited);
    setValues(BoxModel::HalfSpace, false);
}

void RadiationGroup::buildUi()
{
    space = new QComboBox(this);
    space->setObjectName(QStringLiteral("encRadiationSpace"));
    // Each entry carries its enum value as data. Reading and setting go by that value, so entries
    // can be reordered without changing what a model stores.
    space->addItem(QStringLiteral("Full space (4\u03c0)"), int(BoxModel::FullSpace));
    space->addItem(QStringLiteral("Half space (2\u03c0, in a wall)"), int(BoxModel::HalfSpace));
    space->addItem(QStringLiteral("Quarter space (\u03c0, floor and wall)"),
                   int(BoxModel::QuarterSpace));
    space->addItem(QStringLiteral("Eighth space (\u03c0/2, a corner)"), int(BoxModel::EighthSpace));
    space->setToolTip(QString::fromUtf8(kSpaceTip));

    load = new QCheckBox(QStringLiteral("Radiation impedance of a piston (instead of a fixed air "
                                        "load)"),
                         this);
    load->setObjectName(QStringLiteral("encRadiationLoad"));
    load->setToolTip(QString::fromUtf8(kLoadTip));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setSpacing(10);
    layout->addWidget(space);
    layout->addWidget(load);
    layout->addStretch();
}

// Signals are blocked so that showing a model is not mistaken for an edit by the user. A value
// that matches no entry is shown as half space.
void RadiationGroup::setValues(int spaceValue, bool loadValue)
{
    const QSignalBlocker blockSpace(space);
    const QSignalBlocker blockLoad(load);
    const int index = space->findData(spaceValue);
    space->setCurrentIndex(index >= 0 ? index : space->findData(int(BoxModel::HalfSpace)));
    load->setChecked(loadValue);
}

// For horns the load box is disabled and its tip says why, but its check mark is left as it is, so
// it is still there when another type is shown. The choice of space stays open for every type.
void RadiationGroup::showKind(int encType)
{
    const bool horn = encType == BoxModel::TappedHorn || encType == BoxModel::FrontLoadedHorn;
    load->setEnabled(!horn);
    load->setToolTip(horn ? QString::fromUtf8(kHornLoadTip) : QString::fromUtf8(kLoadTip));
}

// Both values are read from the controls, so the same slot serves either one, whichever changed.
void RadiationGroup::emitEdited()
{
    emit edited(space->currentData().toInt(), load->isChecked());
}
