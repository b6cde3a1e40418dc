/*
 * Keeps one folder in QSettings: remember() writes it and folder() reads it afresh at each call,
 * both checking that it exists.
 */
#include "widgets/lastfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace lastfolder {

namespace {

const QString kKey = QStringLiteral("files/lastFolder");

} // namespace

QString folder()
{
    const QString stored = QSettings().value(kKey).toString();
    if (!stored.isEmpty() && QFileInfo(stored).isDir())
        return stored;
    return QDir::homePath();
}

QString path(const QString &fileName)
{
    return QDir(folder()).filePath(fileName);
}

void remember(const QString &filePath)
{
    if (filePath.isEmpty())
        return;
    // Made absolute, because a relative path would depend on the working directory of a later run.
    const QString dir = QFileInfo(filePath).absolutePath();
    if (QFileInfo(dir).isDir())
        QSettings().setValue(kKey, dir);
}

} // namespace lastfolder
