#pragma once

#include <QString>

// A name typed in a save dialog without any extension gets the file type's own, so that the
// file shows up again under the open dialog's filter. A name with an extension is kept as typed.
QString withDefaultSuffix(const QString &path, const QString &suffix);
