// Which rows, captions, buttons and tabs each enclosure type shows.

#include "enclosure/enclosurewidget.h"

#include "widgets/numericinputs.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

// Leaves a tab before disabling it, so that the user lands on tab 0. Enabling a tab never changes
// the current page.
void EnclosureWidget::setTabEnabledSafely(QTabWidget *tabs, int index, bool enabled)
{
    if (!enabled && tabs->currentIndex() == index)
        tabs->setCurrentIndex(0);
    tabs->setTabEnabled(index, enabled);
}

// Sets every type-dependent row, caption, button and tab on each call, so switching types leaves
// nothing over from the previous one. It changes what is displayed, not the model's values.
void EnclosureWidget::applyTypeVisibility(int type)
{
    const bool sealed = type == BoxModel::Sealed;
    const bool vented = type == BoxModel::Vented;
    const bool ib = type == BoxModel::InfiniteBaffle;
    const bool bp4 = type == BoxModel::Bandpass4;
    const bool bp6 = type == BoxModel::Bandpass6;
    const bool bandpass = bp4 || bp6;
    // A passive-radiator box matches none of these flags: it keeps the volume row but gets no port
    // rows and no alignment button.
    const bool ported = vented || bandpass;

    // CHAMBERS
    volumeCaption->setText(bp4   ? QStringLiteral("REAR (sealed)")
                           : bp6 ? QStringLiteral("REAR")
                                 : QStringLiteral("BOX VOL"));
    chamberForm->setRowVisible(volumeBox, !ib);
    chamberForm->setRowVisible(frontVol, bandpass);
    chamberForm->setRowVisible(frontFb, bandpass);
    chamberForm->setRowVisible(frontQl, bandpass);
    frontVolCaption->setText(bp6 ? QStringLiteral("FRONT VOL")
                                 : QStringLiteral("FRONT VOL (ported)"));
    chamberForm->setRowVisible(infinityLabel, ib);
    chamberForm->setRowVisible(rearFb, bp6);
    chamberForm->setRowVisible(rearQl, bp6);
    chamberForm->setRowVisible(chFb, vented);
    chamberForm->setRowVisible(chQl, vented);

    // PORT
    rearPort.formLayout->setRowVisible(rearPort.fb, ported);
    rearPort.formLayout->setRowVisible(rearPort.ql, ported);
    rearPort.fbCaption->setText(bp4   ? QStringLiteral("Front fb:")
                                : bp6 ? QStringLiteral("Rear fb:")
                                      : QStringLiteral("fb:"));
    rearPort.qlCaption->setText(bp4   ? QStringLiteral("Front QL:")
                                : bp6 ? QStringLiteral("Rear QL:")
                                      : QStringLiteral("QL:"));
    // Only the 4th-order bandpass titles its single port, because there the rearPort widgets
    // describe the front chamber's port.
    portTitle->setText(bp4 ? QStringLiteral("FRONT PORT") : QString());
    portTitle->setVisible(bp4);
    // Rebuilds only when the need for two port groups differs from portDual. With portDual false,
    // for example, vented and 4th-order bandpass both keep the present arrangement.
    if (bp6 != portDual)
        rebuildPortArrangement(bp6);
    frontPortGroup->setVisible(bp6);

    // DRIVER: the alignments that suit the type
    besselBtn->setVisible(sealed);
    b2Btn->setVisible(sealed);
    b4Btn->setVisible(vented);
    bp4Btn->setVisible(bp4);
    bp6Btn->setVisible(bp6);

    setTabEnabledSafely(paramTabs, 2, ported);
    setTabEnabledSafely(plotTabs, 4, ported);
    setResultCaptions(type);
}

// Indices 1 and 2 must match the order in which showResultRows fills the values: fc, then qtc.
// Changing the order there means changing it here.
void EnclosureWidget::setResultCaptions(int type)
{
    const bool bandpass = type == BoxModel::Bandpass4 || type == BoxModel::Bandpass6;
    const bool vented = type == BoxModel::Vented;
    resultCaptions[1]->setText(bandpass ? QStringLiteral("fb_f:")
                               : vented ? QStringLiteral("fb:")
                                        : QStringLiteral("Fc:"));
    resultCaptions[2]->setText(bandpass ? QStringLiteral("Ripple:")
                               : vented ? QStringLiteral("\u2013:")
                                        : QStringLiteral("Qtc:"));
    // Caption and value are shown or hidden together, so no label is left without its number.
    // Vented, infinite-baffle and passive-radiator boxes lose this row.
    const bool row2 = type == BoxModel::Sealed || bandpass;
    resultCaptions[2]->setVisible(row2);
    resultValues[2]->setVisible(row2);
}
