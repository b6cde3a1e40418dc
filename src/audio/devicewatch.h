#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>

class QMediaDevices;

// Tells when the system's list of audio inputs or outputs changes (a device plugged in or
// pulled out), so that lists offered to the user stay current. The list's own change signals
// are not sent by every audio service, so the list is also looked at every two seconds.
class DeviceWatch : public QObject
{
    Q_OBJECT
public:
    explicit DeviceWatch(QObject *parent = nullptr);

signals:
    void changed();

private:
    void compare();
    static QList<QByteArray> currentIds();

    QMediaDevices *devices = nullptr;
    QList<QByteArray> ids;
};
