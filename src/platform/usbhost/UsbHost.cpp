/*
 * Keeps one time-out per endpoint in atomics indexed by the Endpoint values, and stores any
 * negative setting as NoTimeout.
 */
#include "platform/usbhost/UsbHost.h"

UsbHost::UsbHost()
{
    m_timeouts[BulkOut] = DefaultBulkTimeoutMs;
    m_timeouts[BulkIn] = DefaultBulkTimeoutMs;
    m_timeouts[InterruptIn] = NoTimeout;
}

UsbHost::~UsbHost() = default;

void UsbHost::SetTimeout(Endpoint endpoint, int ms)
{
    m_timeouts[endpoint] = ms < 0 ? NoTimeout : ms;
}

int UsbHost::Timeout(Endpoint endpoint) const
{
    return m_timeouts[endpoint];
}
