/*
 * Defines the device interface's virtual destructor, out of line.
 */
#include "sim/probe/SimI2cDevice.h"

SimI2cDevice::~SimI2cDevice() = default;
