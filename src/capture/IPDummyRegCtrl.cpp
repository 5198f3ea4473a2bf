/*
 * Sends the stored value as one data byte to register 0x3F, rebuilding the whole frame for each
 * write.
 */
#include "capture/IPDummyRegCtrl.h"

#include "capture/IPStatus.h"

IPDummyRegCtrl::IPDummyRegCtrl(QObject *parent) : IPAccess(parent)
{
    Init();
}

quint32 IPDummyRegCtrl::Write()
{
    m_writeImage.Clear();
    m_writeImage.Append(0x3F, 8);
    m_writeImage.Append(0x00, 8);
    m_writeImage.Append(m_value, 8);
    return IPStatus::Map(IPAccess::Write(), IPStatus::DummyRegCtrl);
}
