#pragma once

#include "insertion/base/IpInsertBase.h"

// The synthesis sub-step of the generation: turns the debug core's sources into a netlist with the
// vendor tool, on the "Synthesising debug core" row.
class IPGenRunSynthesis : public IpInsertBase
{
    Q_OBJECT

public:
    // 0, 0x80030415 (the tool reported errors) or the failure code of the tool run.
    virtual quint32 Run(const QString &workFolder) = 0;
    // True while Run waits for the tool.
    virtual bool IsRunning() = 0;
    // A true flag ends a running Run at once with "Cancelled" and stops the tool.
    virtual void SetCancelled(bool cancelled) = 0;
};
