#pragma once

// Which records the header builder emits: format identifier, version, section offsets and the
// SamplesInfo offset.
class SdfHeaderSelection
{
public:
    SdfHeaderSelection() = default;

    void Clear();
    void SelectAll();

    bool GetUuid() const { return m_uuid; }
    void SetUuid(bool on) { m_uuid = on; }
    bool GetVersion() const { return m_version; }
    void SetVersion(bool on) { m_version = on; }
    bool GetSectionOffsets() const { return m_sectionOffsets; }
    void SetSectionOffsets(bool on) { m_sectionOffsets = on; }
    bool GetSamplesInfoOffset() const { return m_samplesInfoOffset; }
    void SetSamplesInfoOffset(bool on) { m_samplesInfoOffset = on; }

private:
    bool m_uuid = false;
    bool m_version = false;
    bool m_sectionOffsets = false;
    bool m_samplesInfoOffset = false;
};
