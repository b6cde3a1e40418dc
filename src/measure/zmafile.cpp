/*
 * Turns an impedance curve into '*' comment lines and one text line per point, and stores that
 * same text as UTF-8 through the atomic writer.
 */
#include "measure/zmafile.h"

#include "engine/commentline.h"
#include "engine/userfile.h"

namespace zmafile {

QString text(const ImpedanceCurve &curve, const QStringList &comments)
{
    QStringList lines;
    for (const QString &c : comments)
        lines.append(QStringLiteral("* ") + commentLine(c));
    lines.append(QStringLiteral("* Frequency (Hz)  |Z| (ohm)  Phase (degrees)"));
    // A point of 20 Hz, 6.5 ohm and 12.25 degrees becomes "20.000 6.5000 12.250"; QString::number
    // ignores the user's locale, so the decimal mark stays a point.
    for (qsizetype i = 0; i < curve.size(); ++i)
        lines.append(QStringLiteral("%1 %2 %3")
                         .arg(QString::number(curve.freq[i], 'f', 3),
                              QString::number(curve.mag[i], 'f', 4),
                              QString::number(curve.hasPhase() ? curve.phaseDeg[i] : 0.0, 'f', 3)));
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

bool write(const QString &path, const ImpedanceCurve &curve, const QStringList &comments,
           QString *error)
{
    return userfile::writeAtomically(path, text(curve, comments).toUtf8(), error, true);
}

} // namespace zmafile
