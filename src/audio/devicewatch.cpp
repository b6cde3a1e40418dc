#include "audio/devicewatch.h"

#include <QMediaDevices>

DeviceWatch::DeviceWatch(QObject *parent) : QObject(parent), devices(new QMediaDevices(this))
{
    connect(devices, &QMediaDevices::audioInputsChanged, this, &DeviceWatch::changed);
    connect(devices, &QMediaDevices::audioOutputsChanged, this, &DeviceWatch::changed);
}
