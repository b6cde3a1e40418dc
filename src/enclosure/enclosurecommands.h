#pragma once

#include "engine/boxmodel.h"

#include <QList>
#include <QString>
#include <QUndoCommand>

class EnclosureDocument;

// The undoable changes of an enclosure document. Each one keeps the values it replaces, so that
// undo puts back the stored models exactly and makes the touched model current again, where the
// user can see what changed.

// Replaces one model: a parameter edit, the enclosure type, a driver binding, an alignment, a
// rename, the colour, hiding or showing. Consecutive edits of the same fields of the same model
// (typing digits, stepping a spin box) merge into one step when they carry a merge key.
class EditModelCommand : public QUndoCommand
{
public:
    EditModelCommand(EnclosureDocument *doc, int index, const BoxModel &after, const QString &text,
                     const QString &mergeKey = QString());

    void redo() override;
    void undo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand *other) override;

private:
    EnclosureDocument *doc;
    int index;
    BoxModel before;
    BoxModel after;
    QString mergeKey;
    int current;
    quint64 selectionEpoch;
};

// Inserts a model (add, duplicate, a driver's model, a loaded model file) at a place in the list.
class InsertModelCommand : public QUndoCommand
{
public:
    InsertModelCommand(EnclosureDocument *doc, int index, const BoxModel &model,
                       const QString &text);

    void redo() override;
    void undo() override;

private:
    EnclosureDocument *doc;
    int index;
    BoxModel model;
    int previousCurrent;
};

// Removes one model.
class RemoveModelCommand : public QUndoCommand
{
public:
    RemoveModelCommand(EnclosureDocument *doc, int index, const QString &text);

    void redo() override;
    void undo() override;

private:
    EnclosureDocument *doc;
    int index;
    BoxModel removed;
    int previousCurrent;
};

// Moves one model to another place in the list (a drag in the model list).
class MoveModelCommand : public QUndoCommand
{
public:
    MoveModelCommand(EnclosureDocument *doc, int from, int to, const QString &text);

    void redo() override;
    void undo() override;

private:
    EnclosureDocument *doc;
    int from;
    int to;
};

// Replaces every model at once (a loaded project, a restored session). A loaded project also
// becomes the document's project file, and undoing the load gives the previous one back, so that
// Save never writes the models of before the load into the loaded file.
class ResetModelsCommand : public QUndoCommand
{
public:
    ResetModelsCommand(EnclosureDocument *doc, const QList<BoxModel> &models, int current,
                       const QString &text, const QString &projectPath);

    void redo() override;
    void undo() override;

private:
    EnclosureDocument *doc;
    QList<BoxModel> after;
    int afterCurrent;
    QList<BoxModel> before;
    int beforeCurrent;
    QString afterPath;
    QString beforePath;
};

namespace enclosurecommands {

// The file keys in which two models differ, the automatic name left out when anything else
// changed with it (a new volume renames an auto-named model).
QStringList changedKeys(const BoxModel &before, const BoxModel &after);
// "Edit fₛ", "Edit box volume", … for an edit of those keys; "Edit model" when several changed.
QString editText(const QStringList &keys);

} // namespace enclosurecommands
