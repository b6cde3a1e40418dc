/*
 * Turns a record's coil fields into display text. The name comes from the model the enclosure is
 * built from, while the warning, the presence test and the listed values read the record's own
 * fields. A stored model number of 0 can therefore still be shown under a name.
 */
#include "screens/coilnetworktext.h"

#include "driver/coilmodel.h"
#include "engine/boxmodel.h"
#include "engine/voicecoil.h"

#include <QStringList>

namespace coilnetworktext {

QString modelName(const DriverRecord &r)
{
    // Named from the model the record binds into, so that the page says what the enclosure
    // computes.
    const BoxModel m = modelForDriver(r);
    if (!pp::hasCoilInductance(m))
        return {};
    switch (pp::coilKind(m)) {
    case coilmodel::Kind::Le:
        return QStringLiteral("Lₑ");
    case coilmodel::Kind::Semi:
        return QStringLiteral("KLe·(jω)ⁿ");
    case coilmodel::Kind::LR2:
        return QStringLiteral("Lₑ + L₂ ∥ R₂");
    case coilmodel::Kind::LR2Semi:
        return QStringLiteral("KLe·(jω)ⁿ + L₂ ∥ R₂");
    }
    // A kind outside the four cases gets an empty name, the same result as a coil without
    // inductance.
    return {};
}

QString unknownModelWarning(const DriverRecord &r)
{
    if (coilmodel::isKnownKind(r.coil_model))
        return {};
    return QStringLiteral("Coil model %1 is unknown to this version: the enclosure computes the "
                          "coil from Lₑ and KLe alone.")
        .arg(r.coil_model);
}

bool hasNetwork(const DriverRecord &r)
{
    // Any model number other than 0 counts, even with no values beside it.
    return r.coil_model != 0 || r.coil_n > 0 || r.L2 > 0 || r.R2 > 0;
}

QString summary(const DriverRecord &r)
{
    const QString name = modelName(r);
    // The dash keeps the first part filled when there is no name, so the values never open the
    // line.
    QStringList parts{name.isEmpty() ? QStringLiteral("–") : name};
    if (r.coil_n > 0)
        parts << QStringLiteral("n = %1").arg(QString::number(r.coil_n, 'f', 3));
    // L2 is held in henries: 0.00093 reads as "0.930 mH".
    if (r.L2 > 0)
        parts << QStringLiteral("L₂ = %1 mH").arg(QString::number(r.L2 * 1000.0, 'f', 3));
    if (r.R2 > 0)
        parts << QStringLiteral("R₂ = %1 Ω").arg(QString::number(r.R2, 'f', 2));
    return parts.join(QStringLiteral(" · "));
}

} // namespace coilnetworktext
