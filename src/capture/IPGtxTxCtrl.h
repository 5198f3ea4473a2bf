/*
 * Holds reset in bit 0 and link-up in bit 1 of one data byte; nothing is sent until Write.
 */
#pragma once

#include "capture/IPAccess.h"
#include "capture/IPStatus.h"

class IPGtxTxCtrl : public IPAccess
{
    Q_OBJECT

public:
    explicit IPGtxTxCtrl(QObject *parent = nullptr);
    void Init();
    void SetReset(bool on) { SetBit(0, on); }
    void SetLinkUp(bool on) { SetBit(1, on); }
    quint32 Write() { return IPStatus::Map(IPAccess::Write(), IPStatus::GtxTxCtrl); }

private:
    void SetBit(int bit, bool on);
};
