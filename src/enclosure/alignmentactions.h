#pragma once

#include "engine/alignments.h"

#include <QObject>
#include <QString>

class EnclosureDocument;
class ModelActions;
class QWidget;

// Sizing the current model's box: the alignments, the main port for the cone's excursion limit
// and a passive radiator's added mass for a tuning. Each sizes the effective model (added mass
// and isobaric pairs folded in) and stores the result as one undoable step; a driver or box the
// sizing refuses leaves the model as it is and the refusal is said.
class AlignmentActions : public QObject
{
    Q_OBJECT
public:
    AlignmentActions(EnclosureDocument *doc, ModelActions *actions, QWidget *dialogParent,
                     QObject *parent = nullptr);

    void apply(AlignmentKind kind);
    // The main port of the current vented model made just large enough for the power at which
    // a cone reaches Xmax; a slot keeps its width and gets the height.
    void sizePortForXmax();
    // Sizes the mass added to each radiator of the current model for the tuning fp (Hz).
    void tuneRadiators(double fp);

signals:
    // After the port was sized: what the new size gives, for the line under the port.
    void portSized(const QString &note);

private:
    EnclosureDocument *doc;
    ModelActions *actions;
    QWidget *dialogParent;
};
