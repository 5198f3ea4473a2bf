#pragma once

#include "insertion/base/IpInsertBase.h"

class CfgDBImplementation;
class VivadoIntf;

// The last step of a netlist-flow insertion: resets the implementation run the user chose, launches
// it in the linked Vivado (up to the bitstream when asked) and follows its STATUS once a second
// until it completes, fails or is cancelled, on the "Implement design" row.
class RunImplementation : public IpInsertBase
{
    Q_OBJECT

public:
    // How often the run's status is asked for.
    static constexpr int PollIntervalMs = 1000;

    RunImplementation();

    void SetImplementation(CfgDBImplementation *implementation) { m_implementation = implementation; }
    void SetVivadoIntf(VivadoIntf *vivado) { m_vivado = vivado; }

    // 0 for success, a disabled step and a cancellation; else the failure's code (a failed
    // command's, or 0x8003050e when the run's status shows "ERROR").
    quint32 Run();
    // Stores the flag; while the run is active, resets it in Vivado.
    void Cancel(bool cancel);
    // The polling loop of Run.
    quint32 WaitForRun();

    // Tests shorten the poll interval; 0 or less restores PollIntervalMs.
    void SetPollInterval(int ms) { m_pollMs = ms > 0 ? ms : PollIntervalMs; }

private:
    enum Ending { Done, Failed, Cancelled };
    quint32 End(Ending ending, quint32 code);
    // The run name as one Tcl word.
    QString QuotedRunName() const;

    CfgDBImplementation *m_implementation = nullptr;
    VivadoIntf *m_vivado = nullptr;
    bool m_active = false;
    bool m_cancelled = false;
    int m_pollMs = PollIntervalMs;
};
