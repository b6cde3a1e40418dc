/*
 * Reads the file first and pushes an undo command only once the result is usable, so a failed load
 * returns before adding a step here.
 */
#include "enclosure/documentloads.h"

#include "enclosure/enclosurecommands.h"

#include <QUndoStack>

namespace documentloads {

boxmodelio::LoadResult loadProject(EnclosureDocument &doc, const QString &path,
                                   const EnclosureDocument::ColourFor &colourFor)
{
    const boxmodelio::LoadResult result = doc.readProject(path, colourFor);
    if (!result.ok)
        return result;
    // An empty project has no model to select, hence index -1 instead of 0.
    doc.undoStack()->push(new ResetModelsCommand(&doc, result.models,
                                                 result.models.isEmpty() ? -1 : 0,
                                                 QStringLiteral("Load project"), path));
    // Follows the push so that the state marked as saved already holds the loaded models.
    doc.markSaved();
    return result;
}

boxmodelio::LoadResult loadModel(EnclosureDocument &doc, const QString &path, const QColor &colour)
{
    boxmodelio::LoadResult result = boxmodelio::loadTsboxFile(path);
    if (!result.ok || result.models.isEmpty()) {
        // A file that reads well but holds no model also counts as failed.
        result.ok = false;
        return result;
    }
    BoxModel m = result.models.first();
    m.color = colour;
    doc.undoStack()->push(
        new InsertModelCommand(&doc, doc.count(), m, QStringLiteral("Load model")));
    return result;
}

} // namespace documentloads
