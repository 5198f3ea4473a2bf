#pragma once

#include "import/VcdIdTable.h"

#include <QtGlobal>

#include <vector>

class InputSignalsEncoder;
class VcdChunk;
class VcdSignalBuf;
class VcdSignalBufWithCache;

// Applies the parsed value changes of one part of a VCD file's signals to their buffers and hands
// the buffers to the encoder. The signals are shared out so that no identifier feeds two parts;
// the reader applies its parts side by side, each on a thread of its own, and each part calls the
// encoder for its own signals only.
class VcdApplier
{
public:
    // heldBudget: bytes of values the part's buffers hold at most between two time steps before
    // they are handed to the encoder.
    VcdApplier(int part, const VcdIdTable* ids, InputSignalsEncoder* encoder, qint64 heldBudget);

    // The part's buffers, in the order of the identifier table.
    void AddBuffer(VcdSignalBuf* buffer) { m_buffers.push_back(buffer); }
    // Applies the part's events of the piece; stops at the piece's first time step when the
    // reader marked it as going back. False once the encoder refused a write.
    bool Apply(const VcdChunk& chunk);
    // After the last piece: stores the regrouped buses' pending values and hands every buffer to
    // the encoder, a signal never reported getting 0 at time 0. False when a write was refused.
    bool Finish();
    bool WriteFailed() const { return m_writeFailed; }

private:
    void ApplyVector(const VcdIdTable::Entry& entry, const quint8* bits, quint32 length);
    void ApplyScalar(const VcdIdTable::Entry& entry, quint8 one);
    void SetBusBit(const VcdIdTable::Target& target, bool one);
    void StoreValue(VcdSignalBuf* buffer, const quint8* value);
    bool FlushPendingBuses();
    bool HandOver(VcdSignalBuf* buffer);
    // Hands every buffer holding values to the encoder.
    bool HandOverHeld();

    int m_part;
    const VcdIdTable* m_ids;
    InputSignalsEncoder* m_encoder;
    qint64 m_heldBudget;
    std::vector<VcdSignalBuf*> m_buffers;
    quint64 m_time = 0;
    std::vector<VcdSignalBufWithCache*> m_pendingBuses;
    // Buffers that got values since they were last handed over, and the bytes of those values.
    std::vector<VcdSignalBuf*> m_holding;
    qint64 m_heldBytes = 0;
    // A change decoded over its identifier's widest variable, and a narrower variable's copy.
    std::vector<quint8> m_value;
    std::vector<quint8> m_masked;
    bool m_writeFailed = false;
};
