#pragma once

#include "sim/bus/SimPacket.h"
#include "sim/bus/SimUsbHost.h"

#include <QByteArray>
#include <QVector>

#include <memory>

// The host side of a test: builds OUT packets with the probe's codec and its own sequence counters,
// sends them through a device object of the simulated bus, and collects announced transfers.
class SimTestHost
{
public:
    explicit SimTestHost(std::shared_ptr<SimBus> bus) : usb(std::move(bus))
    {
        usb.SetTimeout(UsbHost::InterruptIn, 2000);
        usb.SetTimeout(UsbHost::BulkIn, 2000);
    }

    // One sealed packet with this payload on the channel, numbered by the host's own counter.
    QByteArray Packet(const QVector<quint16> &payload, int channel = 0)
    {
        QVector<quint16> words(SimPacket::Words, 0);
        std::copy(payload.begin(), payload.end(), words.begin() + SimPacket::FirstPayloadWord);
        int &next = m_next[channel];
        const quint16 field = next < 0 ? SimPacket::ResyncFlag : quint16(next);
        next = (next < 0 ? 1 : next + 1) % SimPacket::SequenceModulo;
        SimPacket::Seal(words.data(), channel, int(payload.size()), field);
        return SimPacket::ToBytes(words);
    }

    bool SendBytes(QByteArray bytes)
    {
        int length = int(bytes.size());
        return usb.Transfer(UsbHost::BulkOut, reinterpret_cast<quint8 *>(bytes.data()), &length);
    }

    bool Send(const QVector<quint16> &payload, int channel = 0)
    {
        return SendBytes(Packet(payload, channel));
    }

    // One interrupt and the transfer it announced; empty when none came in time. The interrupt's
    // value (packet count) goes to *announced.
    QByteArray Receive(int *announced = nullptr)
    {
        quint8 irq[4] = {};
        int length = 4;
        if (!usb.Transfer(UsbHost::InterruptIn, irq, &length) || length != 4)
            return {};
        if (announced)
            *announced = irq[0] | irq[1] << 8 | irq[2] << 16 | irq[3] << 24;
        QByteArray data(65536, '\0');
        length = int(data.size());
        if (!usb.Transfer(UsbHost::BulkIn, reinterpret_cast<quint8 *>(data.data()), &length))
            return {};
        data.resize(length);
        return data;
    }

    static QVector<quint16> Words(const QByteArray &transfer, int packet)
    {
        QVector<quint16> words(SimPacket::Words);
        SimPacket::FromBytes(reinterpret_cast<const quint8 *>(transfer.constData()) +
                                 packet * SimPacket::Bytes,
                             words.data(), SimPacket::Words);
        return words;
    }

    // The messages of every packet of a transfer, split at their length words.
    static QVector<QVector<quint16>> Messages(const QByteArray &transfer)
    {
        QVector<QVector<quint16>> out;
        for (int k = 0; k < transfer.size() / SimPacket::Bytes; ++k) {
            const QVector<quint16> w = Words(transfer, k);
            int pos = SimPacket::FirstPayloadWord;
            while (pos <= 510) {
                const int len = (w[pos] & 0x1FF) + 1;
                if (len < 2 || pos + len - 1 > 510)
                    break;
                out << w.mid(pos, len);
                pos += len;
            }
        }
        return out;
    }

    SimUsbHost usb;

private:
    int m_next[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
};
