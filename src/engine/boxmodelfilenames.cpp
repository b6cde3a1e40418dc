#include "engine/boxmodelio.h"

#include <QLatin1StringView>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <algorithm>

// Default file names offered by the save dialogs, built from model names and driver makes.

namespace boxmodelio {

QString sanitizeFilename(const QString &text)
{
    static const QRegularExpression disallowed(QStringLiteral("[^A-Za-z0-9_\\-+.]"));
    static const QRegularExpression underscoreRuns(QStringLiteral("_+"));
    static const QRegularExpression edgeUnderscores(QStringLiteral("^_+|_+$"));

    // The automatic names separate their parts with " / ": each separator becomes one "_".
    QString s = text;
    s.replace(QStringLiteral(" / "), QStringLiteral("_"));
    s.replace(QLatin1Char(' '), QLatin1Char('_'));
    s.remove(disallowed);
    s.replace(underscoreRuns, QStringLiteral("_"));
    s.remove(edgeUnderscores);
    return s.isEmpty() ? QStringLiteral("enclosure") : s;
}

QString deriveProjectFileBaseName(const QList<BoxModel> &models, const DriverMakeLookup &makeOf)
{
    QStringList makes;
    QSet<qint64> seen;
    for (const BoxModel &m : models) {
        if (m.driverId < 0 || seen.contains(m.driverId))
            continue;
        seen.insert(m.driverId);
        const QString make = makeOf ? makeOf(m.driverId) : QString();
        if (make.isEmpty())
            continue;
        // "-" joins the makes in the name, so a make's own hyphens become underscores.
        const QString part = sanitizeFilename(make).replace(QLatin1Char('-'), QLatin1Char('_'));
        if (!makes.contains(part, Qt::CaseInsensitive))
            makes.append(part);
    }
    if (makes.isEmpty())
        return QStringLiteral("enclosure");
    std::stable_sort(makes.begin(), makes.end(), [](const QString &a, const QString &b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    return QStringLiteral("%1x_%2").arg(models.size()).arg(makes.join(QLatin1Char('-')));
}

} // namespace boxmodelio
