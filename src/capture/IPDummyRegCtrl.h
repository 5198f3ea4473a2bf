/*
 * Holds a one-byte value that SetValue only stores; it reaches the core with Write.
 */
#pragma once

#include "capture/IPAccess.h"
#include "capture/IPStatus.h"

class IPDummyRegCtrl : public IPAccess
{
    Q_OBJECT

public:
    explicit IPDummyRegCtrl(QObject *parent = nullptr);
    void Init() { SetValue(0); }
    void SetValue(quint8 value) { m_value = value; }
    quint32 Write();

private:
    quint8 m_value = 0;
};
