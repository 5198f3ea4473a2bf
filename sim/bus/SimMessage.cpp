/*
 * Builds upstream messages as word vectors. Make writes the two header words and appends the
 * payload; the other functions only choose the type, status and payload order.
 */
#include "sim/bus/SimMessage.h"

QVector<quint16> SimMessage::Make(quint16 type, quint16 status, const QVector<quint16> &payload)
{
    QVector<quint16> m;
    m.reserve(payload.size() + 2);
    // The count includes word 1: an MmrReadReply has two payload words, so it starts with 3, then
    // 0x180. Nine bits hold at most 510 payload words.
    m << quint16((payload.size() + 1) & 0x1FF) << quint16((type << 4) | (status & 0xF));
    m += payload;
    return m;
}

QVector<quint16> SimMessage::MmrReadReply(quint8 address, quint16 value)
{
    return Make(MmrRead, 0, {address, value});
}

QVector<quint16> SimMessage::MmrErrorReport(quint16 errors, quint16 warnings, quint16 status)
{
    return Make(MmrError, 0, {errors, warnings, 0, status});
}

QVector<quint16> SimMessage::I2cData(quint16 status, const QVector<quint8> &bytes)
{
    QVector<quint16> payload;
    payload.reserve(bytes.size());
    for (quint8 b : bytes)
        payload << b;
    return Make(I2cBurst, status, payload);
}

QVector<quint16> SimMessage::I2cDone(quint16 status)
{
    return Make(I2cCompletion, status);
}

QVector<quint16> SimMessage::I2cFailure(quint16 code)
{
    return Make(I2cError, code & 0xF);
}
