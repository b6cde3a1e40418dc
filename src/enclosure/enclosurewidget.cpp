#include "enclosure/enclosurewidget.h"

#include "widgets/numericinputs.h"
#include "widgets/theme.h"
#include "plots/excursionplot.h"
#include "plots/groupdelayplot.h"
#include "plots/maxsplplot.h"
#include "plots/portvelocityplot.h"
#include "plots/responseplot.h"
#include "plots/voltageplot.h"

#include <QEvent>
#include <QKeySequence>
#include <QListWidget>
#include <QRadioButton>
#include <QShortcut>

EnclosureWidget::EnclosureWidget(DriverDatabase *db, QWidget *parent)
    : QWidget(parent)
    , database(db)
{
    buildUi();
    refreshDriverList();
    rebuildCabinCombo();

    // The T/S boxes carry a state-dependent style that the theme switch must re-apply.
    connect(Theme::instance(), &Theme::themeChanged, this, [this] {
        if (tsLocked)
            lockTsFields();
        else
            unlockTsFields();
        // The list's text colours come from the theme too.
        updateModelList();
    });

    // Page shortcuts, active only while the focus is inside the page. The file actions connect
    // to them.
    saveShortcut = new QShortcut(QKeySequence::Save, this);
    saveShortcut->setContext(Qt::WidgetWithChildrenShortcut);
    openShortcut = new QShortcut(QKeySequence::Open, this);
    openShortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(saveShortcut, &QShortcut::activated, this, &EnclosureWidget::onSaveProject);
    connect(openShortcut, &QShortcut::activated, this, &EnclosureWidget::onLoadProject);
}

QList<PlotBase *> EnclosureWidget::allPlots() const
{
    return {responsePlot, groupDelayPlot, voltagePlot, excursionPlot, portVelocityPlot, maxSplPlot};
}

void EnclosureWidget::updatePlot()
{
    // Plots draw effective models (added mass and isobaric pairs folded in); the stored results
    // travel with each copy. Hidden models are dropped and the highlight follows the current
    // model into the filtered list.
    QList<BoxModel> shown;
    shown.reserve(models.size());
    int highlight = -1;
    for (int i = 0; i < models.size(); ++i) {
        if (!models[i].visible)
            continue;
        if (i == currentIndex)
            highlight = int(shown.size());
        shown.append(effectiveModel(models[i]));
    }
    plotModels = shown;
    plotHighlightIndex = highlight;
    for (PlotBase *plot : allPlots())
        plot->setModels(shown, highlight);
}

void EnclosureWidget::setPlotRanges(const PlotRangeSettings &ranges)
{
    plotRangeCopy = ranges;
    auto apply = [](PlotBase *plot, const std::optional<double> &lo,
                    const std::optional<double> &hi) {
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

void EnclosureWidget::setSpeedOfSound(double c)
{
    if (!(c > 0))
        return;
    pp::g_C = c;
    recalculateAll();
    updatePortLength();
    updatePlot();
}

void EnclosureWidget::applyPerDriverMode(bool on)
{
    for (int i = 0; i < perDriverRadios.size(); ++i) {
        QRadioButton *checked = on ? perDriverRadios[i] : totalRadios[i];
        const QSignalBlocker b1(perDriverRadios[i]);
        const QSignalBlocker b2(totalRadios[i]);
        checked->setChecked(true);
    }
    responsePlot->setPerDriverMode(on);
    voltagePlot->setPerDriverMode(on);
    excursionPlot->setPerDriverMode(on);
    portVelocityPlot->setPerDriverMode(on);
}

void EnclosureWidget::onPowerChanged(double watts)
{
    for (NoScrollSpinBox *box : std::as_const(powerSpins)) {
        const QSignalBlocker blocker(box);
        box->setValue(watts);
    }
    voltagePlot->setPower(watts);
    excursionPlot->setPower(watts);
    portVelocityPlot->setPower(watts);
    responsePlot->setPower(watts);
}

bool EnclosureWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (modelListView && watched == modelListView->viewport()) {
        if (event->type() == QEvent::MouseButtonPress && handleSwatchPress(event))
            return true;
        if (event->type() == QEvent::Drop) {
            // Let the list move its items first, then read the new order from them.
            QMetaObject::invokeMethod(this, &EnclosureWidget::onListReordered,
                                      Qt::QueuedConnection);
        }
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::MouseButtonDblClick && handleTsDoubleClick(watched, event))
        return true;
    return QWidget::eventFilter(watched, event);
}
