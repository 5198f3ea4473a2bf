/*
 * Sends three tagged integers and an end tag to a device, stopping at the first failure.
 */
#include "sigdb/write/SamplesInfoSectionWriter.h"

#include "sigdb/format/CompactInt.h"
#include "sigdb/format/SamplesInfo.h"
#include "sigdb/format/SdfFormat.h"
#include "sigdb/write/DeviceWrite.h"

#include <QIODevice>

int SamplesInfoSectionWriter::WriteSection(QIODevice *device)
{
    m_device = device;
    // Restarts the count, so it covers the latest call only.
    m_bytesWritten = 0;
    if (WriteRecord(SdfFormat::kSamplesInfoNrOfSamples, m_info.GetNrOfSamples()) < 0
        || WriteRecord(SdfFormat::kSamplesInfoNrOfCaptures, m_info.GetNrOfCaptures()) < 0
        || WriteRecord(SdfFormat::kSamplesInfoTriggerPosition,
                       SdfFormat::TriggerPositionToStored(m_info.GetTriggerPosition()))
               < 0)
        return -1;
    const char end = char(SdfFormat::kSamplesInfoEnd);
    if (!DeviceWrite::All(*m_device, &end, 1))
        return -1;
    ++m_bytesWritten;
    return 0;
}

int SamplesInfoSectionWriter::WriteRecord(quint8 tag, quint64 value)
{
    // Tag and value are encoded into one buffer before anything is written, so a value that cannot
    // be encoded leaves no lone tag behind.
    m_scratch[0] = tag;
    const int length = CompactInt::EncodeValue(value, SdfFormat::kField8, m_scratch + 1);
    if (length < 0)
        return -1;
    if (!DeviceWrite::All(*m_device, m_scratch, 1 + length))
        return -1;
    // Counted only after the whole record went out: a 3-byte value adds 4.
    m_bytesWritten += 1 + length;
    return 0;
}
