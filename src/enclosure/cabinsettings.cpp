/*
 * Reads and writes the environment list and the active name through short-lived QSettings objects,
 * leaving the conversion of the list to cabingain.
 */
#include "enclosure/cabinsettings.h"

#include <QSettings>

namespace {

const QString kEnvsKey = QStringLiteral("cabin/envs");
const QString kActiveKey = QStringLiteral("cabin/active");

} // namespace

QList<cabingain::NamedCabinEnv> loadCabinEnvs()
{
    return cabingain::envsFromSettingsValue(QSettings().value(kEnvsKey));
}

bool saveCabinEnvs(const QList<cabingain::NamedCabinEnv> &envs)
{
    QSettings settings;
    settings.setValue(kEnvsKey, cabingain::envsToSettingsValue(envs));
    // setValue() may leave the change in memory; sync() writes it out now, so that status() can
    // report a failed write.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

QString activeCabinName()
{
    return QSettings().value(kActiveKey).toString();
}

void setActiveCabinName(const QString &name)
{
    QSettings().setValue(kActiveKey, name);
}
