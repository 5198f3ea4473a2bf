/*
 * Builds the power-down frame with its data byte, byte 2, cleared to zero.
 */
#include "capture/IPGtxPowerDown.h"

#include "capture/IPStatus.h"

IPGtxPowerDown::IPGtxPowerDown(QObject *parent) : IPAccess(parent)
{
    Init();
}

void IPGtxPowerDown::Init()
{
    m_writeImage.Clear();
    m_writeImage.Append(0x02, 8);
    m_writeImage.Append(0x00, 8);
    m_writeImage.Append(0x00, 8);
}
