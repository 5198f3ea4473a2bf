#pragma once

#include <QString>

class CfgDBCaptureSettings;
class CfgDBCaptureUnit;
class CfgDBCoreInsertion;
class CfgDBDesignDebugging;
class CfgDBSystem;

// The capture unit a memory-controller register addresses, with its widths.
class IPMemoryUnit
{
public:
    IPMemoryUnit(const CfgDBCoreInsertion *core, const CfgDBDesignDebugging *debugging, const CfgDBSystem *system);

    void Select(int unit);
    int Unit() const { return m_unit; }
    const CfgDBCaptureUnit *CaptureUnit() const { return m_captureUnit; }
    const CfgDBCaptureSettings *Settings() const { return m_settings; }
    // Computes D, A and W of the selected unit; false (with a line naming the unit in *why) when it has none.
    bool Widths(int *depth, int *address, int *word, QString *why) const;

private:
    const CfgDBCoreInsertion *m_core;
    const CfgDBDesignDebugging *m_debugging;
    const CfgDBSystem *m_system;
    int m_unit = -1;
    const CfgDBCaptureUnit *m_captureUnit = nullptr;
    const CfgDBCaptureSettings *m_settings = nullptr;
};
