#pragma once

#include <memory>

class UsbDeviceSource;
class UsbHost;

// Where the probe driver gets its USB access: device objects and the device source of one bus.
// The program installs one backend at start (the simulated probe bus when asked for, see the
// application's start-up); tests install their own bench in-process. Without an installed
// backend the bus has no devices.
//
// A driver keeps the shared pointer for as long as it uses the backend's objects, so installing
// another backend never pulls them from under it.
class UsbHostBackend
{
public:
    virtual ~UsbHostBackend();

    // A new device object (nothing open yet).
    virtual std::unique_ptr<UsbHost> CreateDevice() = 0;
    // The bus's device list and events; lives as long as the backend.
    virtual UsbDeviceSource *DeviceSource() = 0;

    // Installs the backend for every later Current(); nullptr goes back to the bus without
    // devices. Thread-safe.
    static void Install(std::shared_ptr<UsbHostBackend> backend);
    static std::shared_ptr<UsbHostBackend> Current();
};
