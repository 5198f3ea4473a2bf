#pragma once

#include "sigdb/read/BlockIndexEntry.h"
#include "sigdb/read/DecodedBlock.h"

#include <QtGlobal>

#include <memory>
#include <vector>

class BlockDecoder;
class FileBuffer;
class FileIndex;
class SignalDefinition;

// The changes of one (signal, folding level) in sample order, read straight from the file one
// block at a time past the block cache: for a reader that walks a signal forward once (an
// export). It holds one decoded block. It answers as the decoder's GetValue and GetNextValue do:
// the same entry at a sample, the same following entries, and the end where they would give
// none (also at a block that cannot be read).
//
// Made by SignalDataBaseDecoder::OpenStream; it reads through the decoder's file and index, so
// it must not outlive the decoder's open file, and the decoder's owner serialises its calls with
// every other call on the decoder.
class SignalStream
{
public:
    static constexpr qint64 None = -1;

    // The blocks of (id, level) in the index (null: none).
    SignalStream(FileIndex *index, quint32 id, quint8 level, FileBuffer *buffer, const BlockDecoder *decoder,
                 const SignalDefinition *definition);
    ~SignalStream();
    SignalStream(const SignalStream &) = delete;
    SignalStream &operator=(const SignalStream &) = delete;

    size_t ValueSize() const { return m_valueSize; }

    // Positions on the change valid at the sample (the first change when the sample precedes
    // them all); false when there is none.
    bool Seek(quint64 sample);
    // The current change, None / null when there is none. The value stays valid until the next
    // Seek or Next.
    qint64 Sample() const { return m_sample; }
    const uchar *Value() const { return m_value; }
    // The sample of the change after the current one, None at the end. Keeps the current change.
    qint64 PeekNext();
    // Moves on to the next change; false at the end (there is no current change then).
    bool Next();

private:
    bool Load(quint64 block);
    void Clear();

    // What every step reads comes first, apart from the decoded block's object: with thousands
    // of streams walked in turn, each pointer less to follow is a cache miss less.
    const qint64 *m_samples = nullptr;
    const uchar *m_values = nullptr;
    qint64 m_count = 0;
    // The current entry's index in the decoded block; -1 when the current change is the last one
    // of the block before, kept in m_carry, and the decoded block is the one after it.
    qint64 m_index = 0;
    qint64 m_sample = None;
    const uchar *m_value = nullptr;
    size_t m_valueSize;
    bool m_ended = true;
    // The current change is the last one: the block after it has none or cannot be read.
    bool m_lastChange = false;
    FileIndex *m_fileIndex;
    quint32 m_id;
    quint8 m_level;
    FileBuffer *m_buffer;
    const BlockDecoder *m_decoder;
    quint32 m_width;
    std::unique_ptr<DecodedBlock> m_decoded;
    quint64 m_block = 0;
    std::vector<uchar> m_carry;
};
