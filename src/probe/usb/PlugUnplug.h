#pragma once

#include <QObject>

// Tells the USB driver when a probe is plugged in or pulled out.
class PlugUnplug : public QObject
{
    Q_OBJECT
public:
    explicit PlugUnplug(QObject *parent = nullptr) : QObject(parent) {}

signals:
    void DeviceConnected();
    void DeviceDisconnected();
};
