#pragma once

#include <QtGlobal>

// One probe found on the bus: its USB product id (0x0501 or 0x0502) and its port number, the
// device id that Driver::Open takes.
class ProbeUsbDevice
{
public:
    ProbeUsbDevice() = default;
    ProbeUsbDevice(quint16 productId, quint32 port) : ProductId(productId), Port(port) {}

    bool operator==(const ProbeUsbDevice &other) const
    {
        return ProductId == other.ProductId && Port == other.Port;
    }

    quint16 ProductId = 0;
    quint32 Port = 0;
};
