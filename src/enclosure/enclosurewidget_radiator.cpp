/*
 * Keeps the radiator tab usable only while the current model is a passive-radiator box, and turns
 * a wanted tuning into added mass. Tuning works on a copy, which goes to commitEdit only if the
 * calculation succeeds, so a refused tuning leaves the document untouched.
 */
#include "enclosure/enclosurewidget.h"

#include "enclosure/enclosuredocument.h"
#include "enclosure/radiatortab.h"
#include "engine/passiveradiator.h"
#include "widgets/prompts.h"

#include <QTabWidget>

namespace {

constexpr int kRadiatorTab = 3;

} // namespace

void EnclosureWidget::updateRadiatorTab()
{
    const bool radiator =
        doc->hasCurrent() && doc->at(doc->currentIndex()).encType == BoxModel::PassiveRadiator;
    if (paramTabs->isTabEnabled(kRadiatorTab) == radiator)
        return;
    // Moves to the first tab before disabling, so the page shown next is not left to the tab
    // widget.
    if (!radiator && paramTabs->currentIndex() == kRadiatorTab)
        paramTabs->setCurrentIndex(0);
    paramTabs->setTabEnabled(kRadiatorTab, radiator);
}

// Sizes the mass added to each radiator of the current model for the tuning fp, as one step.
void EnclosureWidget::onTuneRadiators(double fp)
{
    if (!doc->hasCurrent())
        return;
    BoxModel m = doc->at(doc->currentIndex());
    const RadiatorTuningOutcome o = pp::radiatorAddedMassFor(m, fp);
    if (!o.ok) {
        prompts::information(this, o.title, o.text);
        return;
    }
    m.prAddedMass_g = o.addedMass_g;
    commitEdit(m, QStringLiteral("Tune radiators to %1 Hz").arg(fp, 0, 'f', 1));
}
