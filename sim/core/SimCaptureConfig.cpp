/*
 * Unpacks a capture unit's configuration bit stream and computes the output of single trigger
 * units from it. Decode fills the width, the unit count, the condition starts and the trigger
 * units; Evaluate relies on them, so Decode has to run first. The order of reads in Decode is the
 * stream format: one kind of field for all trigger units, then the next kind, and fields the
 * geometry lacks take up no bits.
 */
#include "sim/core/SimCaptureConfig.h"

namespace {
// Keeps a reference to the byte array, which therefore has to outlive the reader.
class BitReader
{
public:
    explicit BitReader(const QByteArray &bytes) : m_bytes(bytes) {}

    quint64 Take(int bits)
    {
        quint64 v = 0;
        // A field may cross bytes: Take(3) at bit 6 yields bits 6 and 7 of byte 0, then bit 0 of
        // byte 1 as the value's bit 2.
        for (int k = 0; k < bits; ++k, ++m_bit) {
            const int byte = m_bit / 8;
            if (byte >= m_bytes.size()) {
                m_short = true;
                // The position still advances, so the rest of this field and later ones read as
                // zeros too.
                continue;
            }
            // Bits from 64 up are consumed but dropped, which keeps the next field aligned and
            // avoids an oversized shift.
            if (k < 64 && ((quint8(m_bytes.at(byte)) >> (m_bit % 8)) & 1))
                v |= quint64(1) << k;
        }
        return v;
    }
    bool Short() const { return m_short; }

private:
    const QByteArray &m_bytes;
    int m_bit = 0;
    bool m_short = false;
};

bool Bit(const quint64 *v, int b)
{
    return (v[b / 64] >> (b % 64)) & 1;
}
} // namespace

bool SimCaptureConfig::SymbolMatches(quint8 symbol, bool now, bool before)
{
    switch (symbol) {
    case 0: return !now;
    case 1: return now;
    case 2: return now && !before;
    case 3: return !now && before;
    case 4: return now != before;
    case 5: return now == before;
    default: return true;
    }
}

bool SimCaptureConfig::Decode(const SimCaptureGeometry::Unit &unit, int count, const QByteArray &stream)
{
    BitReader in(stream);
    const int t = unit.triggerUnits;
    const int w = unit.triggerWidth;
    const int groups = unit.groups.size();
    width = w;
    unitCount = count;
    units = QVector<TriggerUnit>(t);
    // The selector is as wide as the highest group index needs: 5 groups take Bits(4) = 3 bits, a
    // single group takes none.
    group = groups > 1 ? int(in.Take(SimCaptureGeometry::Bits(quint32(groups - 1)))) : 0;
    conditionStart = QVector<quint8>(w, 0);
    // A selector beyond the last group marks no starts, so Evaluate then treats the whole vector
    // as one condition.
    if (group < groups) {
        int bit = 0;
        // Only trigger signals occupy vector bits: trigger probes of widths 4 and 2 set the marks
        // at bits 0 and 4, whatever data-only signals lie between them.
        for (const SimCaptureGeometry::Signal &s : unit.groups.at(group)) {
            if (!s.trigger)
                continue;
            if (bit >= w)
                break;
            conditionStart[bit] = 1;
            bit += qMax(0, s.width);
        }
    }
    for (TriggerUnit &tu : units) {
        tu.pattern.resize(w);
        for (int b = 0; b < w; ++b)
            tu.pattern[b] = quint8(in.Take(3));
    }
    for (TriggerUnit &tu : units) {
        tu.orPart.resize(w);
        for (int b = 0; b < w; ++b)
            tu.orPart[b] = quint8(in.Take(1));
    }
    for (TriggerUnit &tu : units) {
        tu.op.resize(w);
        for (int b = 0; b < w; ++b)
            tu.op[b] = quint8(in.Take(2));
    }
    for (TriggerUnit &tu : units)
        tu.polarity = quint8(in.Take(2));
    if (unit.triggerUnitType == 1) {
        for (TriggerUnit &tu : units)
            tu.rangeToOr = in.Take(1) != 0;
        for (TriggerUnit &tu : units)
            tu.rangeOperator = quint8(in.Take(3));
    }
    if (unit.counterWidth > 0) {
        for (TriggerUnit &tu : units)
            tu.count = in.Take(unit.counterWidth);
        // The bits must still be consumed, or the fields after them would shift.
        for (int i = 0; i < t; ++i)
            in.Take(1); // continuous: always 0
    }
    // These masks hold one bit per capture unit and are in the stream only when there is more than
    // one.
    if (count > 1) {
        for (TriggerUnit &tu : units)
            tu.extEnable = quint32(in.Take(count));
        for (TriggerUnit &tu : units)
            tu.extMode = quint32(in.Take(count));
        for (TriggerUnit &tu : units)
            tu.extPolarity = quint32(in.Take(count));
        extSync = quint32(in.Take(count));
    }
    for (TriggerUnit &tu : units)
        tu.finalMode = quint8(in.Take(2));
    triggerMask = unit.storageQualification ? in.Take(1) != 0 : false;
    return !in.Short();
}

// Folds the vector bits condition by condition into an AND and an OR part, then adds the
// comparator and the other units' outputs before inversion and the final gate. Both vectors must
// hold `width` bits; ext may be null.
bool SimCaptureConfig::Evaluate(int i, const quint64 *now, const quint64 *before, const bool *ext) const
{
    const TriggerUnit &tu = units.at(i);
    // Each condition (the bits of one probe) gives its part a "==" term (its "==" bits all match)
    // or a "!=" term (at least one of its "!=" bits does not match); a term without bits takes no
    // part. The comparison bits form the one number the comparator checks.
    bool andIn = true, orIn = false;
    // True is neutral for the AND part, so eqAnd needs no used flag; in the OR part an unused true
    // term would force a hit.
    bool eqAnd = true, eqOr = true, eqOrUsed = false;
    bool neAnd = false, neOr = false, neAndUsed = false, neOrUsed = false;
    auto endCondition = [&]() {
        andIn = andIn && eqAnd && (neAnd || !neAndUsed);
        orIn = orIn || (eqOrUsed && eqOr) || (neOrUsed && neOr);
        eqAnd = eqOr = true;
        eqOrUsed = neAnd = neOr = neAndUsed = neOrUsed = false;
    };
    bool compare = false;
    quint64 x = 0, v1 = 0, v2 = 0;
    int cmpBits = 0;
    for (int b = 0; b < width; ++b) {
        if (b > 0 && b < conditionStart.size() && conditionStart.at(b))
            endCondition();
        const quint8 symbol = tu.pattern.at(b);
        if (tu.op.at(b) == 2) {
            if (cmpBits < 64) {
                x |= quint64(Bit(now, b)) << cmpBits;
                // Symbol bit 0 plays no part here: symbol 4 puts a 0 in the first value and a 1 in
                // the second.
                v1 |= quint64((symbol >> 1) & 1) << cmpBits;
                v2 |= quint64((symbol >> 2) & 1) << cmpBits;
            }
            ++cmpBits;
            compare = true;
            continue;
        }
        if (symbol > 5)
            continue; // don't care
        const bool hit = SymbolMatches(symbol, Bit(now, b), Bit(before, b));
        if (tu.op.at(b) == 1) {
            if (tu.orPart.at(b)) {
                neOrUsed = true;
                // One differing bit satisfies a mismatch: against pattern 10 the value 11 hits,
                // while 10 does not.
                neOr = neOr || !hit;
            } else {
                neAndUsed = true;
                neAnd = neAnd || !hit;
            }
        } else if (tu.orPart.at(b)) {
            eqOrUsed = true;
            eqOr = eqOr && hit;
        } else {
            eqAnd = eqAnd && hit;
        }
    }
    // The loop closes a condition only when the next one starts, so the last is closed here.
    endCondition();
    // With operators 0 and 1 the comparison bits have no influence on the output.
    if (compare && tu.rangeOperator >= 2) {
        // Sorting makes the range independent of the order of the two values: 9 and 3 also mean 3
        // to 9.
        const quint64 lo = qMin(v1, v2), hi = qMax(v1, v2);
        bool r = false;
        switch (tu.rangeOperator) {
        case 2: r = x > v1; break;
        case 3: r = x < v1; break;
        case 4: r = x >= v1; break;
        case 5: r = x <= v1; break;
        case 6: r = x >= lo && x <= hi; break;
        default: r = x < lo || x > hi; break;
        }
        if (tu.rangeToOr)
            orIn = orIn || r;
        else
            andIn = andIn && r;
    }
    for (int n = 0; ext && n < unitCount && n < 32; ++n) {
        if (!((tu.extEnable >> n) & 1))
            continue;
        const bool t = ext[n] != (((tu.extPolarity >> n) & 1) != 0);
        if ((tu.extMode >> n) & 1)
            orIn = orIn || t;
        else
            andIn = andIn && t;
    }
    // Inversion comes after all terms have joined. With nothing joined the AND part is true and
    // the OR part false, so a plain AND gate passes only if the OR part is inverted.
    if (tu.polarity & 2)
        andIn = !andIn;
    if (tu.polarity & 1)
        orIn = !orIn;
    bool out = (tu.finalMode & 1) ? (andIn || orIn) : (andIn && orIn);
    if (tu.finalMode & 2)
        out = !out;
    return out;
}
