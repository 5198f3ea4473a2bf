#pragma once

#include <QVector>
#include <QtGlobal>

class FileBuffer;

// Reads the header records at the start of a database file: format identifier, version, section
// offsets and the SamplesInfo offset, up to the end tag.
class HeaderReader
{
public:
    struct Uuid
    {
        quint32 data1 = 0;
        quint16 data2 = 0;
        quint16 data3 = 0;
        quint8 data4[8] = {};
    };

    static constexpr qint64 kWindowSize = 0x4000;
    static constexpr int kRefillThreshold = 16;

    explicit HeaderReader(FileBuffer *buffer);

    int Read();

    const Uuid &GetUuid() const { return m_uuid; }
    bool HasUuid() const { return m_hasUuid; }
    quint32 GetVersion() const { return m_version; }
    const QVector<qint64> &GetSectionOffsets() const { return m_sectionOffsets; }
    // -1 when the header names no SamplesInfo section.
    qint64 GetSamplesInfoOffset() const { return m_samplesInfoOffset; }
    qint32 GetHeaderEnd() const { return m_headerEnd; }
    // True when the identifier read is the signal database's.
    bool IsDatabaseUuid() const;

private:
    FileBuffer *m_buffer;
    Uuid m_uuid;
    bool m_hasUuid = false;
    quint32 m_version = 0;
    QVector<qint64> m_sectionOffsets;
    qint64 m_samplesInfoOffset = -1;
    qint32 m_headerEnd = 0;
};
