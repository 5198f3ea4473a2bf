#pragma once

#include "sim/core/SimCaptureGeometry.h"

#include <QByteArray>
#include <QVector>
#include <QtGlobal>

// One capture unit's trigger and qualification set-up as its configuration shift register holds
// it, read back field by field (least significant bit first), and the trigger units' logic
// evaluated on a trigger vector.
//
// Per trigger vector bit: a pattern symbol (0, 1, rising 2, falling 3, either edge 4, no change 5,
// don't care 7; for comparison bits bit 1 is the bit of the first value and bit 2 that of the
// second), the part it joins (AND or OR) and its operator (0 match, 1 mismatch, 2 comparison).
// The bits of one probe of the selected data group are one condition, which gives its part one
// term: its match bits all matching, or its mismatch bits with at least one not matching; as the
// VHDL core's trigger unit does, which the generator tells where each probe starts.
// The comparison bits, taken in bit order, form one number that the unit's comparator checks
// (2 >, 3 <, 4 >=, 5 <=, 6 in range, 7 outside the range, both ends included); its result joins
// the OR part when the range mode says so. Other capture units' trigger outputs join as the Ext
// fields say. Each part's input may be inverted; the final mode chooses an OR or an AND gate and
// may invert the result.
class SimCaptureConfig
{
public:
    struct TriggerUnit
    {
        QVector<quint8> pattern;   // one symbol per trigger bit
        QVector<quint8> orPart;    // 1: the bit joins the OR part
        QVector<quint8> op;        // 0 match, 1 mismatch, 2 comparison
        quint8 polarity = 0;       // bit 0 inverts the OR part, bit 1 the AND part
        bool rangeToOr = false;
        quint8 rangeOperator = 0;
        quint64 count = 0;         // the output fires at the count + 1'th hit
        quint32 extEnable = 0;
        quint32 extMode = 0;       // 1: that unit's output joins the OR part
        quint32 extPolarity = 0;
        quint8 finalMode = 0;      // bit 0 OR gate, bit 1 inverts
    };

    // Reads the stream of a unit with this geometry among `unitCount` units; a stream shorter than
    // the fields reads as zeros beyond its end (returns false then).
    bool Decode(const SimCaptureGeometry::Unit &unit, int unitCount, const QByteArray &stream);

    // The combinational output of trigger unit i for the trigger vector now and one sample before
    // (bit b of the vector is bit b % 64 of word b / 64); ext[n] is capture unit n's trigger output.
    bool Evaluate(int i, const quint64 *now, const quint64 *before, const bool *ext) const;

    static bool SymbolMatches(quint8 symbol, bool now, bool before);

    int group = 0;
    QVector<quint8> conditionStart; // 1 on the first bit of each probe of the selected group
    QVector<TriggerUnit> units;
    quint32 extSync = 0;
    bool triggerMask = false;
    int width = 0;
    int unitCount = 1;
};
