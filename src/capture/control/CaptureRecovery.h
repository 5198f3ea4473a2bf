#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// The actions an error recovery takes on the capture engine: stop a unit, end its capture with no
// captures and mark it failed with the cause, and take the debug-core link down. The capture-engine
// controller provides them.
class CaptureRecovery
{
public:
    virtual ~CaptureRecovery() = default;

    virtual void StopCapture(QList<quint32> units, bool showBox) = 0;
    virtual void EndOfCapture(uint unit, uint count) = 0;
    // The unit's capture, stopped and ended, failed for this reason.
    virtual void CaptureFailed(uint unit, const QString &reason) = 0;
    // Reports the link down; a new link check starts when asked.
    virtual void IpLinkDown(bool enableIpLinkCheck) = 0;
    // A copy of the per-unit running flags.
    virtual QList<bool> RunningList() const = 0;
    // The probe has left the bus, whatever error reported it first (a register access of a probe
    // that goes fails before its removal is reported).
    virtual bool ProbeGone() const = 0;
};
