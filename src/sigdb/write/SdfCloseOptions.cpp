/*
 * Sets or clears the switches that SdfFileWriter::Finish reads.
 */
#include "sigdb/write/SdfCloseOptions.h"

void SdfCloseOptions::Clear()
{
    m_writeHeader = false;
    m_updateSectionList = false;
    m_writeSignalSection = false;
    m_writeSamplesInfoSection = false;
}

void SdfCloseOptions::SetNewFileDefaults()
{
    m_writeHeader = true;
    m_writeSignalSection = true;
    m_writeSamplesInfoSection = true;
    // Turned on, it would make Finish fail at the default position 0.
    m_updateSectionList = false;
}
