/*
 * Compares a fresh list of device ids with the last one and emits changed() when they differ.
 * System signals and the timer share that comparison, so a change noticed by both is reported
 * once.
 */
#include "audio/devicewatch.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QTimer>

DeviceWatch::DeviceWatch(QObject *parent)
    : QObject(parent)
    , devices(new QMediaDevices(this))
    , ids(currentIds())
{
    connect(devices, &QMediaDevices::audioInputsChanged, this, &DeviceWatch::compare);
    connect(devices, &QMediaDevices::audioOutputsChanged, this, &DeviceWatch::compare);
    auto *poll = new QTimer(this);
    connect(poll, &QTimer::timeout, this, &DeviceWatch::compare);
    poll->start(2000);
}

QList<QByteArray> DeviceWatch::currentIds()
{
    QList<QByteArray> list;
    // The prefixes keep an input and an output with the same id apart. Order counts too: a
    // reordered list is a change.
    for (const QAudioDevice &d : QMediaDevices::audioInputs())
        list.append("in:" + d.id());
    for (const QAudioDevice &d : QMediaDevices::audioOutputs())
        list.append("out:" + d.id());
    return list;
}

void DeviceWatch::compare()
{
    QList<QByteArray> now = currentIds();
    if (now == ids)
        return;
    ids = std::move(now);
    emit changed();
}
