/*
 * Supplies WaveLabel with the row's name and name colour, read afresh for each draw.
 */
#include "viewer/views/labels/WaveName.h"

#include "viewer/config/document/CfgObject.h"

WaveName::WaveName(CfgObject *object) : WaveLabel(object)
{
}

QColor WaveName::Color() const
{
    return m_object->GetNameColor();
}

QString WaveName::Text() const
{
    return m_object->GetName();
}
