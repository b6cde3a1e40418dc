#pragma once

#include <QStackedWidget>

class DriverDatabase;
class PlotArea;
class WelcomePanel;

// The six plots and, on a first start, the welcome panel in their place: shown while the page
// has no model and the store is known to hold no driver, so that an empty plot never greets a
// newcomer.
class PlotStack : public QStackedWidget
{
    Q_OBJECT
public:
    explicit PlotStack(QWidget *parent = nullptr);

    PlotArea *plots() const { return plotArea; }
    WelcomePanel *welcome() const { return panel; }
    bool isWelcomeShown() const;
    // The welcome panel with no model and an empty store (a store that cannot be counted is not
    // known to be empty: the plots stay), the plots otherwise.
    void showWelcomeWhen(int modelCount, DriverDatabase *store);

private:
    PlotArea *plotArea = nullptr;
    WelcomePanel *panel = nullptr;
};
