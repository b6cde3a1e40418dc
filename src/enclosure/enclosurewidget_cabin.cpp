// The CABIN choice of the SPL tab: "Off", the stored cabin environments and "Manage…", which
// opens the manager. The choice is kept by name in the settings and reaches the SPL plot as the
// environment's f0, Q and gain.

#include "enclosure/enclosurewidget.h"

#include "enclosure/cabinmanagerdialog.h"
#include "enclosure/cabinsettings.h"
#include "plots/responseplot.h"

#include <QComboBox>
#include <QSignalBlocker>

#include <optional>

void EnclosureWidget::rebuildCabinCombo()
{
    if (!cabinCombo)
        return;
    const QList<cabingain::NamedCabinEnv> envs = loadCabinEnvs();
    const QString active = activeCabinName();

    int chosen = 0;
    {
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

    if (responsePlot) {
        responsePlot->setCabinEnv(chosen > 0 ? std::optional(envs[chosen - 1].env())
                                             : std::nullopt);
    }
}

void EnclosureWidget::onCabinComboChanged(int index)
{
    if (!cabinCombo || index < 0)
        return;
    if (index == cabinCombo->count() - 1)
        showCabinManager();
    else
        setActiveCabinName(index > 0 ? cabinCombo->itemText(index) : QString());
    // Never leaves the combo on "Manage…": it shows the active environment again.
    rebuildCabinCombo();
}

void EnclosureWidget::showCabinManager()
{
    if (cabinDialog) {
        cabinDialog->raise();
        cabinDialog->activateWindow();
        return;
    }
    cabinDialog = new CabinManagerDialog(this);
    cabinDialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(cabinDialog, &QDialog::finished, this, [this] {
        cabinDialog = nullptr;
        // What was added, changed or deleted in the manager reaches the combo and the plot.
        rebuildCabinCombo();
    });
    cabinDialog->open();
}
