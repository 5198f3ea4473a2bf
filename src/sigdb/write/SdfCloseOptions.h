#pragma once

#include <QtGlobal>

// What closing a database writer writes: the complete header, an in-place update of the section
// list (appends), the signal section and the SamplesInfo section.
class SdfCloseOptions
{
public:
    SdfCloseOptions() = default;

    // Clears every choice; the section list position stays.
    void Clear();
    // A complete new file: header, signal section and SamplesInfo section, no in-place update.
    void SetNewFileDefaults();

    bool GetWriteHeader() const { return m_writeHeader; }
    void SetWriteHeader(bool on) { m_writeHeader = on; }
    bool GetUpdateSectionList() const { return m_updateSectionList; }
    void SetUpdateSectionList(bool on) { m_updateSectionList = on; }
    // The offset just after the header's end tag, as the reader reported it.
    qint32 GetSectionListPosition() const { return m_sectionListPosition; }
    void SetSectionListPosition(qint32 position) { m_sectionListPosition = position; }
    bool GetWriteSignalSection() const { return m_writeSignalSection; }
    void SetWriteSignalSection(bool on) { m_writeSignalSection = on; }
    bool GetWriteSamplesInfoSection() const { return m_writeSamplesInfoSection; }
    void SetWriteSamplesInfoSection(bool on) { m_writeSamplesInfoSection = on; }

private:
    bool m_writeHeader = false;
    bool m_updateSectionList = false;
    qint32 m_sectionListPosition = 0;
    bool m_writeSignalSection = false;
    bool m_writeSamplesInfoSection = false;
};
