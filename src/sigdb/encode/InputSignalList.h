#pragma once

#include "sigdb/encode/SignalList.h"

// The values of one signal as the importer hands them in, one batch at a time. The list's
// previous value is the saved last value of the batch decoded before.
class InputSignalList : public SignalList
{
public:
    static constexpr int kInitialCount = 1024;
    static constexpr int kGrowCount = 1024;

    explicit InputSignalList(const EncSignalDefinition* definition);

    // Appends one value with its sample number.
    void AppendValue(const quint8* value, quint64 sampleNumber)
    {
        quint8* entry = Current();
        SetSample(entry, sampleNumber);
        std::memcpy(entry + EncSignalValueBase::kTimeWordSize, value, size_t(PlaneSize()));
        SetPresent(entry, true);
        Append();
    }
};
