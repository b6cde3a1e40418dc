/*
 * Finds a free name by trying numbered candidates against a list of names, compared
 * case-sensitively.
 */
#include "enclosure/modelnames.h"

#include "engine/boxmodel.h"

#include <QRegularExpression>

namespace modelnames {

QString numbered(const QString &name, const QStringList &taken)
{
    if (!taken.contains(name))
        return name;
    // A space must precede the bracket, so a name that is just "(2)" is kept whole and becomes
    // "(2) (2)".
    static const QRegularExpression suffix(QStringLiteral("^(.*\\S) \\((\\d+)\\)$"));
    const QRegularExpressionMatch match = suffix.match(name);
    const QString base = match.hasMatch() ? match.captured(1) : name;
    // Counting restarts at 2: if only "Sub (7)" is taken, its copy becomes "Sub (2)".
    for (int n = 2;; ++n) {
        const QString candidate = base + QStringLiteral(" (%1)").arg(n);
        if (!taken.contains(candidate))
            return candidate;
    }
}

QStringList namesOf(const QList<BoxModel> &models, int except)
{
    QStringList names;
    for (int i = 0; i < models.size(); ++i)
        if (i != except)
            names.append(models[i].name);
    return names;
}

} // namespace modelnames
