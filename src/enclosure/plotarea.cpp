/*
 * Lays out six plots as tabs and keeps the settings they share in step. Four tabs carry their own
 * power box and Per Driver/Total pair, gathered in lists by buildPlotPage; a change in one row is
 * written to all rows with signals blocked and then handed to the four plots that depend on it.
 * Models reach the plots through setModels, directly or filtered by showStoredModels. The cabin
 * choice is held outside the class as an active name: the combo writes it, and rebuildCabinCombo
 * reads it back for the combo and the SPL plot.
 */
#include "enclosure/plotarea.h"

#include "enclosure/cabinmanagerdialog.h"
#include "enclosure/cabinsettings.h"
#include "enclosure/enclosurewidget_parts.h"
#include "enclosure/helptexts.h"
#include "plots/excursionplot.h"
#include "plots/groupdelayplot.h"
#include "plots/maxsplplot.h"
#include "plots/portvelocityplot.h"
#include "plots/responseplot.h"
#include "plots/voltageplot.h"
#include "widgets/numericinputs.h"
#include "widgets/stylerole.h"
#include "widgets/theme.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <optional>

using namespace enclosureui;

namespace {

// Where the SPL curves are heard: in the model's own radiation space (a wall by default) or
// standing free, where the front's edges diffract the sound.
QComboBox *mkSpaceCombo(QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("encSpaceCombo"));
    combo->addItem(QStringLiteral("In its space (a wall unless set)"));
    // The position of this entry, 1, is what buildPlotPage compares the combo's index with to
    // switch the plot to the baffle.
    combo->addItem(QStringLiteral("On its baffle, free standing"));
    combo->setToolTip(QStringLiteral(
        "In its space: each box radiates into the space chosen on its CHAMBERS tab,\n"
        "half space (built into an infinite wall) unless set otherwise.\n"
        "On its baffle: the box stands free; each edge of its front re-radiates the\n"
        "wave that reaches it at half its amplitude and opposite sign (a point\n"
        "driver on a thin, sharp-edged baffle), heard on axis at the model's\n"
        "listening distance (2 m unless set). Low frequencies fall 6 dB (full\n"
        "space), the baffle step rises where the front's size is near half a\n"
        "wavelength and ripples above it.\n"
        "An open baffle stands free either way: it is always heard through its\n"
        "dipole, both sides of the cone round the baffle's edges."));
    return combo;
}

} // namespace

PlotArea::PlotArea(QWidget *parent)
    : QTabWidget(parent)
{
    setObjectName(QStringLiteral("encPlotTabs"));
    responsePlot = new ResponsePlot;
    groupDelayPlot = new GroupDelayPlot;
    voltagePlot = new VoltagePlot;
    excursionPlot = new ExcursionPlot;
    portVelocityPlot = new PortVelocityPlot;
    maxSplPlot = new MaxSplPlot;

    // The order matters: the tooltips, setPortTabEnabled and helptexts::plotTab address the tabs
    // by position. The SPL page is also built first, so its row is the first in the lists that
    // power() and perDriver() read.
    addTab(buildPlotPage(responsePlot, true), QStringLiteral("SPL"));
    addTab(groupDelayPlot, QStringLiteral("GROUP DELAY"));
    addTab(buildPlotPage(voltagePlot, false), QStringLiteral("POWER / Z"));
    addTab(buildPlotPage(excursionPlot, false), QStringLiteral("EXCURSION"));
    addTab(buildPlotPage(portVelocityPlot, false), QStringLiteral("PORT V"));
    addTab(maxSplPlot, QStringLiteral("MAX SPL"));
    setTabEnabled(4, false);
    for (int i = 0; i < count(); ++i) {
        widget(i)->setWhatsThis(helptexts::plotTab(i));
        setTabWhatsThis(i, helptexts::plotTab(i));
    }
    setTabToolTip(3, QStringLiteral("Peak cone displacement, for a sine of the applied RMS power "
                                    "behind the subsonic filter; Xmax and Xlim are peak figures"));
    setTabToolTip(4, QStringLiteral("Peak air velocity in a box's port or a line's or horn's "
                                    "mouth, for a sine of the applied RMS power behind the "
                                    "subsonic filter, with port compression"));
    setTabToolTip(
        5, QStringLiteral("Highest level before a cone's peak excursion reaches Xmax or a port's "
                          "peak air velocity its limit, for a sine of the RMS power the read-out "
                          "names, each with the port compression of that power; the dashed line "
                          "is the rated RMS power Pe into Rₑ"));

    // The rows got their starting values before their signals were connected, so the plots have
    // not heard of them yet and are told here. GROUP DELAY and MAX SPL have no power row and are
    // left out.
    for (PlotBase *plot :
         {static_cast<PlotBase *>(voltagePlot), static_cast<PlotBase *>(excursionPlot),
          static_cast<PlotBase *>(portVelocityPlot), static_cast<PlotBase *>(responsePlot)}) {
        plot->setPower(powerSpins.first()->value());
        plot->setPerDriverMode(true);
    }
    // Needs the combo made with the SPL page, so it comes after the pages are built.
    rebuildCabinCombo();
}

QList<PlotBase *> PlotArea::allPlots() const
{
    return {responsePlot, groupDelayPlot, voltagePlot, excursionPlot, portVelocityPlot, maxSplPlot};
}

// A plot tab with the applied-power row above the plot; the SPL tab adds the cabin choice.
QWidget *PlotArea::buildPlotPage(PlotBase *plot, bool withCabin)
{
    auto *page = new QWidget;
    auto *power = new NoScrollSpinBox(page);
    // The list's size before the append numbers the boxes: encPower0 on SPL up to encPower3 on
    // PORT V.
    power->setObjectName(QStringLiteral("encPower%1").arg(powerSpins.size()));
    // Range before value: a QDoubleSpinBox ends at 99.99 by default, so setting 100 first would be
    // cut down to that.
    power->setRange(0.1, 10000);
    power->setDecimals(1);
    power->setSingleStep(1);
    power->setValue(100);
    power->setSuffix(QStringLiteral(" W"));
    power->setFixedWidth(110);
    powerSpins.append(power);

    auto *perDriver = new QRadioButton(QStringLiteral("Per Driver"), page);
    auto *total = new QRadioButton(QStringLiteral("Total"), page);
    for (QRadioButton *radio : {perDriver, total}) {
        stylerole::setRole(radio, "caption");
        stylerole::set(radio, "tone", QStringLiteral("accent"));
    }
    // Checked before the connection below, so that applyPerDriverMode does not run while the other
    // pages are still missing.
    perDriver->setChecked(true);
    auto *group = new QButtonGroup(page);
    group->setExclusive(true);
    group->addButton(perDriver, 1);
    group->addButton(total, 0);
    perDriverRadios.append(perDriver);
    totalRadios.append(total);

    connect(power, &QDoubleSpinBox::valueChanged, this, &PlotArea::onPowerChanged);
    // One radio is enough: the group is exclusive, so choosing Total unchecks Per Driver, and this
    // signal arrives with false.
    connect(perDriver, &QRadioButton::toggled, this, &PlotArea::applyPerDriverMode);

    auto *row = new QHBoxLayout;
    row->addWidget(mkHeader(QStringLiteral("APPLIED POWER"), page));
    row->addWidget(power);
    row->addWidget(perDriver);
    row->addWidget(total);
    row->addStretch();
    if (withCabin) {
        QComboBox *space = mkSpaceCombo(page);
        connect(space, &QComboBox::currentIndexChanged, this,
                [this](int index) { responsePlot->setOnBaffle(index == 1); });
        row->addWidget(space);
        row->addWidget(mkHeader(QStringLiteral("CABIN"), page));
        cabinCombo = new QComboBox(page);
        cabinCombo->setObjectName(QStringLiteral("encCabinCombo"));
        cabinCombo->setMinimumWidth(140);
        cabinCombo->setToolTip(QStringLiteral(
            "Apply a fitted in-cabin (vehicle) low-frequency gain model to the\nSPL curves. "
            "Environments are created from a nearfield + listening-\nposition REW sweep pair via "
            "Manage\u2026 \u2014 valid below 80 Hz."));
        // The combo is still empty here; rebuildCabinCombo fills it at the end of the constructor
        // with its signals blocked.
        connect(cabinCombo, &QComboBox::currentIndexChanged, this, &PlotArea::onCabinComboChanged);
        row->addWidget(cabinCombo);
    }

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 6, 6, 0);
    layout->setSpacing(4);
    layout->addLayout(row);
    layout->addWidget(plot, 1);
    return page;
}

void PlotArea::setModels(const QList<BoxModel> &models, int highlight)
{
    shown = models;
    highlightIndex = highlight;
    for (PlotBase *plot : allPlots())
        plot->setModels(models, highlight);
}

void PlotArea::showStoredModels(const QList<BoxModel> &stored, int current)
{
    // The stored results travel with each copy. Hidden models are dropped and the highlight
    // follows the current model into the filtered list.
    QList<BoxModel> visible;
    visible.reserve(stored.size());
    // Stays -1 when the current model is hidden or `current` lies outside the list, which also
    // keeps stored.at(current) below from being reached with a bad index.
    int highlight = -1;
    for (int i = 0; i < stored.size(); ++i) {
        const BoxModel &m = stored.at(i);
        if (!m.visible)
            continue;
        // The size before the append is the index the model is about to get. Example: of three
        // stored models the second is hidden and current is 2; the first takes 0, the second is
        // skipped, and the third is highlighted as 1.
        if (i == current)
            highlight = int(visible.size());
        visible.append(effectiveModel(m));
    }
    // Before the models: their setter brings the curves up to date last.
    responsePlot->setResonanceModel(highlight >= 0 ? std::optional(stored.at(current))
                                                   : std::nullopt);
    setModels(visible, highlight);
}

void PlotArea::setPlotRanges(const PlotRangeSettings &ranges)
{
    rangeCopy = ranges;
    auto apply = [](PlotBase *plot, const std::optional<double> &lo,
                    const std::optional<double> &hi) {
        // A range needs both ends; with only one of them set, the plot goes back to its own range.
        if (lo && hi)
            plot->setYRange(*lo, *hi);
        else
            plot->resetYRange();
    };
    apply(responsePlot, ranges.splMin, ranges.splMax);
    apply(groupDelayPlot, ranges.gdMin, ranges.gdMax);
    apply(voltagePlot, ranges.voltMin, ranges.voltMax);
    apply(excursionPlot, ranges.excMin, ranges.excMax);
}

void PlotArea::applyPerDriverMode(bool on)
{
    for (int i = 0; i < perDriverRadios.size(); ++i) {
        // The wanted radio is checked rather than the other one unchecked, because Qt does not let
        // the checked button of an exclusive group be unchecked directly.
        QRadioButton *checked = on ? perDriverRadios[i] : totalRadios[i];
        // Both are blocked, since checking one also toggles its partner, and a toggled Per Driver
        // would call this method again.
        const QSignalBlocker b1(perDriverRadios[i]);
        const QSignalBlocker b2(totalRadios[i]);
        checked->setChecked(true);
    }
    responsePlot->setPerDriverMode(on);
    voltagePlot->setPerDriverMode(on);
    excursionPlot->setPerDriverMode(on);
    portVelocityPlot->setPerDriverMode(on);
}

double PlotArea::power() const
{
    // The first row speaks for all, as onPowerChanged keeps the boxes equal; perDriver() relies on
    // applyPerDriverMode in the same way.
    return powerSpins.first()->value();
}

bool PlotArea::perDriver() const
{
    return perDriverRadios.first()->isChecked();
}

bool PlotArea::onBaffle() const
{
    return responsePlot->onBaffle();
}

void PlotArea::setPortTabEnabled(bool enabled)
{
    // Leaves the tab before disabling it, so that the first tab is taken and not one of Qt's
    // choosing.
    if (!enabled && currentIndex() == 4)
        setCurrentIndex(0);
    setTabEnabled(4, enabled);
}

void PlotArea::onPowerChanged(double watts)
{
    for (NoScrollSpinBox *box : std::as_const(powerSpins)) {
        // Without the blocker each box set here would report its change and start this method
        // again.
        const QSignalBlocker blocker(box);
        box->setValue(watts);
    }
    voltagePlot->setPower(watts);
    excursionPlot->setPower(watts);
    portVelocityPlot->setPower(watts);
    responsePlot->setPower(watts);
}

void PlotArea::rebuildCabinCombo()
{
    const QList<cabingain::NamedCabinEnv> envs = loadCabinEnvs();
    const QString active = activeCabinName();
    // Entry 0 is "Off", so environment i stands at i + 1: envs[2] is entry 3 and is fetched below
    // as envs[3 - 1]. An active name that matches no stored environment leaves 0, and the plot
    // gets no cabin gain.
    int chosen = 0;
    {
        // Clearing and refilling changes the current index, which would otherwise reach
        // onCabinComboChanged and from there this method again. Hence the plot is told explicitly
        // below.
        const QSignalBlocker blocker(cabinCombo);
        cabinCombo->clear();
        cabinCombo->addItem(QStringLiteral("Off"));
        for (int i = 0; i < envs.size(); ++i) {
            cabinCombo->addItem(envs[i].name);
            // Names are compared exactly; of several equal names the last one applies.
            if (!active.isEmpty() && envs[i].name == active)
                chosen = i + 1;
        }
        cabinCombo->addItem(QStringLiteral("Manage\u2026"));
        cabinCombo->setCurrentIndex(chosen);
    }
    responsePlot->setCabinEnv(chosen > 0 ? std::optional(envs[chosen - 1].env()) : std::nullopt);
}

void PlotArea::onCabinComboChanged(int index)
{
    if (index < 0)
        return;
    // "Manage…" is the last entry however many environments precede it. Opening the manager does
    // not wait for it to close, so the combo is reset at once, and the dialog's finished signal
    // rebuilds it a second time.
    if (index == cabinCombo->count() - 1)
        showCabinManager();
    else
        setActiveCabinName(index > 0 ? cabinCombo->itemText(index) : QString());
    // Never leaves the combo on "Manage…": it shows the active environment again.
    rebuildCabinCombo();
}

void PlotArea::showCabinManager()
{
    // One manager at a time: a second request brings the open one to the front.
    if (cabinDialog) {
        cabinDialog->raise();
        cabinDialog->activateWindow();
        return;
    }
    // Window-modal over the page's window.
    cabinDialog = new CabinManagerDialog(this);
    cabinDialog->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog deletes itself after closing, so the pointer is cleared here; otherwise the next
    // request would raise a deleted dialog.
    connect(cabinDialog, &QDialog::finished, this, [this] {
        cabinDialog = nullptr;
        // What was added, changed or deleted in the manager reaches the combo and the plot.
        rebuildCabinCombo();
    });
    cabinDialog->open();
}
