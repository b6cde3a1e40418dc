#pragma once

#include "enclosure/enclosuredocument.h"
#include "engine/boxmodelio.h"

#include <QList>
#include <QString>
#include <QStringList>

// The example projects that come with the program: small .tsproj files of invented drivers in
// finished boxes, found beside the program in a build tree or in the shared data folder of an
// installed one, and opened as a new, untitled project.
namespace examplefiles {

struct Example
{
    QString title; // shown to the user: "Sealed subwoofer"
    QString path;  // absolute path of the .tsproj file
};

// Where examples are looked for, in order: "examples" beside the program (a build tree), the
// installed data folder relative to the program, then "qarvel/examples" in each of the
// system's shared data folders.
QStringList searchFolders(const QString &applicationDir);

// The examples of the first of `folders` that holds any .tsproj file, sorted by title.
QList<Example> find(const QStringList &folders);

// "vented-bookshelf.tsproj" → "Vented bookshelf".
QString titleOf(const QString &path);

// Replaces the document's models by the example's as one undoable step. The project has no file
// of its own afterwards, so that Save asks where to keep it instead of writing over the example;
// the models count as saved until they are changed. A refused file leaves the document as it was.
boxmodelio::LoadResult open(EnclosureDocument &doc, const QString &path,
                            const EnclosureDocument::ColourFor &colourFor);

} // namespace examplefiles
