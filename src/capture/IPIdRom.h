#pragma once

#include "capture/IPAccess.h"

#include <QList>
#include <QUuid>

class CfgDBCoreInsertion;
class CfgDBSystem;

// The debug core's identification ROM (176 bytes through register 0) and its comparison with a project.
class IPIdRom : public IPAccess
{
    Q_OBJECT

public:
    static constexpr int RomBytes = 176;
    // Byte 47 holds the number of capture units as a whole byte (0-16); the 176 bytes read hold
    // the records of at most 16 units.
    static constexpr int MaxUnitRecords = 16;

    struct UnitRecord
    {
        int triggerWidth = 0;
        int dataWidth = 0;
        quint8 dataGroups = 0;
        quint8 triggerUnits = 0;
        bool comparisons = false;
        quint8 sequencerDepth = 0;
        quint8 counterWidth = 0;
        int fifoDepth = 0;
        bool storageQualification = false;
    };
    struct LinkInfo
    {
        bool transceiver = false; // downstream link type bit
        quint8 lanes = 0;
        quint16 reserved = 0;     // bytes 33-34
    };
    struct UpstreamLink
    {
        quint8 transceivers = 0;
        quint16 lineRate = 0;     // in units of 1000000
    };

    explicit IPIdRom(QObject *parent = nullptr);

    quint32 Read();

    quint16 Version() const { return m_version; }
    QUuid Uuid() const { return m_uuid; }
    quint8 ConnectorType() const { return m_connectorType; }
    LinkInfo DownstreamInfo() const { return m_downstream; }
    UpstreamLink UpstreamInfo() const { return m_upstream; }
    quint8 NrOfCaptureUnits() const { return m_units; }
    UnitRecord CaptureUnitRecord(int index) const { return m_records.value(index); }

    bool IsSupported() const;
    bool IsTooOld() const;
    bool IsTooNew() const;
    bool Matches(const CfgDBCoreInsertion *core, const CfgDBSystem *system) const;

private:
    quint16 m_version = 0;
    QUuid m_uuid;
    quint8 m_connectorType = 0;
    LinkInfo m_downstream;
    UpstreamLink m_upstream;
    quint8 m_units = 0;
    QList<UnitRecord> m_records;
};
