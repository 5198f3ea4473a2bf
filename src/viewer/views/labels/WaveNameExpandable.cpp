/*
 * Supplies the row's name and name colour; the arrow and its spacing come from
 * WaveExpandableLabel.
 */
#include "viewer/views/labels/WaveNameExpandable.h"

#include "viewer/config/document/CfgObject.h"

WaveNameExpandable::WaveNameExpandable(CfgObject *object) : WaveExpandableLabel(object)
{
}

QColor WaveNameExpandable::Color() const
{
    return m_object->GetNameColor();
}

QString WaveNameExpandable::Text() const
{
    return m_object->GetName();
}
