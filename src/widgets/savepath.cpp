/*
 * Appends a missing extension to a save path; an empty path stays empty.
 */
#include "widgets/savepath.h"

#include <QFileInfo>

QString withDefaultSuffix(const QString &path, const QString &suffix)
{
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    // The dot is added here, so `suffix` comes without one.
    return path + QLatin1Char('.') + suffix;
}
