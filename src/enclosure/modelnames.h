#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct BoxModel;

// Names of the models in one list: a new or renamed-by-rule model never takes a name another
// model already shows, so the list, the plot legends and the report tell them apart.
namespace modelnames {

// `name` itself when no other model holds it, otherwise the name numbered as "name (2)",
// "name (3)" … with the first number free. A number already at the end of `name` is taken off
// first, so that a copy of "Sub (2)" becomes "Sub (3)", not "Sub (2) (2)".
QString numbered(const QString &name, const QStringList &taken);

// The names of `models`, leaving out the one at `except` (the model being named itself).
QStringList namesOf(const QList<BoxModel> &models, int except = -1);

} // namespace modelnames
