// The plot area and, on a first start, the welcome panel in its place: shown while the page has
// no model and the store holds no driver, so that an empty plot never greets a newcomer.

#include "enclosure/enclosurewidget.h"

#include "db/driverdb.h"
#include "enclosure/plotarea.h"
#include "enclosure/welcomepanel.h"

#include <QStackedWidget>

QWidget *EnclosureWidget::buildPlotStack(QWidget *parent)
{
    plotStack = new QStackedWidget(parent);
    plotStack->setObjectName(QStringLiteral("encPlotStack"));
    plotArea = new PlotArea(plotStack);
    welcome = new WelcomePanel(plotStack);
    plotStack->addWidget(plotArea);
    plotStack->addWidget(welcome);
    // Opening a project is the page's own file action; the other choices are the window's.
    connect(welcome, &WelcomePanel::openProjectRequested, this, &EnclosureWidget::onLoadProject);
    return plotStack;
}

bool EnclosureWidget::isWelcomeShown() const
{
    return plotStack->currentWidget() == welcome;
}

void EnclosureWidget::updateWelcome()
{
    bool show = doc->count() == 0;
    if (show && database && database->isOpen()) {
        // A store that cannot be counted is not known to be empty: the plots stay.
        bool counted = false;
        show = database->driverCount(&counted) == 0 && counted;
    }
    plotStack->setCurrentWidget(show ? static_cast<QWidget *>(welcome) : plotArea);
}
