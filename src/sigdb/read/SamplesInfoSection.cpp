/*
 * Reads tagged values from a given offset into a SamplesInfo until a zero tag ends the section.
 * Each of the tags 0x01 to 0x03 is followed by one compact value, and the tag decides which setter
 * receives it. Values are stored as they arrive, so a read that fails midway leaves the earlier
 * ones set. Read does not judge the numbers; IsValid does that separately.
 */
#include "sigdb/read/SamplesInfoSection.h"

#include "sigdb/read/FileBuffer.h"
#include "sigdb/format/SamplesInfo.h"
#include "sigdb/format/SdfFormat.h"
#include "sigdb/read/SdfReadResult.h"

SamplesInfoSection::SamplesInfoSection(FileBuffer *buffer, SamplesInfo *samplesInfo)
    : m_buffer(buffer), m_samplesInfo(samplesInfo)
{
}

int SamplesInfoSection::Read(qint64 offset)
{
    if (m_buffer->Seek(offset) != 0)
        return SdfReadCannotOpen;
    for (;;) {
        quint8 tag = 0;
        if (m_buffer->ReadByte(&tag) != 0)
            return SdfReadCorrupt;
        if (tag == 0x00)
            return SdfReadOk;
        // An unknown tag is skipped as a single byte, so the byte after it is taken as the next
        // tag.
        if (tag < 0x01 || tag > 0x03)
            continue;
        quint64 value = 0;
        if (m_buffer->ReadCompact(&value) != 0)
            return SdfReadCorrupt;
        if (tag == 0x01)
            m_samplesInfo->SetNrOfSamples(value);
        else if (tag == 0x02)
            m_samplesInfo->SetNrOfCaptures(value);
        else
            m_samplesInfo->SetTriggerPosition(SdfFormat::TriggerPositionFromStored(value));
    }
}

bool SamplesInfoSection::IsValid(const SamplesInfo &samplesInfo)
{
    // Every capture holds at least one sample; a capture of one sample each is a real capture
    // (one-row segments), not a damaged record.
    return samplesInfo.GetNrOfSamples() != 0 && samplesInfo.GetNrOfCaptures() != 0
           && samplesInfo.GetNrOfSamples() >= samplesInfo.GetNrOfCaptures();
}
