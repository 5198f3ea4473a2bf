/*
 * Moves a stream over one signal's values and hands them out as buffers of at least the target's
 * size. SetWindow must come first: it opens the stream and places it, and until that succeeds the
 * other methods report no sample and no value. Once Pop runs off the end, the reader is empty
 * until the next SetWindow.
 */
#include "viewer/shell/export/reading/SignalSampleReader.h"

#include "sigdb/read/SignalDataBaseDecoder.h"
#include "sigdb/read/SignalStream.h"
#include "viewer/config/SdfIntf.h"
#include "viewer/shell/export/reading/ExportSignal.h"

#include <cstring>

SignalSampleReader::SignalSampleReader(SdfIntf *sdf, quint32 id, ExportSignal *target)
    : m_sdf(sdf), m_id(id), m_target(target), m_value(size_t(qMax(1, target->ByteCount())), 0)
{
}

SignalSampleReader::SignalSampleReader(const SignalDataBaseDecoder *decoder, quint32 id,
                                       ExportSignal *target)
    : m_decoder(decoder), m_id(id), m_target(target), m_value(size_t(qMax(1, target->ByteCount())), 0)
{
}

SignalSampleReader::~SignalSampleReader() = default;

void SignalSampleReader::SetWindow(quint64 first, quint64)
{
    // The stream is opened once and kept; later windows only seek in it.
    if (!m_stream)
        m_stream = m_decoder != nullptr ? m_decoder->OpenStream(m_id, 0) : m_sdf->OpenStream(m_id);
    m_positioned = m_stream && m_stream->Seek(first);
}

quint64 SignalSampleReader::CurrentSample() const
{
    return m_positioned ? quint64(m_stream->Sample()) : None;
}

quint64 SignalSampleReader::NextSample() const
{
    if (!m_positioned)
        return None;
    // The stream's own end marker becomes this class's None, the largest quint64, so it compares
    // above every real sample.
    const qint64 next = m_stream->PeekNext();
    return next == SignalStream::None ? None : quint64(next);
}

void SignalSampleReader::Pop()
{
    if (m_positioned)
        m_positioned = m_stream->Next();
}

void SignalSampleReader::Load()
{
    if (!m_positioned)
        return;
    // A value narrower than the target's bytes is completed with zeros.
    const size_t n = qMin(m_value.size(), m_stream->ValueSize());
    std::memcpy(m_value.data(), m_stream->Value(), n);
    m_target->SetData(m_value.data());
}

const uchar *SignalSampleReader::Value()
{
    if (!m_positioned)
        return nullptr;
    // A value wide enough is passed on without a copy; a narrower one goes through m_value, whose
    // remaining bytes are zero from construction.
    if (m_stream->ValueSize() >= m_value.size())
        return m_stream->Value();
    std::memcpy(m_value.data(), m_stream->Value(), m_stream->ValueSize());
    return m_value.data();
}
