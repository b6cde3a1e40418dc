#pragma once

#include <QString>
#include <QStringList>

// The model and project files the user opened or saved last, newest first, kept in the
// per-user settings store.
namespace recentfiles {

inline constexpr int kMaxEntries = 8;

QStringList load();
// Puts `path` (made absolute) at the front; an older entry of the same file goes, and the list
// keeps at most kMaxEntries.
void remember(const QString &path);
void forget(const QString &path);

} // namespace recentfiles
