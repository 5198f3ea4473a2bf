/*
 * Builds the list for raw entries, with room for 1024 at first.
 */
#include "sigdb/encode/InputSignalList.h"

InputSignalList::InputSignalList(const EncSignalDefinition* definition)
    : SignalList(definition, SignalList::Raw, kInitialCount, kGrowCount)
{
}
