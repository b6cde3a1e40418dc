/*
 * Builds and paints the warning line for models whose curve is missing for want of driver values.
 * missingDriverNote gathers those models with what they lack and phrases them as one sentence;
 * drawNote paints such a text. An empty string stands for nothing to report, and drawNote then
 * paints nothing.
 */
#include "plots/plotnote.h"

#include "engine/driverset.h"
#include "widgets/theme.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QStringList>

namespace plotnote {

QString missingDriverNote(const QList<BoxModel> &models, const std::function<bool(int)> &hasCurve,
                          driverset::Figure figure)
{
    QStringList names;
    QStringList lacks;
    for (int i = 0; i < models.size(); ++i) {
        if (hasCurve(i))
            continue;
        const unsigned missing = driverset::lacking(models[i], figure);
        // A curve can be absent for another reason; a model that lacks nothing is not mentioned.
        if (missing == 0)
            continue;
        names.append(models[i].name.isEmpty() ? QStringLiteral("a model") : models[i].name);
        lacks.append(smallsignal::paramList(missing));
    }
    if (names.isEmpty())
        return QString();
    // The two-argument arg fills both places in one pass, so a model name containing %2 stays as
    // it is.
    if (names.size() == 1)
        return QStringLiteral("No curve for %1: its driver lacks %2.").arg(names[0], lacks[0]);
    QStringList items;
    for (int i = 0; i < names.size(); ++i)
        items.append(QStringLiteral("%1 (driver lacks %2)").arg(names[i], lacks[i]));
    return QStringLiteral("No curves for %1.").arg(items.join(QStringLiteral(", ")));
}

void drawNote(QPainter &p, const QRectF &plot, const QString &text)
{
    if (text.isEmpty())
        return;
    p.save();
    QFont f = p.font();
    f.setPointSizeF(8.5);
    f.setItalic(true);
    p.setFont(f);
    const QFontMetricsF fm(f);
    const QRectF box = plot.adjusted(8, 0, -8, -6);
    p.setPen(Theme::instance()->statusWarn());
    p.drawText(box, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine,
               fm.elidedText(text, Qt::ElideRight, box.width()));
    p.restore();
}

} // namespace plotnote
