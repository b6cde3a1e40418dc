/*
 * Holds the plots and the welcome panel as two pages of one stack and picks between them by the
 * number of models and drivers.
 */
#include "enclosure/plotstack.h"

#include "db/driverdb.h"
#include "enclosure/plotarea.h"
#include "enclosure/welcomepanel.h"

PlotStack::PlotStack(QWidget *parent)
    : QStackedWidget(parent)
    , plotArea(new PlotArea(this))
    , panel(new WelcomePanel(this))
{
    setObjectName(QStringLiteral("encPlotStack"));
    addWidget(plotArea);
    addWidget(panel);
}

bool PlotStack::isWelcomeShown() const
{
    return currentWidget() == panel;
}

void PlotStack::showWelcomeWhen(int modelCount, DriverDatabase *store)
{
    bool show = modelCount == 0;
    if (show && store && store->isOpen()) {
        bool counted = false;
        // A count of 0 is believed only if `counted` was set; the call stands first so that the
        // flag is written before it is read.
        show = store->driverCount(&counted) == 0 && counted;
    }
    setCurrentWidget(show ? static_cast<QWidget *>(panel) : plotArea);
}
