#pragma once

#include <QtGlobal>

class FileBuffer;
class SamplesInfo;

// Reads the SamplesInfo section: number of samples, number of captures, trigger position.
class SamplesInfoSection
{
public:
    SamplesInfoSection(FileBuffer *buffer, SamplesInfo *samplesInfo);

    int Read(qint64 offset);
    // Valid when there are samples and captures, and at least one sample per capture.
    static bool IsValid(const SamplesInfo &samplesInfo);

private:
    FileBuffer *m_buffer;
    SamplesInfo *m_samplesInfo;
};
