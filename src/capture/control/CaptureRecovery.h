#pragma once

#include <QList>
#include <QtGlobal>

// The actions an error recovery takes on the capture engine: stop a unit, end its capture with no
// captures, and take the debug-core link down. The capture-engine controller provides them.
class CaptureRecovery
{
public:
    virtual ~CaptureRecovery() = default;

    virtual void StopCapture(QList<quint32> units, bool showBox) = 0;
    virtual void EndOfCapture(uint unit, uint count) = 0;
    // Reports the link down; a new link check starts when asked.
    virtual void IpLinkDown(bool enableIpLinkCheck) = 0;
    // A copy of the per-unit running flags.
    virtual QList<bool> RunningList() const = 0;
};
