#pragma once

#include <QObject>

class QMediaDevices;

// Tells when the system's list of audio inputs or outputs changes (a device plugged in or
// pulled out), so that lists offered to the user stay current.
class DeviceWatch : public QObject
{
    Q_OBJECT
public:
    explicit DeviceWatch(QObject *parent = nullptr);

signals:
    void changed();

private:
    QMediaDevices *devices = nullptr;
};
