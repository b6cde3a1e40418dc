#pragma once

#include <QString>

// Text put on one comment line of a curve file (a model's or a recording's name): a line break
// or another control character in it would start a line that the readers take as data, so each
// becomes a space and the runs of blanks are simplified.
QString commentLine(const QString &text);
