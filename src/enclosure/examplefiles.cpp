/*
 * Looks for a folder of example projects, lists its files under readable titles and puts a chosen
 * one into the document as one undo step. The folders from searchFolders feed find, and the path
 * in an entry it returns is what open reads.
 */
#include "enclosure/examplefiles.h"

#include "enclosure/enclosurecommands.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUndoStack>

#include <algorithm>

#ifndef QARVEL_EXAMPLES_FROM_PROGRAM
// The installed examples relative to the installed program's folder.
#define QARVEL_EXAMPLES_FROM_PROGRAM "../share/qarvel/examples"
#endif

namespace examplefiles {

QStringList searchFolders(const QString &applicationDir)
{
    QStringList folders{applicationDir + QStringLiteral("/examples"),
                        QDir::cleanPath(applicationDir + QLatin1Char('/') +
                                        QStringLiteral(QARVEL_EXAMPLES_FROM_PROGRAM))};
    // locateAll returns existing folders only, while the two entries above go in unchecked; find
    // passes over a missing one because it lists no files.
    folders += QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
                                         QStringLiteral("qarvel/examples"),
                                         QStandardPaths::LocateDirectory);
    // cleanPath has resolved the "..", so a program in /usr/bin yields /usr/share/qarvel/examples
    // twice where /usr/share is a data location. The first keeps its place.
    folders.removeDuplicates();
    return folders;
}

QList<Example> find(const QStringList &folders)
{
    for (const QString &folder : folders) {
        const QFileInfoList files =
            QDir(folder).entryInfoList({QStringLiteral("*.tsproj")}, QDir::Files | QDir::Readable);
        if (files.isEmpty())
            continue;
        QList<Example> examples;
        for (const QFileInfo &file : files)
            examples.append({titleOf(file.fileName()), file.absoluteFilePath()});
        std::sort(examples.begin(), examples.end(), [](const Example &a, const Example &b) {
            return a.title.localeAwareCompare(b.title) < 0;
        });
        return examples;
    }
    return {};
}

QString titleOf(const QString &path)
{
    // Strips the last suffix only: "two.way.tsproj" becomes "Two.way".
    QString title = QFileInfo(path).completeBaseName();
    title.replace(QLatin1Char('-'), QLatin1Char(' '));
    title.replace(QLatin1Char('_'), QLatin1Char(' '));
    if (!title.isEmpty())
        title[0] = title[0].toUpper();
    return title;
}

boxmodelio::LoadResult open(EnclosureDocument &doc, const QString &path,
                            const EnclosureDocument::ColourFor &colourFor)
{
    const boxmodelio::LoadResult result = doc.readProject(path, colourFor);
    if (!result.ok)
        return result;
    // push runs the command at once, so the models are in place before markSaved; index -1 stands
    // for no current model.
    doc.undoStack()->push(new ResetModelsCommand(&doc, result.models,
                                                 result.models.isEmpty() ? -1 : 0,
                                                 QStringLiteral("Open example"), QString()));
    doc.markSaved();
    return result;
}

} // namespace examplefiles
