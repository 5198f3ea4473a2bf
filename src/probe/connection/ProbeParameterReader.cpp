/*
 * Fills in a probe's identity by repeating the whole sequence from the open onwards after a
 * failure; the caller's info is written only once a parameter read has succeeded.
 */
#include "probe/connection/ProbeParameterReader.h"

#include "maintenance/InitDevice.h"
#include "probe/connection/ProbeIntf.h"
#include "probe/connection/SPIFlashParameters.h"
#include "probe/usb/Driver.h"

bool ProbeParameterReader::Read(qint32 deviceId, DeviceInfo *info)
{
    // One connection serves all attempts; its threads end when the function returns.
    ProbeIntf intf;
    Driver *driver = intf.GetDriver();
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        if (driver->Open(deviceId) != 0) {
            driver->Close();
            continue;
        }
        InitDevice init(intf.GetMMRAccess(), intf.GetPacketIntf());
        if (init.Init(64, false, true) != 0) {
            driver->Close();
            continue;
        }
        SPIFlashParameters parameters(intf.GetSPIFlash(), intf.GetMMRAccess());
        const bool read = parameters.Read() == 0;
        if (read) {
            info->Serial = parameters.SerialNumberText();
            info->Name = parameters.Name();
            // Neither cast loses anything: the lanes come from one byte and the line rate from
            // three.
            info->NrOfLanes = quint8(parameters.NrOfLanes());
            info->MaxLineRate = qint32(parameters.MaxLineRate());
        }
        // Closes after success and failure alike, before the result is looked at.
        driver->Close();
        if (read)
            return true;
    }
    return false;
}
