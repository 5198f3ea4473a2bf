#pragma once

#include "sim/probe/SimI2cDevice.h"

#include <QByteArray>

#include <memory>

class SimDebugCore;

// The debug core's I2C port: collects a frame's bytes and hands it to the core at a stop (write) or
// at the repeated start that begins the read.
class SimDebugCoreI2c : public SimI2cDevice
{
public:
    explicit SimDebugCoreI2c(std::shared_ptr<SimDebugCore> core) : m_core(std::move(core)) {}

    void Start(bool read) override;
    bool WriteByte(quint8 byte) override;
    quint8 ReadByte() override;
    void Stop() override;

private:
    std::shared_ptr<SimDebugCore> m_core;
    QByteArray m_frame;
    QByteArray m_reply;
    int m_next = 0;
};
