#pragma once

#include "engine/boxmodel.h"
#include "engine/boxmodelio.h"
#include "engine/modelstate.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QUndoStack;

// The models of the enclosure page and which one is current. Every stored model carries its
// derived block as the engine computes it (results, port harmonic, insertion depths that fit the
// ports), so whoever reads the document — page, report, files — sees the same figures.
//
// Each change operation is one step whose inverse is another call with the value it returns or
// the value read before it: setModelAt(i, old), removeModel/insertModel, moveModel(to, from),
// select(previous), resetModels(previous list, previous current). The user's changes go through
// the document's undo stack as commands built on these steps (enclosurecommands.h); the stack's
// clean state is the document's saved state.
class EnclosureDocument : public QObject
{
    Q_OBJECT
public:
    // The most models a loaded project may bring; larger files are refused.
    static constexpr int kMaxProjectModels = 500;

    explicit EnclosureDocument(QObject *parent = nullptr);

    const QList<BoxModel> &models() const { return list; }
    int count() const { return int(list.size()); }
    bool isValidIndex(int index) const { return index >= 0 && index < list.size(); }
    const BoxModel &at(int index) const { return list.at(index); }
    // What the engine derived from model `index`: its results and port sections.
    const modelstate::ModelState &stateAt(int index) const { return states.at(index); }
    int currentIndex() const { return current; }
    bool hasCurrent() const { return isValidIndex(current); }
    double speedOfSound() const { return c; }

    // Inserts a model (its derived block recomputed) at `index` (clamped to 0…count) and makes
    // it current. Returns the index it took.
    int insertModel(int index, const BoxModel &m);
    int appendModel(const BoxModel &m) { return insertModel(count(), m); }
    // Removes model `index` and returns it; the current index moves to the model that takes its
    // place (or the last one, or none).
    BoxModel removeModel(int index);
    // Replaces model `index` by `m` with its derived block recomputed; returns the previous
    // value. Nothing happens for an invalid index.
    BoxModel setModelAt(int index, const BoxModel &m);
    // Names a model by hand: its automatic naming stops.
    void renameModel(int index, const QString &name);
    // Moves a model to another place in the list; the current model stays current.
    void moveModel(int from, int to);
    // Makes `index` current; any invalid index means no current model.
    void select(int index);
    // Replaces every model (each recomputed) and the current index; returns the previous list.
    QList<BoxModel> resetModels(const QList<BoxModel> &models, int currentIndex);

    // The engine's speed of sound (m/s); every model is recomputed (one reset). Values <= 0 are
    // ignored.
    void setSpeedOfSound(double metresPerSecond);
    // Recomputes the derived block of one model (or of all), e.g. after the air changed.
    void recompute(int index);

    // The history of the user's changes. Only a new project or a new session forgets it.
    QUndoStack *undoStack() const { return history; }
    // Whether the models differ from the last saved or loaded project.
    bool isModified() const;
    // The models as they are now are the saved project.
    void markSaved();
    // Forgets every step. With `modified` set the models count as unsaved (a restored session
    // that no project file holds).
    void clearHistory(bool modified = false);
    // Counts the changes of the current model made outside the undo stack (the user's
    // selection), so that edits before and after such a change are not merged into one step.
    quint64 selectionEpoch() const { return epoch; }

    // Files. A successful project save marks the document saved and makes `path` its project
    // file. Loading files as undoable steps is documentloads.h's.
    bool saveProject(const QString &path, QString *error);
    // The project file the models were last saved to or loaded from; empty for a new project.
    // Save writes there without asking.
    const QString &projectPath() const { return projectFile; }
    void setProjectPath(const QString &path);
    bool saveModel(int index, const QString &path, QString *error) const;
    // The colour of a loaded model that has none, by its position in the file.
    using ColourFor = std::function<QColor(int position)>;
    // Reads a project file as it would be loaded, without changing the document: each model
    // without a colour takes colourFor(position). A project of more than kMaxProjectModels models
    // is refused (result.ok false with the reason, no models).
    boxmodelio::LoadResult readProject(const QString &path, const ColourFor &colourFor) const;

signals:
    void modelAdded(int index);
    void modelRemoved(int index);
    void modelChanged(int index);
    void modelMoved(int from, int to);
    void currentChanged(int index);
    // The whole list (or every model's derived block) was replaced.
    void reset();
    void modifiedChanged(bool modified);
    void projectPathChanged(const QString &path);

private:
    // Stores `m` at `index` with its derived block and keeps its state beside it.
    void store(int index, BoxModel m);

    QList<BoxModel> list;
    QList<modelstate::ModelState> states; // one per model, same order
    int current = -1;
    double c;
    QUndoStack *history = nullptr;
    quint64 epoch = 0;
    QString projectFile;
};
