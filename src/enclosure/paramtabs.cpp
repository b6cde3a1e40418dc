/*
 * Builds the four parameter panels, each in its own scroll area, and passes a model and its
 * derived state on to them. Which tabs can be used is settled in showTabsFor, reached from
 * showModel with the model's enclosure type and from clear with -1. Further panels are appended
 * behind the four, optionally with a test of the enclosure type that showTabsFor then asks as
 * well.
 */
#include "enclosure/paramtabs.h"

#include "enclosure/helptexts.h"

#include "enclosure/chamberstab.h"
#include "enclosure/drivertab.h"
#include "enclosure/porttab.h"
#include "enclosure/radiatortab.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFrame>
#include <QScrollArea>

#include <utility>

namespace {

// These are positions in the constructor's order of addTab calls, counted from 0; a tab inserted
// before them would shift both.
constexpr int kPortTab = 2;
constexpr int kRadiatorTab = 3;

QScrollArea *wrapInScrollArea(QWidget *panel, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    // The scroll area takes ownership of the panel here, which is why the constructor can create
    // its panels without a parent.
    scroll->setWidget(panel);
    return scroll;
}

} // namespace

ParamTabs::ParamTabs(QWidget *parent)
    : QTabWidget(parent)
    , driverTab(new DriverTab)
    , chambersTab(new ChambersTab)
    , portTab(new PortTab)
    , radiatorTab(new RadiatorTab)
{
    setObjectName(QStringLiteral("encParamTabs"));
    setMinimumHeight(160);
    // One height for every input of the panels, so that rows line up across columns.
    for (QWidget *panel : {static_cast<QWidget *>(driverTab), static_cast<QWidget *>(chambersTab),
                           static_cast<QWidget *>(portTab), static_cast<QWidget *>(radiatorTab)}) {
        for (QAbstractSpinBox *box : panel->findChildren<QAbstractSpinBox *>())
            box->setFixedHeight(26);
        for (QComboBox *combo : panel->findChildren<QComboBox *>())
            combo->setFixedHeight(26);
    }
    addTab(wrapInScrollArea(driverTab, this), QStringLiteral("DRIVER"));
    addTab(wrapInScrollArea(chambersTab, this), QStringLiteral("CHAMBERS"));
    addTab(wrapInScrollArea(portTab, this), QStringLiteral("PORT"));
    addTab(wrapInScrollArea(radiatorTab, this), QStringLiteral("RADIATOR"));
    // What each tab's quantities mean, in its panel (Shift+F1 there) and on the tab itself.
    driverTab->setWhatsThis(helptexts::driverTab());
    // The driver panel's text has to be set before this loop reads it; the other three are asked
    // for the text they already carry.
    const QWidget *panels[] = {driverTab, chambersTab, portTab, radiatorTab};
    for (int i = 0; i < 4; ++i)
        setTabWhatsThis(i, panels[i]->whatsThis());
    setTabEnabled(kRadiatorTab, false);
    // Rows shown or hidden while the PORT tab was not current change its size unnoticed.
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == kPortTab)
            portTab->refit();
    });
}

void ParamTabs::addFollowingTab(QWidget *panel, const QString &title, bool (*shownFor)(int))
{
    for (QAbstractSpinBox *box : panel->findChildren<QAbstractSpinBox *>())
        box->setFixedHeight(26);
    for (QComboBox *combo : panel->findChildren<QComboBox *>())
        combo->setFixedHeight(26);
    const int index = addTab(wrapInScrollArea(panel, this), title);
    if (!panel->whatsThis().isEmpty())
        setTabWhatsThis(index, panel->whatsThis());
    if (shownFor) {
        // The stored index stays right because tabs are only ever appended, never moved or
        // removed.
        typedTabs.append({index, shownFor});
        // Starts in the state for no model, so the test must accept -1; the next showModel or
        // clear decides again.
        setTabEnabled(index, shownFor(-1));
    }
}

void ParamTabs::showModel(const BoxModel &m, const modelstate::ModelState &state)
{
    driverTab->setModel(m, state);
    chambersTab->setModel(m);
    portTab->setModel(m, state);
    radiatorTab->setModel(m);
    showTabsFor(m.encType);
}

void ParamTabs::clear()
{
    driverTab->clear();
    chambersTab->clear();
    portTab->clear();
    radiatorTab->clear();
    showTabsFor(-1);
}

void ParamTabs::showTabsFor(int encType)
{
    const std::pair<int, bool> tabs[] = {{kPortTab, modelstate::hasPort(encType)},
                                         {kRadiatorTab, encType == BoxModel::PassiveRadiator}};
    const auto show = [this](int tab, bool shown) {
        if (isTabEnabled(tab) == shown)
            return;
        // Moves to DRIVER before disabling, since Qt would otherwise choose another enabled tab by
        // itself. Example: with RADIATOR (3) current and a Bandpass4 model arriving, the index
        // goes to 0 first and tab 3 is disabled after that.
        if (!shown && currentIndex() == tab)
            setCurrentIndex(0);
        setTabEnabled(tab, shown);
    };
    for (const auto &[tab, shown] : tabs)
        show(tab, shown);
    for (const auto &[tab, shownFor] : std::as_const(typedTabs))
        show(tab, shownFor(encType));
}
