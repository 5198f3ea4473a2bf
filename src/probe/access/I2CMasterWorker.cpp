/*
 * Sorts incoming probe messages by type and records I2C errors, burst data and completions in
 * m_reply, on which I2CMaster::Transfer waits. Other message types are ignored.
 */
#include "probe/access/I2CMasterWorker.h"

I2CMasterWorker::I2CMasterWorker(QObject *parent) : QObject(parent)
{
    RegisterMessageType();
}

void I2CMasterWorker::ClearReplyReceived()
{
    m_reply.Clear();
}

QString I2CMasterWorker::ErrorText(quint8 code)
{
    switch (code) {
    case 0:
        return "No error";
    case 1:
        return "Invalid control word. Generated when Start, Write, Read and Stop parameters are all 0.";
    case 2:
        return "Unexpected ACK level detected at the end of a write access.";
    case 3:
        return "Arbitration lost. Occurs is the I2C is held low by the slave. Multi-master and clock stretching "
               "is not supported by the master.";
    default:
        return "Unknown error.";
    }
}

void I2CMasterWorker::Message(MessageType message)
{
    switch (m_decoder.Type(message) & 0xFF) {
    case MessageDecoder::MsgI2cError: {
        quint8 code = 0;
        // A message that cannot be decoded records nothing, so a waiting Transfer goes on waiting
        // until its time limit.
        if (!m_decoder.I2cError(message, &code))
            return;
        emit Log(QString("I2C error %1 : %2").arg(code, 0, 16).arg(ErrorText(code)), 2);
        m_reply.Failed();
        break;
    }
    case MessageDecoder::MsgI2cBurst: {
        bool bit0 = false;
        bool bit1 = false;
        quint8 bytes[PayloadCapacity];
        int count = 0;
        if (!m_decoder.I2cBurst(message, &bit0, &bit1, bytes, PayloadCapacity, &count))
            return;
        m_reply.Replied(bytes, count);
        break;
    }
    // A completion has no data to decode; it is recorded as a reply of 0 bytes, which is enough to
    // end the wait.
    case MessageDecoder::MsgI2cCompletion:
        m_reply.Replied(nullptr, 0);
        break;
    default:
        break;
    }
}
