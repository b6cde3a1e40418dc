/*
 * Keeps the recent files as one string list in QSettings, with no copy in memory: each change
 * loads the list, alters it and writes it back whole.
 */
#include "enclosure/recentfiles.h"

#include <QFileInfo>
#include <QSettings>

namespace recentfiles {
namespace {

const char *const kKey = "files/recent";

void store(const QStringList &paths)
{
    QSettings().setValue(QLatin1String(kKey), paths);
}

} // namespace

QStringList load()
{
    QStringList paths = QSettings().value(QLatin1String(kKey)).toStringList();
    // Blank and repeated entries go before the cut, so they take no place among the entries kept.
    paths.removeAll(QString());
    paths.removeDuplicates();
    if (paths.size() > kMaxEntries)
        paths.resize(kMaxEntries);
    return paths;
}

void remember(const QString &path)
{
    if (path.isEmpty())
        return;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList paths = load();
    paths.removeAll(absolute);
    paths.prepend(absolute);
    if (paths.size() > kMaxEntries)
        paths.resize(kMaxEntries);
    store(paths);
}

void forget(const QString &path)
{
    QStringList paths = load();
    if (paths.removeAll(path) > 0)
        store(paths);
}

} // namespace recentfiles
