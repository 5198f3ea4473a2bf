/*
 * Resolves a capture unit number into its project objects and computes the field widths its
 * registers need. Select caches plain pointers into the project, so it has to be called again if
 * those objects are replaced; Widths and the accessors work on that cached selection.
 */
#include "capture/IPMemoryUnit.h"

#include "capture/layout/CaptureUnitWidths.h"
#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBCaptureUnitSettings.h"
#include "project/CfgDBCaptureUnits.h"
#include "project/CfgDBCoreInsertion.h"
#include "project/CfgDBDesignDebugging.h"

IPMemoryUnit::IPMemoryUnit(const CfgDBCoreInsertion *core, const CfgDBDesignDebugging *debugging,
                           const CfgDBSystem *system)
    : m_core(core), m_debugging(debugging), m_system(system)
{
}

void IPMemoryUnit::Select(int unit)
{
    // The number is kept even when the lookups below give null, so that Widths can name the unit
    // in its message.
    m_unit = unit;
    m_captureUnit = m_core != nullptr ? m_core->CaptureUnits()->CaptureUnit(unit) : nullptr;
    const CfgDBCaptureUnitSettings *entry =
        m_debugging != nullptr ? m_debugging->CaptureUnitSettings(unit) : nullptr;
    m_settings = entry != nullptr ? entry->CaptureSettings() : nullptr;
}

bool IPMemoryUnit::Widths(int *depth, int *address, int *word, QString *why) const
{
    *depth = CaptureUnitDepthBits(m_system, m_core, m_captureUnit);
    *address = CaptureUnitAddressBits(m_system, m_core, m_captureUnit);
    *word = CaptureUnitWordBits(m_system, m_core, m_captureUnit);
    // All three widths must be positive and both project objects present, so after a true result
    // callers may use CaptureUnit and Settings without a null test. The outputs are written on
    // failure too, while *why is set only then.
    if (m_captureUnit != nullptr && m_settings != nullptr && *depth > 0 && *address > 0 && *word > 0)
        return true;
    if (m_captureUnit == nullptr || m_settings == nullptr)
        *why = QString("Capture unit %1 is not part of the project.").arg(m_unit);
    else
        *why = QString("Capture unit %1 (\"%2\") has no memory layout: FIFO depth %3, data width %4.")
                   .arg(m_unit)
                   .arg(m_captureUnit->Name())
                   .arg(m_captureUnit->FifoDepth())
                   .arg(m_captureUnit->MaxDataWidth());
    return false;
}
