// The CABIN choice of the SPL tab. Until environments can be fitted and stored, the only choice
// is "Off" and the response is drawn without cabin gain.

#include "enclosure/enclosurewidget.h"

#include "plots/responseplot.h"

#include <QComboBox>

void EnclosureWidget::rebuildCabinCombo()
{
    const QSignalBlocker blocker(cabinCombo);
    cabinCombo->clear();
    cabinCombo->addItem(QStringLiteral("Off"));
    cabinCombo->setCurrentIndex(0);
}

void EnclosureWidget::onCabinComboChanged(int)
{
    responsePlot->setCabinEnv(std::nullopt);
}
