/*
 * Switches all four record flags of a header selection off or on together.
 */
#include "sigdb/write/SdfHeaderSelection.h"

void SdfHeaderSelection::Clear()
{
    m_uuid = m_version = m_sectionOffsets = m_samplesInfoOffset = false;
}

void SdfHeaderSelection::SelectAll()
{
    m_uuid = m_version = m_sectionOffsets = m_samplesInfoOffset = true;
}
