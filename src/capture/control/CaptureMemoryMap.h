#pragma once

#include <QList>
#include <QtGlobal>

class CfgDBCaptureUnits;
class CfgDBDesignDebugging;
class CfgDBCaptureSettings;
class CfgDBUpstream;

// The per-unit numbers the probe needs to store and return a unit's samples: words per sample,
// block length (in units of 16 samples), stream mode, late trigger and blocks per segment, plus
// each unit's share of the probe memory.
class CaptureMemoryMap
{
public:
    CaptureMemoryMap(const CfgDBCaptureUnits *units, const CfgDBDesignDebugging *debugging,
                     const CfgDBUpstream *upstream);

    void SetMemorySize(quint64 bytes);
    // 0 keeps the previous share.
    void SetNrOfCaptureUnits(quint32 count);
    quint64 UnitMemorySize() const { return m_unitMemorySize; }

    // Recomputes the lists from the project as it is now.
    void Compute();
    void SelectUnit(int unit) { m_selected = unit; }

    // Of the selected unit; 0 / false when it is outside the project.
    int SampleWords() const { return At(m_sampleWords); }
    int BlockLength() const { return At(m_blockLength); }
    bool StreamMode() const { return m_selected >= 0 && m_selected < m_streamMode.size() && m_streamMode.at(m_selected); }
    bool LateTrigger() const { return m_selected >= 0 && m_selected < m_lateTrigger.size() && m_lateTrigger.at(m_selected); }
    int BlocksPerSegment() const { return At(m_blocksPerSegment); }

    // Words per sample of one unit: the data port width over the upstream lanes, in whole 16-bit
    // words per lane.
    static quint32 SampleWordsOf(quint32 maxDataWidth, const CfgDBUpstream *upstream);
    // Samples the core captures per segment: in stream mode whole chunks of a quarter of the FIFO,
    // at least one (the count is programmed in chunks, so the rest of the settings' value is never
    // captured); a burst as the settings give it. What the download waits for and the progress counts.
    static quint64 CapturedSamplesOf(const CfgDBCaptureSettings *settings, qint32 fifoDepth);

private:
    int At(const QList<int> &list) const
    {
        return m_selected >= 0 && m_selected < list.size() ? list.at(m_selected) : 0;
    }
    void UpdateShare();

    const CfgDBCaptureUnits *m_units;
    const CfgDBDesignDebugging *m_debugging;
    const CfgDBUpstream *m_upstream;
    quint64 m_memorySize = 0;
    quint32 m_nrOfUnits = 0;
    quint64 m_unitMemorySize = 0;
    QList<int> m_sampleWords;
    QList<int> m_blockLength;
    QList<bool> m_streamMode;
    QList<bool> m_lateTrigger;
    QList<int> m_blocksPerSegment;
    int m_selected = 0;
};
