/*
 * Prepares stored box models for plotting and looks up a model's type name.
 */
#include "cli/climodels.h"

#include "engine/boxmodelio.h"
#include "engine/modelstate.h"

#include <QJsonObject>

namespace cli {

QList<BoxModel> plotModels(const QList<BoxModel> &stored)
{
    QList<BoxModel> out;
    for (const BoxModel &m : stored) {
        if (m.visible)
            out.append(effectiveModel(modelstate::recomputed(m, pp::g_C)));
    }
    return out;
}

QString encTypeName(const BoxModel &m)
{
    // Read back from the serialised model, so it is the text modelToJson writes.
    return boxmodelio::modelToJson(m).value(QLatin1String("encType")).toString();
}

} // namespace cli
