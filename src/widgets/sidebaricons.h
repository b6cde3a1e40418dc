#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

// An 18 x 18 line icon for a sidebar entry, drawn at twice the resolution for sharp edges. Keys:
// "box", "db", "pencil", "gear", "book", "info", "help"; any other key gives a transparent
// pixmap.
QPixmap navPixmap(const QString &key, const QColor &colour);
