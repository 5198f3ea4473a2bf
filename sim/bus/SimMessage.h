#pragma once

#include <QVector>
#include <QtGlobal>

// The messages the probe sends upstream in channel-0 packets: word 0 holds the number of words
// that follow (bits 8-0), word 1 the type (bits 15-4) and status bits (3-0), then the payload.
class SimMessage
{
public:
    enum Type : quint16 {
        Nop = 0x00,
        MmrRead = 0x18,
        MmrError = 0x1F,
        I2cBurst = 0x21,
        I2cCompletion = 0x22,
        I2cError = 0x2F,
        SpiBurst = 0x31,
        SpiCompletion = 0x32,
        MgtBurst = 0x41,
    };

    // A message of that type and status with the payload words after word 1.
    static QVector<quint16> Make(quint16 type, quint16 status, const QVector<quint16> &payload = {});

    static QVector<quint16> MmrReadReply(quint8 address, quint16 value);
    // Error word, warning word and the third status word (word 4 carries nothing).
    static QVector<quint16> MmrErrorReport(quint16 errors, quint16 warnings, quint16 status);
    // One payload word per byte read.
    static QVector<quint16> I2cData(quint16 status, const QVector<quint8> &bytes);
    static QVector<quint16> I2cDone(quint16 status);
    static QVector<quint16> I2cFailure(quint16 code);
};
