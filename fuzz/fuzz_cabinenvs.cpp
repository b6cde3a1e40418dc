// The stored cabin environments ("cabin/envs"): any bytes, as a byte array and as text (an
// edited settings file).

#include "engine/cabingain.h"
#include "fuzzcheck.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<cabingain::NamedCabinEnv> envs = cabingain::envsFromSettingsValue(QVariant(bytes));
    for (const cabingain::NamedCabinEnv &e : envs)
        FUZZ_CHECK(!e.name.isEmpty());
    cabingain::envsFromSettingsValue(QVariant(QString::fromUtf8(bytes)));

    // What was read is stored and read back unchanged.
    const QList<cabingain::NamedCabinEnv> again =
        cabingain::envsFromSettingsValue(cabingain::envsToSettingsValue(envs));
    FUZZ_CHECK(again.size() == envs.size());
    for (qsizetype i = 0; i < envs.size(); ++i) {
        FUZZ_CHECK(again[i].name == envs[i].name);
        FUZZ_CHECK(again[i].f0 == envs[i].f0 && again[i].Q == envs[i].Q &&
                   again[i].gain == envs[i].gain);
    }
    return 0;
}
