/*
 * Keeps a list of box models and, index for index, the state the engine derived from each.
 * Inserts, replacements, resets and a new speed of sound all pass through store, which bounds the
 * name and derives the block again. Both lists are changed together before a signal goes out, so a
 * slot reads matching entries. These steps push nothing on the undo stack; its clean state only
 * answers whether the models are saved.
 */
#include "enclosure/enclosuredocument.h"

#include "engine/boxmodelio.h"
#include "engine/modelstate.h"

#include <QUndoStack>

#include <algorithm>

EnclosureDocument::EnclosureDocument(QObject *parent)
    : QObject(parent)
    , c(pp::g_C)
    , history(new QUndoStack(this))
{
    connect(history, &QUndoStack::cleanChanged, this,
            [this](bool clean) { emit modifiedChanged(!clean); });
}

bool EnclosureDocument::isModified() const
{
    return !history->isClean();
}

void EnclosureDocument::markSaved()
{
    history->setClean();
}

void EnclosureDocument::clearHistory(bool modified)
{
    history->clear();
    // Clearing leaves the stack clean, so the unsaved mark has to come after it. It then lasts
    // until markSaved, as no undo step leads back to a clean state.
    if (modified)
        history->resetClean();
}

namespace {

// A name that the model file can hold: what the document holds is always what a saved project
// reads back. Longer names (a driver with a make of thousands of characters, a copy of a name
// at the bound) end in "…" at the bound, never inside a surrogate pair.
QString boundedName(const QString &name)
{
    if (name.size() <= boxmodelio::kMaxNameLength)
        return name;
    // One place is left for the ellipsis: with a bound of 10, nine units are kept, or eight if the
    // ninth is the first half of a pair.
    QString kept = name.left(boxmodelio::kMaxNameLength - 1);
    if (!kept.isEmpty() && kept.back().isHighSurrogate())
        kept.chop(1);
    return kept + QChar(0x2026);
}

} // namespace

// Takes the model by value, so callers may pass list.at(index) although that entry is overwritten
// here. Both lists must already have an entry at index.
void EnclosureDocument::store(int index, BoxModel m)
{
    m.name = boundedName(m.name);
    modelstate::ModelState state = modelstate::derive(m, c);
    modelstate::apply(m, state);
    list[index] = std::move(m);
    states[index] = std::move(state);
}

int EnclosureDocument::insertModel(int index, const BoxModel &m)
{
    index = std::clamp(index, 0, count());
    list.insert(index, m);
    states.insert(index, modelstate::ModelState());
    store(index, m);
    // The current model keeps its identity when one is inserted before it.
    if (current >= index)
        ++current;
    emit modelAdded(index);
    // The shift above leaves current different from index, so select does report the change:
    // inserting at 0 while 0 is current first makes it 1, then selects 0.
    select(index);
    return index;
}

BoxModel EnclosureDocument::removeModel(int index)
{
    if (!isValidIndex(index))
        return BoxModel();
    const BoxModel removed = list.takeAt(index);
    states.removeAt(index);
    const int before = current;
    if (list.isEmpty())
        current = -1;
    else if (current > index)
        --current;
    else if (current == index)
        current = std::min(index, count() - 1);
    emit modelRemoved(index);
    // Removing the current model can leave the number as it was, 1 of 3 staying 1, yet it now
    // means another model, so that case is reported too.
    if (current != before || before == index)
        emit currentChanged(current);
    return removed;
}

BoxModel EnclosureDocument::setModelAt(int index, const BoxModel &m)
{
    if (!isValidIndex(index))
        return BoxModel();
    const BoxModel previous = list.at(index);
    store(index, m);
    emit modelChanged(index);
    return previous;
}

void EnclosureDocument::renameModel(int index, const QString &name)
{
    if (!isValidIndex(index))
        return;
    BoxModel m = list.at(index);
    m.name = name;
    m.autoName = false;
    setModelAt(index, m);
}

void EnclosureDocument::moveModel(int from, int to)
{
    if (!isValidIndex(from) || !isValidIndex(to) || from == to)
        return;
    list.move(from, to);
    states.move(from, to);
    // Moving 0 to 2 turns current 1 into 0; moving 3 to 1 turns current 2 into 3. Only modelMoved
    // tells of it, so listeners read currentIndex again.
    if (current == from)
        current = to;
    else if (from < current && current <= to)
        --current;
    else if (to <= current && current < from)
        ++current;
    emit modelMoved(from, to);
}

void EnclosureDocument::select(int index)
{
    const int next = isValidIndex(index) ? index : -1;
    if (next == current)
        return;
    current = next;
    ++epoch;
    emit currentChanged(current);
}

QList<BoxModel> EnclosureDocument::resetModels(const QList<BoxModel> &models, int currentIndex)
{
    QList<BoxModel> previous = list;
    list = models;
    // Sized first because store assigns by index.
    states = QList<modelstate::ModelState>(list.size());
    for (int i = 0; i < list.size(); ++i)
        store(i, list.at(i));
    // Set directly, without select: reset stands for the change, and the selection epoch does not
    // move.
    current = isValidIndex(currentIndex) ? currentIndex : -1;
    emit reset();
    return previous;
}

void EnclosureDocument::setSpeedOfSound(double metresPerSecond)
{
    // Written as a negation so that NaN is refused as well.
    if (!(metresPerSecond > 0))
        return;
    c = metresPerSecond;
    // The plots read the engine's value when they compute their curves.
    pp::g_C = c;
    for (int i = 0; i < count(); ++i)
        store(i, list.at(i));
    // Every model's derived block changed at once.
    emit reset();
}

void EnclosureDocument::recompute(int index)
{
    if (!isValidIndex(index))
        return;
    store(index, list.at(index));
    emit modelChanged(index);
}

bool EnclosureDocument::saveProject(const QString &path, QString *error)
{
    // The path and the clean state change only after the write succeeded; a failed save leaves the
    // document modified under its old path.
    if (!boxmodelio::saveTsproj(path, list, error))
        return false;
    setProjectPath(path);
    markSaved();
    return true;
}

void EnclosureDocument::setProjectPath(const QString &path)
{
    if (path == projectFile)
        return;
    projectFile = path;
    emit projectPathChanged(projectFile);
}

bool EnclosureDocument::saveModel(int index, const QString &path, QString *error) const
{
    if (!isValidIndex(index)) {
        if (error)
            *error = QStringLiteral("No model selected.");
        return false;
    }
    return boxmodelio::saveTsbox(path, list.at(index), error);
}

boxmodelio::LoadResult EnclosureDocument::readProject(const QString &path,
                                                      const ColourFor &colourFor) const
{
    boxmodelio::LoadResult result = boxmodelio::loadTsprojFile(path);
    if (!result.ok)
        return result;
    // Every model is recomputed and drawn on six plots; a file with thousands of them would
    // keep the page busy for minutes.
    if (result.models.size() > kMaxProjectModels) {
        // Exactly 500 models still load, 501 do not.
        result.ok = false;
        result.error = QStringLiteral("The project holds %1 models; at most %2 can be opened.")
                           .arg(result.models.size())
                           .arg(kMaxProjectModels);
        result.models.clear();
        return result;
    }
    for (int i = 0; i < result.models.size(); ++i) {
        // An empty colourFor is allowed and leaves the colour invalid; calling it would throw.
        if (!result.models[i].color.isValid() && colourFor)
            result.models[i].color = colourFor(i);
    }
    return result;
}
