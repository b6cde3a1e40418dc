/*
 * Flattens text to one trimmed line, testing the Unicode line and paragraph separators by name
 * because they aren't control characters.
 */
#include "engine/commentline.h"

QString commentLine(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        out.append(c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
                           c == QChar::ParagraphSeparator
                       ? QLatin1Char(' ')
                       : c);
    return out.simplified();
}
