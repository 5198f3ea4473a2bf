#pragma once

#include <QString>
#include <QStringList>

// Natural order of names (digit runs compare by value, letters interleave by case: A a B b ...)
// and the parsing of bus suffixes such as data[7..0].

// The pieces bus names are built from: "[", "]" and "..".
extern const QString BusIndexOpen;
extern const QString BusIndexClose;
extern const QString BusRangeSeparator;

// Fills the natural-order table on the first call (thread-safe); later calls do nothing.
void InitNaturalCompare();

// Natural-order less-than of two names, answering as the order table and the digit runs at the
// first difference give. It is not a strict weak ordering (a name is never less than a longer
// name it begins, digit runs are read in lockstep and wrap at 2^32), so sorts must use
// NaturalSortLessThan instead.
bool NaturalLessThan(const QString &a, const QString &b);

// Reads the digit runs of a and b that start at position, in lockstep: the run of each name
// collects its digits while either name still has a digit at the current position. equal tells
// whether the two numbers (modulo 2^32) are equal, less whether a's is smaller; position becomes
// the first position where neither name has a digit.
void CompareDigitRuns(const QString &a, const QString &b, int &position, bool &equal, bool &less);

// The less-than for sorting names in natural order: a strict weak ordering (each name is read as
// its own sequence of characters and whole digit runs, compared by the order table and exact
// numeric value; ties are broken by length, then by code units). It agrees with NaturalLessThan
// wherever that answers consistently.
bool NaturalSortLessThan(const QString &a, const QString &b);

// Sorts names in natural order with NaturalSortLessThan.
void NaturalSort(QStringList &names);

// The number of bits the name's bus suffix covers: 1 for a plain name or one index, hi - lo + 1
// for [hi..lo] (a non-number reads as 0), 0 for any other content of the last bracket pair.
int BusNameWidth(const QString &name);

// The widest bus SplitBusName lists index by index (the widest signal the program supports).
constexpr int MaxBusIndices = 65536;

// Splits base[hi..lo] into the base name and the indices lo to hi ascending (none when hi < lo),
// base[n] into the base name and n. Without a bus suffix, or with a range of more than
// MaxBusIndices indices (not a bus range), the indices are emptied and the base name is left as it
// was. True when more than one index results.
bool SplitBusName(const QString &name, QStringList &indices, QString &baseName);
