#pragma once

#include "capture/IPAccess.h"

// Run control of all capture units, two units per byte of registers 8 and up.
class IPCaptureRunCtrl : public IPAccess
{
    Q_OBJECT

public:
    explicit IPCaptureRunCtrl(QObject *parent = nullptr);

    void SetNrOfCaptureUnits(quint8 count);
    void Init();
    void SetReset(quint8 unit, bool on) { SetBit(unit, 0, on); }
    void SetStart(quint8 unit, bool on) { SetBit(unit, 1, on); }
    void SetStop(quint8 unit, bool on) { SetBit(unit, 2, on); }
    void SetUncond(quint8 unit, bool on) { SetBit(unit, 3, on); }
    quint32 Write();

private:
    void SetBit(quint8 unit, int bit, bool on);

    quint8 m_units = 1;
};
