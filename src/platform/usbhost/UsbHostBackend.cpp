/*
 * Holds the process-wide USB backend behind a mutex. Current creates the deviceless one on demand
 * and keeps it, so later calls share it until Install replaces it.
 */
#include "platform/usbhost/UsbHostBackend.h"

#include "platform/usbhost/NoDeviceUsbHostBackend.h"

#include <mutex>

namespace {

struct Installed
{
    std::mutex mutex;
    std::shared_ptr<UsbHostBackend> backend;
};

Installed &installed()
{
    // Built on first use, so it is ready even for callers running during static initialisation.
    static Installed s;
    return s;
}

} // namespace

UsbHostBackend::~UsbHostBackend() = default;

void UsbHostBackend::Install(std::shared_ptr<UsbHostBackend> backend)
{
    Installed &s = installed();
    const std::lock_guard<std::mutex> lock(s.mutex);
    s.backend = std::move(backend);
}

std::shared_ptr<UsbHostBackend> UsbHostBackend::Current()
{
    Installed &s = installed();
    const std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.backend)
        s.backend = std::make_shared<NoDeviceUsbHostBackend>();
    return s.backend;
}
