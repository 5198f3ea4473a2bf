/*
 * Builds the three-byte register image whose last byte collects command bits until Init clears
 * them.
 */
#include "capture/IPRegAccessCtrl.h"

#include "capture/IPStatus.h"

IPRegAccessCtrl::IPRegAccessCtrl(QObject *parent) : IPAccess(parent)
{
    Init();
}

void IPRegAccessCtrl::Init()
{
    m_writeImage.Clear();
    m_writeImage.Append(0x07, 8);
    m_writeImage.Append(0x00, 8);
    m_writeImage.Append(0x00, 8);
}
