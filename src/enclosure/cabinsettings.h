#pragma once

#include "engine/cabingain.h"

#include <QList>
#include <QString>

// The cabin environments the user keeps, and the one applied to the SPL plot, in the program's
// settings store under "cabin/envs" (compact JSON) and "cabin/active" (a name, empty for none).

// The stored environments in the order they were created; an unreadable value gives none.
QList<cabingain::NamedCabinEnv> loadCabinEnvs();
// Rewrites the whole list. False when the settings store could not be written.
bool saveCabinEnvs(const QList<cabingain::NamedCabinEnv> &envs);

// Name of the environment applied to the SPL plot; empty when none is.
QString activeCabinName();
void setActiveCabinName(const QString &name);
