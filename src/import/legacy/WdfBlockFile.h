#pragma once

#include <QString>

#include <vector>

// Reads whole blocks of a legacy data file through the process-wide open-file cache.
class WdfBlockFile
{
public:
    WdfBlockFile() = default;
    virtual ~WdfBlockFile();
    WdfBlockFile(const WdfBlockFile&) = delete;
    WdfBlockFile& operator=(const WdfBlockFile&) = delete;

    void SetBlockSize(quint8 kib) { m_blockSize = kib; }
    quint32 BlockBytes() const { return quint32(m_blockSize) * 1024u; }
    // 0, or 0x81000001 when the file cannot be opened.
    quint32 Open(const QString& path);
    // The block's bytes, or null when the whole block could not be read.
    const quint8* ReadBlock(quint32 index);

protected:
    QString m_path;
    quint8 m_blockSize = 1;
    std::vector<quint8> m_buffer;
};
