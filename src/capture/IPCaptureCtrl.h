#pragma once

#include "capture/IPAccess.h"

#include <QByteArray>

class CfgDBAndOrEquation;
class CfgDBCaptureUnit;
class CfgDBCaptureUnitSettings;
class CfgDBCoreInsertion;
class CfgDBDesignDebugging;
class CfgDBEquation;
class CfgDBEquationSignal;
class CfgDBProbe;

// Trigger and qualification set-up of one capture unit, shifted into its configuration register
// (16+u) in bursts of at most 252 data bytes.
class IPCaptureCtrl : public IPAccess
{
    Q_OBJECT

public:
    static constexpr int MaxChunkBytes = 252;

    IPCaptureCtrl(const CfgDBCoreInsertion *core, const CfgDBDesignDebugging *debugging, QObject *parent = nullptr);

    void SetCaptureUnit(int unit);
    quint32 Write();

    // The unit's configuration stream, whole bytes, last byte padded with 0 bits.
    QByteArray BuildStream() const;
    // Sends a stream as consecutive bursts into register 16+u.
    quint32 WriteStream(const QByteArray &stream);

    // The enabled condition of a probe in an equation: the AND part's, else the OR part's, else none.
    static const CfgDBEquationSignal *FindCondition(const CfgDBEquation *equation, const CfgDBProbe *probe);

private:
    const CfgDBCoreInsertion *m_core;
    const CfgDBDesignDebugging *m_debugging;
    int m_unit = -1;
    const CfgDBCaptureUnit *m_captureUnit = nullptr;
    const CfgDBCaptureUnitSettings *m_settings = nullptr;
};
