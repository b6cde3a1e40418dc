#pragma once

#include "engine/boxmodel.h"
#include "engine/modelstate.h"

#include <QList>
#include <QTabWidget>

#include <utility>

class ChambersTab;
class DriverTab;
class PortTab;
class RadiatorTab;

// The enclosure page's parameter tabs: DRIVER, CHAMBERS, PORT and RADIATOR, each in a scroll
// area, every input of one height. The PORT tab exists only for ported models and the RADIATOR
// tab only for passive-radiator models; a tab that goes while it is shown hands over to DRIVER.
class ParamTabs : public QTabWidget
{
    Q_OBJECT
public:
    explicit ParamTabs(QWidget *parent = nullptr);

    DriverTab *driver() const { return driverTab; }
    ChambersTab *chambers() const { return chambersTab; }
    PortTab *port() const { return portTab; }
    RadiatorTab *radiator() const { return radiatorTab; }

    // Fills the tabs from a model and what the engine derived for it.
    void showModel(const BoxModel &m, const modelstate::ModelState &state);
    // No model: the tabs cleared, PORT and RADIATOR gone.
    void clear();
    // A tab that follows the document by itself (the line, the signal chain, the box build),
    // after the four above, scrolled like them; with `shownFor`, enabled only while the current
    // model's enclosure type passes it (-1 without a model). Its panel's What's This is the
    // tab's.
    void addFollowingTab(QWidget *panel, const QString &title, bool (*shownFor)(int) = nullptr);

private:
    void showTabsFor(int encType);

    DriverTab *driverTab = nullptr;
    ChambersTab *chambersTab = nullptr;
    PortTab *portTab = nullptr;
    RadiatorTab *radiatorTab = nullptr;
    QList<std::pair<int, bool (*)(int)>> typedTabs; // following tabs shown for some types only
};
