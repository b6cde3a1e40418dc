#pragma once

#include "enclosure/enclosuredocument.h"
#include "engine/boxmodelio.h"

#include <QColor>
#include <QString>

// Model and project files loaded into an enclosure document as steps of its undo stack, so that
// one Undo takes the page back to the models it had before the load.
namespace documentloads {

// Replaces every model by the project file's; the first becomes current and the document counts
// as saved. A file the document refuses (unreadable, or more than
// EnclosureDocument::kMaxProjectModels models) leaves the document as it was.
boxmodelio::LoadResult loadProject(EnclosureDocument &doc, const QString &path,
                                   const EnclosureDocument::ColourFor &colourFor);

// Appends the model file's model in `colour` and makes it current.
boxmodelio::LoadResult loadModel(EnclosureDocument &doc, const QString &path, const QColor &colour);

} // namespace documentloads
