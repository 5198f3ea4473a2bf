#pragma once

#include <QtGlobal>

class QIODevice;
class SamplesInfo;

// Writes the SamplesInfo section: number of samples, number of captures and trigger position.
class SamplesInfoSectionWriter
{
public:
    explicit SamplesInfoSectionWriter(const SamplesInfo &info) : m_info(info) {}

    // Returns 0, or -1 at the first failed write or when a value cannot be stored.
    int WriteSection(QIODevice *device);
    qint64 GetBytesWritten() const { return m_bytesWritten; }

private:
    int WriteRecord(quint8 tag, quint64 value);

    const SamplesInfo &m_info;
    quint8 m_scratch[24] = {};
    QIODevice *m_device = nullptr;
    qint64 m_bytesWritten = 0;
};
