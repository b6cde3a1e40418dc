/*
 * Holds the undoable steps on an enclosure document and the wording of their names. Each command
 * records the state it will go back to when it is constructed, so it must be created while the
 * document is still unchanged and pushed before anything else alters it; pushing runs redo(),
 * which makes the change. Models are addressed by index, which holds because the stack undoes and
 * redoes steps strictly in order. The commands keep a plain pointer to the document, so it has to
 * outlive them.
 */
#include "enclosure/enclosurecommands.h"

#include "enclosure/enclosuredocument.h"
#include "engine/boxdesignjson.h"
#include "engine/boxmodelio.h"

#include <QHash>
#include <QJsonObject>

namespace enclosurecommands {

// Compares the two models in their JSON form, so a field that modelToJson() does not write cannot
// show up as a change. Equal models give an empty list. When a new volume also alters the
// automatic name, "name" is dropped and only "volumeL" remains.
QStringList changedKeys(const BoxModel &before, const BoxModel &after)
{
    const QJsonObject a = boxmodelio::modelToJson(before);
    const QJsonObject b = boxmodelio::modelToJson(after);
    QStringList keys;
    for (auto it = b.begin(); it != b.end(); ++it) {
        // value() gives Undefined for a missing key, which equals no stored value, so a key that
        // only the later model has counts as changed too.
        if (a.value(it.key()) != it.value())
            keys.append(it.key());
    }
    // Keys written only away from their default leave the file when set back to it.
    for (auto it = a.begin(); it != a.end(); ++it) {
        if (!b.contains(it.key()))
            keys.append(it.key());
    }
    // The legacy type flags follow "encType"; the automatic name follows volume, type and
    // driver. Neither is what the user edited when something else changed with it.
    if (keys.contains(QStringLiteral("encType"))) {
        // Going from sealed to vented may change both "encType" and "isVented"; with the flag
        // removed, a single key is left and the step can be called "Edit enclosure type" instead
        // of "Edit model".
        keys.removeAll(QStringLiteral("isVented"));
        keys.removeAll(QStringLiteral("isInfiniteBaffle"));
        // An open baffle's frame keys come and go with its type.
        keys.removeAll(QStringLiteral("baffleFrame"));
        keys.removeAll(QStringLiteral("wingDepth_mm"));
    }
    // A "name" standing alone is kept, since the name is then what was edited. If "autoName"
    // changed along with it, that key remains and has the same label.
    if (keys.size() > 1)
        keys.removeAll(QStringLiteral("name"));
    // Keys missing from the later model were appended last; sorting makes the same set of fields
    // give the same list whichever way it was found.
    keys.sort();
    return keys;
}

// Names a step after its field when exactly one changed: "fb" gives "Edit tuning". No keys, or
// several, give "Edit model".
QString editText(const QStringList &keys)
{
    // Built on the first call and then reused. Keys that mean the same to the user share a label,
    // as "encType" and the two type flags do.
    static const QHash<QString, QString> labels = {
        {QStringLiteral("fs"), QStringLiteral("f\u209b")},
        {QStringLiteral("Vas_L"), QStringLiteral("Vas")},
        {QStringLiteral("Re"), QStringLiteral("R\u2091")},
        {QStringLiteral("mms_g"), QStringLiteral("mms")},
        {QStringLiteral("Sd_cm2"), QStringLiteral("Sd")},
        {QStringLiteral("volumeL"), QStringLiteral("box volume")},
        {QStringLiteral("volumeFront_L"), QStringLiteral("front volume")},
        {QStringLiteral("fbFront"), QStringLiteral("front fb")},
        {QStringLiteral("QLFront"), QStringLiteral("front QL")},
        {QStringLiteral("numDrivers"), QStringLiteral("driver count")},
        {QStringLiteral("addedMass_g"), QStringLiteral("added mass")},
        {QStringLiteral("hpfOrder"), QStringLiteral("subsonic filter")},
        {QStringLiteral("hpfFreq"), QStringLiteral("subsonic corner")},
        {QStringLiteral("chain"), QStringLiteral("signal chain")},
        {QStringLiteral("amplifier"), QStringLiteral("amplifier")},
        {QStringLiteral("numPorts"), QStringLiteral("port count")},
        {QStringLiteral("portWidth_mm"), QStringLiteral("port size")},
        {QStringLiteral("portHeight_mm"), QStringLiteral("port height")},
        {QStringLiteral("portShape"), QStringLiteral("port shape")},
        {QStringLiteral("portFlare"), QStringLiteral("port flare")},
        {QStringLiteral("portWalls"), QStringLiteral("port walls")},
        {QStringLiteral("portInsertDepth_mm"), QStringLiteral("port insertion")},
        {QStringLiteral("numRadiators"), QStringLiteral("radiator count")},
        {QStringLiteral("prSp_cm2"), QStringLiteral("radiator Sp")},
        {QStringLiteral("prMmp_g"), QStringLiteral("radiator Mmp")},
        {QStringLiteral("prCmp_mmPerN"), QStringLiteral("radiator Cmp")},
        {QStringLiteral("prQmp"), QStringLiteral("radiator Qmp")},
        {QStringLiteral("prAddedMass_g"), QStringLiteral("radiator added mass")},
        {QStringLiteral("prXmax_mm"), QStringLiteral("radiator Xmax")},
        {QStringLiteral("Qts"), QStringLiteral("Qts")},
        {QStringLiteral("Qes"), QStringLiteral("Qes")},
        {QStringLiteral("Qms"), QStringLiteral("Qms")},
        {QStringLiteral("BL"), QStringLiteral("BL")},
        {QStringLiteral("QL"), QStringLiteral("QL")},
        {QStringLiteral("fb"), QStringLiteral("tuning")},
        {QStringLiteral("Le_mH"), QStringLiteral("Lₑ")},
        {QStringLiteral("fLe"), QStringLiteral("Lₑ frequency")},
        {QStringLiteral("KLe"), QStringLiteral("coil semi-inductance")},
        {QStringLiteral("coilModel"), QStringLiteral("coil model")},
        {QStringLiteral("coilN"), QStringLiteral("coil exponent")},
        {QStringLiteral("L2_mH"), QStringLiteral("L₂")},
        {QStringLiteral("R2"), QStringLiteral("R₂")},
        {QStringLiteral("pe_W"), QStringLiteral("Pe")},
        {QStringLiteral("xmax_mm"), QStringLiteral("Xmax")},
        {QStringLiteral("xlim_mm"), QStringLiteral("Xlim")},
        {QStringLiteral("wiringMode"), QStringLiteral("driver wiring")},
        {QStringLiteral("isDVC"), QStringLiteral("dual voice coil")},
        {QStringLiteral("dvcWiring"), QStringLiteral("voice-coil wiring")},
        {QStringLiteral("ReCoil"), QStringLiteral("R\u2091 per coil")},
        {QStringLiteral("LeCoil_mH"), QStringLiteral("Le per coil")},
        {QStringLiteral("BLCoil"), QStringLiteral("BL per coil")},
        {QStringLiteral("encType"), QStringLiteral("enclosure type")},
        {QStringLiteral("isVented"), QStringLiteral("enclosure type")},
        {QStringLiteral("isInfiniteBaffle"), QStringLiteral("enclosure type")},
        {QStringLiteral("mounting"), QStringLiteral("mounting")},
        {QStringLiteral("driverId"), QStringLiteral("driver")},
        {QStringLiteral("name"), QStringLiteral("name")},
        {QStringLiteral("autoName"), QStringLiteral("name")},
        {QStringLiteral("color"), QStringLiteral("colour")},
        {QStringLiteral("visible"), QStringLiteral("visibility")},
        {QStringLiteral("radiationSpace"), QStringLiteral("radiation space")},
        {QStringLiteral("radiationLoad"), QStringLiteral("radiation impedance")},
        {QStringLiteral("portWallThick_mm"), QStringLiteral("port wall thickness")},
        {QStringLiteral("portExtraSurfArea_cm2"), QStringLiteral("port bracing")},
        {QStringLiteral("numPortsFront"), QStringLiteral("front port count")},
        {QStringLiteral("portFrontWidth_mm"), QStringLiteral("front port size")},
        {QStringLiteral("portFrontHeight_mm"), QStringLiteral("front port height")},
        {QStringLiteral("portFrontShape"), QStringLiteral("front port shape")},
        {QStringLiteral("portFrontFlare"), QStringLiteral("front port flare")},
        {QStringLiteral("portFrontWalls"), QStringLiteral("front port walls")},
        {QStringLiteral("portFrontInsertDepth_mm"), QStringLiteral("front port insertion")},
        {QStringLiteral("portFrontWallThick_mm"), QStringLiteral("front port wall thickness")},
        {QStringLiteral("portFrontExtraSurfArea_cm2"), QStringLiteral("front port bracing")},
        {QStringLiteral("lineSegments"), QStringLiteral("line segments")},
        {QStringLiteral("lineDriverTap_cm"), QStringLiteral("driver position")},
        {QStringLiteral("lineDriverTap2_cm"), QStringLiteral("second tap")},
        {QStringLiteral("lineRearChamber_L"), QStringLiteral("rear chamber")},
        {QStringLiteral("lineThroatChamber_L"), QStringLiteral("throat chamber")},
        {QStringLiteral("lineMouthDistance_cm"), QStringLiteral("mouth distance")},
    };
    // A file key never reaches the user: a field without a label is named as the model.
    if (keys.size() != 1)
        return QStringLiteral("Edit model");
    // This table comes first and designKeyWords() is asked only about keys it lacks. If that has
    // no words either, the text falls back to "Edit model", so a new field wants an entry in one
    // of the two.
    const QString words = labels.contains(keys.first()) ? labels.value(keys.first())
                                                        : boxmodelio::designKeyWords(keys.first());
    return words.isEmpty() ? QStringLiteral("Edit model") : QStringLiteral("Edit ") + words;
}

} // namespace enclosurecommands

// Copies the model at `index` as the state to return to, so the edit must not have been stored
// yet. The current model is recorded separately, because the edited one need not be the current
// one.
EditModelCommand::EditModelCommand(EnclosureDocument *doc, int index, const BoxModel &after,
                                   const QString &text, const QString &mergeKey)
    : QUndoCommand(text)
    , doc(doc)
    , index(index)
    , before(doc->at(index))
    , after(after)
    , mergeKey(mergeKey)
    , current(doc->currentIndex())
    , selectionEpoch(doc->selectionEpoch())
{}

// Both ways the model that was current when the edit was made becomes current again: the
// edited one for an edit on the tabs, the one the user worked on for a swatch or colour change.
void EditModelCommand::redo()
{
    doc->select(current);
    // Also runs when the command is pushed, so the push itself stores the edit in the document.
    doc->setModelAt(index, after);
}

void EditModelCommand::undo()
{
    doc->select(current);
    // Puts back the whole earlier model, not just the edited fields, so a change made to this
    // model outside the undo stack would be lost here.
    doc->setModelAt(index, before);
}

// Qt offers a command for merging only when its id equals that of the one before it and is not -1.
// An empty merge key therefore makes the edit a step of its own.
int EditModelCommand::id() const
{
    // One id for every mergeable edit; mergeWith decides by model and fields.
    return mergeKey.isEmpty() ? -1 : 1;
}

bool EditModelCommand::mergeWith(const QUndoCommand *other)
{
    // The cast relies on the id alone, so another command class used on the same stack must not
    // return 1 from id().
    const auto *next = static_cast<const EditModelCommand *>(other);
    // Edits merge only on the same model, with the same merge key and in the same selection epoch.
    // A different epoch starts a new step even when the same field is edited again.
    if (next->index != index || next->mergeKey != mergeKey ||
        next->selectionEpoch != selectionEpoch)
        return false;
    // Only the end state moves on, while `before` stays that of the first edit. Volumes typed as
    // 50, 55 and 60 become one step, and a single undo returns to the volume before the 50.
    after = next->after;
    // Typed back to where it started: the step is no step at all.
    if (boxmodelio::modelToJson(after) == boxmodelio::modelToJson(before))
        setObsolete(true);
    // True lets the stack delete `other`. Its redo() has already run, so the document holds the
    // merged state; a command marked obsolete is then removed from the stack as well.
    return true;
}

// Remembers which model was current before the insertion, for undo() to return to.
InsertModelCommand::InsertModelCommand(EnclosureDocument *doc, int index, const BoxModel &model,
                                       const QString &text)
    : QUndoCommand(text)
    , doc(doc)
    , index(index)
    , model(model)
    , previousCurrent(doc->currentIndex())
{}

void InsertModelCommand::redo()
{
    // The document returns the index the model ended up at, which is kept so that undo() removes
    // that very model, and a later redo() asks for the same place.
    index = doc->insertModel(index, model);
}

void InsertModelCommand::undo()
{
    // Removal comes first because previousCurrent counts rows without the inserted model. With row
    // 2 current and an insertion at row 1, the old current model sits at row 3 until the new one
    // is gone.
    doc->removeModel(index);
    doc->select(previousCurrent);
}

RemoveModelCommand::RemoveModelCommand(EnclosureDocument *doc, int index, const QString &text)
    : QUndoCommand(text)
    , doc(doc)
    , index(index)
    , removed(doc->at(index))
    , previousCurrent(doc->currentIndex())
{}

void RemoveModelCommand::redo()
{
    // Keeps the model the document hands back, so undo() restores it as it was at the moment of
    // removal and not as it was when the command was created.
    removed = doc->removeModel(index);
}

void RemoveModelCommand::undo()
{
    // Inserted before selecting, because previousCurrent counts rows with this model in place. If
    // the last of three models was current and removed, row 2 exists again only after the
    // insertion.
    doc->insertModel(index, removed);
    doc->select(previousCurrent);
}

MoveModelCommand::MoveModelCommand(EnclosureDocument *doc, int from, int to, const QString &text)
    : QUndoCommand(text)
    , doc(doc)
    , from(from)
    , to(to)
{}

void MoveModelCommand::redo()
{
    doc->moveModel(from, to);
}

void MoveModelCommand::undo()
{
    // Undoing is the same move with the ends swapped, so `to` must be the row where the model ends
    // up. Moving A from row 0 to row 2 turns A B C into B C A, and moving row 2 back to row 0
    // restores A B C.
    doc->moveModel(to, from);
}

// Keeps the full model list, current index and project path of both sides. QList shares its data
// until one copy is changed, so holding the lists costs little at first.
ResetModelsCommand::ResetModelsCommand(EnclosureDocument *doc, const QList<BoxModel> &models,
                                       int current, const QString &text, const QString &projectPath)
    : QUndoCommand(text)
    , doc(doc)
    , after(models)
    , afterCurrent(current)
    , before(doc->models())
    , beforeCurrent(doc->currentIndex())
    , afterPath(projectPath)
    , beforePath(doc->projectPath())
{}

void ResetModelsCommand::redo()
{
    doc->resetModels(after, afterCurrent);
    // The path travels with the list in both directions; otherwise undo would leave the earlier
    // models under the later project's path.
    doc->setProjectPath(afterPath);
}

void ResetModelsCommand::undo()
{
    // Replaces the whole list at once, so it does not matter how many models either side has.
    doc->resetModels(before, beforeCurrent);
    doc->setProjectPath(beforePath);
}
