/*
 * Holds the last status read for one capture unit, so that Read does the transfer and Status can
 * be asked repeatedly without another one. Select the unit before calling Read.
 */
#pragma once

#include "capture/IPAccess.h"
#include "capture/IPMemoryUnit.h"

class IPRegAccessCtrl;

// Memory-controller status of one capture unit (register 32+u read), latched by LoadStatus.
class IPMemoryStat : public IPAccess
{
    Q_OBJECT

public:
    IPMemoryStat(const CfgDBCoreInsertion *core, const CfgDBDesignDebugging *debugging, const CfgDBSystem *system,
                 IPRegAccessCtrl *regAccess, QObject *parent = nullptr);

    void SetCaptureUnit(int unit) { m_target.Select(unit); }
    quint32 Read();
    void Status(quint8 &state, qint64 &captures, qint64 &position, bool &flag, bool &done) const;

private:
    IPMemoryUnit m_target;
    IPRegAccessCtrl *m_regAccess;
    quint64 m_pointer = 0;
    quint64 m_blocks = 0;
    // After a successful Read this is the received field plus one, which Status subtracts from the
    // number of segments.
    quint64 m_counter = 0;
    quint8 m_state = 0;
    bool m_flag = false;
    bool m_done = false;
};
