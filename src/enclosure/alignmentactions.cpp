/*
 * Works out sizes for the current model's box and stores each accepted result as one edit. The
 * three slots share one path: they return without a current model, let the engine work out a size,
 * show a message and stop when it refuses, and otherwise write the result into a copy of the model
 * and hand that copy to commitEdit. The document is only read directly here, so leaving before the
 * commit changes nothing.
 */
#include "enclosure/alignmentactions.h"

#include "enclosure/enclosuredocument.h"
#include "enclosure/modelactions.h"
#include "engine/boxmodel.h"
#include "engine/passiveradiator.h"
#include "engine/portsizing.h"
#include "widgets/prompts.h"

#include <QApplication>
#include <QMessageBox>

#include <cmath>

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
    // The outcome goes into the stored model, not the effective one it was sized from; otherwise
    // the folded-in added mass and isobaric pairs would be saved as the user's own values.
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
    // Override cursors stack, so each set needs its own restore. It comes before the result is
    // tested, so that neither the early return nor a message box is left with the busy cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    portsizing::Result r = portsizing::sizeForExcursion(effectiveModel(m), request);
    QApplication::restoreOverrideCursor();
    if (!r.ok) {
        prompts::information(dialogParent, QStringLiteral("Size port for Xmax"), r.error);
        return;
    }
    // A cone that unloads under the tuning sets a power the music never needs: a subsonic
    // filter first, then the port for what the box takes above it.
    if (r.unloadsBelowTuning) {
        const auto answer = prompts::question(
            dialogParent, QStringLiteral("Size port for Xmax"),
            QStringLiteral("The cone reaches Xmax at %1 Hz, below the tuning (%2 Hz), where the "
                           "port no longer loads it: a port sized for that power is sized for "
                           "the cone unloading. A 24 dB/oct subsonic filter at %3 Hz lets the "
                           "box take more power first.")
                .arg(r.excursionFreq, 0, 'f', 0)
                .arg(m.fb, 0, 'f', 1)
                .arg(r.suggestedFilterHz, 0, 'f', 0),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes,
            {{QMessageBox::Yes, QStringLiteral("Add the filter, then size")},
             {QMessageBox::No, QStringLiteral("Size without a filter")}});
        // Cancel drops the local copy. No falls through with the first result, and the filter
        // stays as the model had it.
        if (answer == QMessageBox::Cancel)
            return;
        if (answer == QMessageBox::Yes) {
            m.hpfOrder = BoxModel::Hpf24dB;
            // Rounded to whole hertz so that the stored filter is the one named in the question:
            // 27.6 Hz is shown and stored as 28.
            m.hpfFreq = std::round(r.suggestedFilterHz);
            QApplication::setOverrideCursor(Qt::WaitCursor);
            // The copy now holds the filter, so this run replaces the whole first result,
            // including the power and frequency quoted in the note. The question is not asked a
            // second time.
            r = portsizing::sizeForExcursion(effectiveModel(m), request);
            QApplication::restoreOverrideCursor();
            if (!r.ok) {
                prompts::information(dialogParent, QStringLiteral("Size port for Xmax"), r.error);
                return;
            }
        }
    }
    const bool slot = m.portShape == BoxModel::Rectangular;
    (slot ? m.portHeight_mm : m.portWidth_mm) = r.size_mm;
    // A filter accepted above and the new size go in together, so they form one step and not two.
    actions->commitEdit(m, QStringLiteral("Size port for Xmax"));
    // Reached only after a commit; a refusal or Cancel sends no note.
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
