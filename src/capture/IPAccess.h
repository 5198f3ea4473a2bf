#pragma once

#include "capture/layout/RegisterImage.h"

#include <QObject>
#include <QString>

class CfgDBDownstream;
class I2CMaster;
class MGTMaster;
class ProbeIntf;

// One register access of the debug core: the frame being built (write image) and the bytes the core
// returned (read image). The road is chosen at every access by the project's downstream link type:
// 1 is the transceiver link, anything else I2C on switch channel 4.
class IPAccess : public QObject
{
    Q_OBJECT

public:
    static constexpr quint8 I2cChannel = 4;
    static constexpr quint8 I2cWriteAddress = 0x10;
    static constexpr quint8 I2cReadAddress = 0x11;
    // Returned when the road's master is not set.
    static constexpr quint32 NoI2cTransport = 0x80020801;
    static constexpr quint32 NoMgtTransport = 0x80020E01;

    explicit IPAccess(QObject *parent = nullptr);

    void SetDownstream(const CfgDBDownstream *downstream) { m_downstream = downstream; }
    // Takes the probe's I2C and transceiver masters; a null master keeps the one held before.
    void SetTransports(ProbeIntf *probe);
    void SetI2CMaster(I2CMaster *i2c);
    void SetMGTMaster(MGTMaster *mgt);

    quint32 Write();
    quint32 Read();

    RegisterImage &WriteImage() { return m_writeImage; }
    const RegisterImage &ReadImage() const { return m_readImage; }

signals:
    void Log(QString text, quint32 level, bool showBox);
    void Log(QString text, quint32 level);

protected:
    bool UsesTransceiver() const;

    RegisterImage m_writeImage;
    RegisterImage m_readImage;
    const CfgDBDownstream *m_downstream = nullptr;
    I2CMaster *m_i2c = nullptr;
    MGTMaster *m_mgt = nullptr;
};
