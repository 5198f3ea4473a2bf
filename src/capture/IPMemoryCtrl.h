/*
 * Pairs a register access with the capture unit it targets; SetCaptureUnit has to come before
 * Write, because a new target starts with no unit selected.
 */
#pragma once

#include "capture/IPAccess.h"
#include "capture/IPMemoryUnit.h"

// Memory-controller configuration of one capture unit (register 32+u).
class IPMemoryCtrl : public IPAccess
{
    Q_OBJECT

public:
    IPMemoryCtrl(const CfgDBCoreInsertion *core, const CfgDBDesignDebugging *debugging, const CfgDBSystem *system,
                 QObject *parent = nullptr);

    void SetCaptureUnit(int unit) { m_target.Select(unit); }
    quint32 Write();

private:
    IPMemoryUnit m_target;
};
