#include "enclosure/alignmentactions.h"

#include "enclosure/enclosuredocument.h"
#include "enclosure/modelactions.h"
#include "engine/boxmodel.h"
#include "engine/passiveradiator.h"
#include "engine/portsizing.h"
#include "widgets/prompts.h"

#include <QApplication>

AlignmentActions::AlignmentActions(EnclosureDocument *document, ModelActions *modelActions,
                                   QWidget *parentForDialogs, QObject *parent)
    : QObject(parent)
    , doc(document)
    , actions(modelActions)
    , dialogParent(parentForDialogs)
{}

void AlignmentActions::apply(AlignmentKind kind)
{
    if (!doc->hasCurrent())
        return;
    const AlignmentOutcome o = alignWith(kind, effectiveModel(doc->at(doc->currentIndex())));
    if (!o.ok) {
        prompts::information(dialogParent, o.title, o.text);
        return;
    }
    BoxModel m = doc->at(doc->currentIndex());
    applyAlignment(m, o);
    // One change: the volumes and tunings, the automatic name and the derived block together.
    actions->commitEdit(m, QStringLiteral("Apply alignment"));
}

void AlignmentActions::sizePortForXmax()
{
    if (!doc->hasCurrent())
        return;
    BoxModel m = doc->at(doc->currentIndex());
    portsizing::Request request;
    request.shape = m.portShape;
    request.width_mm = m.portWidth_mm;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const portsizing::Result r = portsizing::sizeForExcursion(effectiveModel(m), request);
    QApplication::restoreOverrideCursor();
    if (!r.ok) {
        prompts::information(dialogParent, QStringLiteral("Size port for Xmax"), r.error);
        return;
    }
    const bool slot = m.portShape == BoxModel::Rectangular;
    (slot ? m.portHeight_mm : m.portWidth_mm) = r.size_mm;
    actions->commitEdit(m, QStringLiteral("Size port for Xmax"));
    emit portSized(
        QStringLiteral("%1 %2 mm: at %3 W RMS a cone's peak excursion reaches Xmax (%4 mm) at "
                       "%5 Hz, and the ports' peak air velocity is then %6 m/s, the limit of "
                       "their flare.")
            .arg(slot ? QStringLiteral("Slot height") : QStringLiteral("Diameter"),
                 QString::number(r.size_mm, 'f', 1), QString::number(r.power_W, 'f', 0),
                 QString::number(r.limit_mm, 'f', 1), QString::number(r.excursionFreq, 'f', 0),
                 QString::number(r.peakVelocity, 'f', 1)));
}

void AlignmentActions::tuneRadiators(double fp)
{
    if (!doc->hasCurrent())
        return;
    BoxModel m = doc->at(doc->currentIndex());
    const RadiatorTuningOutcome o = pp::radiatorAddedMassFor(m, fp);
    if (!o.ok) {
        prompts::information(dialogParent, o.title, o.text);
        return;
    }
    m.prAddedMass_g = o.addedMass_g;
    actions->commitEdit(m, QStringLiteral("Tune radiators to %1 Hz").arg(fp, 0, 'f', 1));
}
