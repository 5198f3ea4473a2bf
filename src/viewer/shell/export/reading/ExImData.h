#pragma once

struct ExportFileSpec;

// The handle a producer passes to a writer for each sample: the export description it points at.
class ExImData
{
public:
    ExImData() = default;
    virtual ~ExImData();
    virtual void SetSampleData(ExportFileSpec *spec) { m_spec = spec; }
    ExportFileSpec *Spec() const { return m_spec; }

private:
    ExportFileSpec *m_spec = nullptr;
};
