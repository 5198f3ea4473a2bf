#pragma once

// Results of opening a signal database file for reading.
enum SdfReadResult : int {
    SdfReadOk = 0,
    // The file cannot be named or opened read-only, it is empty, or a section lies beyond its end.
    SdfReadCannotOpen = -1,
    SdfReadBadUuidRecord = -2,
    SdfReadBadVersionRecord = -3,
    SdfReadBadSectionOffset = -4,
    SdfReadBadSamplesInfoOffset = -5,
    SdfReadBadHeaderTag = -6,
    // Everything was read but the format identifier is not the database's.
    SdfReadNotADatabase = -10,
    // Unfinished, cut short, inconsistent or with counts and lengths the file cannot hold.
    SdfReadCorrupt = -20,
};
