/*
 * Turns Qt's audio devices into plain records, finds a device by the name a user gives and tells
 * whether one is still there. Each call asks QMediaDevices again and keeps nothing, so two calls
 * can differ when a device is plugged in or out. Inputs and outputs share the same helpers and
 * differ in the list handed to them.
 */
#include "audio/audiodevices.h"

#include <QMediaDevices>

namespace audiodevices {

namespace {

DeviceInfo infoOf(const QAudioDevice &device, const QAudioDevice &defaultDevice)
{
    DeviceInfo info;
    info.id = device.id();
    info.description = device.description();
    // Compared by id, because two devices can carry the same description.
    info.isDefault = device.id() == defaultDevice.id();
    info.maxChannels = device.maximumChannelCount();
    info.minRate_Hz = device.minimumSampleRate();
    info.maxRate_Hz = device.maximumSampleRate();
    return info;
}

std::optional<QAudioDevice> findIn(const QList<QAudioDevice> &devices, const QString &name)
{
    for (const QAudioDevice &d : devices) {
        if (d.description() == name || QString::fromUtf8(d.id()) == name)
            return d;
    }
    // No exact match: ignoring case, "usb mic" finds "USB Mic", but if "Usb Mic" is listed too the
    // result is nullopt rather than a guess between them.
    std::optional<QAudioDevice> found;
    for (const QAudioDevice &d : devices) {
        if (d.description().compare(name, Qt::CaseInsensitive) == 0) {
            if (found)
                return std::nullopt;
            found = d;
        }
    }
    return found;
}

bool present(const QList<QAudioDevice> &devices, const QByteArray &id)
{
    for (const QAudioDevice &d : devices) {
        if (d.id() == id)
            return true;
    }
    return false;
}

} // namespace

QList<DeviceInfo> inputs()
{
    QList<DeviceInfo> list;
    const QAudioDevice def = QMediaDevices::defaultAudioInput();
    for (const QAudioDevice &d : QMediaDevices::audioInputs())
        list.append(infoOf(d, def));
    return list;
}

QList<DeviceInfo> outputs()
{
    QList<DeviceInfo> list;
    const QAudioDevice def = QMediaDevices::defaultAudioOutput();
    for (const QAudioDevice &d : QMediaDevices::audioOutputs())
        list.append(infoOf(d, def));
    return list;
}

std::optional<QAudioDevice> findInput(const QString &name)
{
    return findIn(QMediaDevices::audioInputs(), name);
}

std::optional<QAudioDevice> findOutput(const QString &name)
{
    return findIn(QMediaDevices::audioOutputs(), name);
}

bool inputPresent(const QByteArray &id)
{
    return present(QMediaDevices::audioInputs(), id);
}

bool outputPresent(const QByteArray &id)
{
    return present(QMediaDevices::audioOutputs(), id);
}

QString listing()
{
    QString out;
    // One line reads like "out", "*", "Speakers", "2 ch", "44100–96000 Hz", separated by tabs. A
    // device that is not the default leaves the second field empty, so the columns keep their
    // places.
    const auto add = [&out](const char *kind, const DeviceInfo &d) {
        out += QStringLiteral("%1\t%2\t%3\t%4 ch\t%5–%6 Hz\n")
                   .arg(QLatin1String(kind), d.isDefault ? QStringLiteral("*") : QString(),
                        d.description)
                   .arg(d.maxChannels)
                   .arg(d.minRate_Hz)
                   .arg(d.maxRate_Hz);
    };
    for (const DeviceInfo &d : inputs())
        add("in", d);
    for (const DeviceInfo &d : outputs())
        add("out", d);
    return out;
}

} // namespace audiodevices
