#pragma once

#include <QAudioDevice>
#include <QList>
#include <QString>

#include <optional>

// The sound card's inputs and outputs as the system's audio service lists them.
namespace audiodevices {

struct DeviceInfo
{
    QByteArray id;       // stable across runs on the same machine
    QString description; // the name shown to the user and typed on the command line
    bool isDefault = false;
    int maxChannels = 0;
    int minRate_Hz = 0;
    int maxRate_Hz = 0;
};

// The sample rates a measurement offers, Hz.
inline constexpr int kRates[] = {44100, 48000, 96000};

QList<DeviceInfo> inputs();
QList<DeviceInfo> outputs();

// The device whose description or id equals name (description first, case-sensitive; then a
// unique case-insensitive match of the description). Nullopt when none or several match.
std::optional<QAudioDevice> findInput(const QString &name);
std::optional<QAudioDevice> findOutput(const QString &name);

// Whether a device with this id is still present.
bool inputPresent(const QByteArray &id);
bool outputPresent(const QByteArray &id);

// A listing for the command line: one device a line, "in"/"out", default mark, name, channels
// and rates.
QString listing();

} // namespace audiodevices
