#pragma once

#include <QString>

// The folder the user last chose a file in, so that every file dialog opens where the user
// works instead of in the home folder. Kept in the settings store; a folder that is gone falls
// back to the home folder.
namespace lastfolder {

// The folder to start a file dialog in.
QString folder();
// `fileName` in that folder: the suggested path of a save dialog.
QString path(const QString &fileName);
// Remembers the folder of a file the user chose (nothing for an empty path).
void remember(const QString &filePath);

} // namespace lastfolder
