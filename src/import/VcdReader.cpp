#include "import/VcdReader.h"

#include "import/VcdChunk.h"
#include "import/VcdChunkQueue.h"
#include "import/VcdText.h"
#include "import/VcdValueParser.h"
#include "import/VcdScopeTree.h"
#include "import/VcdSignalBuf.h"
#include "import/VcdSignalBufWithCache.h"
#include "sigdb/format/EncSignalDefinition.h"
#include "sigdb/format/EncSignalDefinitionList.h"
#include "sigdb/encode/InputSignalsEncoder.h"
#include "sigdb/format/SamplesInfo.h"
#include "sigdb/write/SdfCloseOptions.h"
#include "sigdb/format/SdfFormat.h"
#include "sigdb/format/ValueBytes.h"
#include "sigdb/encode/PoolThreadWait.h"

#include <QRunnable>
#include <QThread>
#include <QThreadPool>

#include <cstring>

namespace {

// Words of a header statement kept for parsing; longer statements (comments) are only counted.
constexpr int kKeptWords = 16;
// Bytes of values the signals' buffers hold at most between two time steps before they are
// handed to the encoder.
constexpr qint64 kHeldBudget = 4 * 1024 * 1024;
// Bytes of the decoded value of one change: values of up to kMaxWidth bits.
constexpr size_t kValueBufferSize = size_t(VcdReader::kMaxWidth / 8);

using VcdText::IsSpace;
using VcdText::Trim;

// A non-negative decimal of at most maxDigits digits (nothing else), or -1.
qint64 ParseCount(const QByteArray& word, int maxDigits)
{
    if (word.isEmpty() || word.size() > maxDigits)
        return -1;
    qint64 value = 0;
    for (char c : word) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool IsSignedDecimal(const QByteArray& word)
{
    int i = word.startsWith('-') || word.startsWith('+') ? 1 : 0;
    if (i == word.size())
        return false;
    for (; i < word.size(); ++i) {
        if (word[i] < '0' || word[i] > '9')
            return false;
    }
    return true;
}

QString Joined(const QVector<QByteArray>& words)
{
    QByteArray text;
    for (const QByteArray& w : words) {
        if (!text.isEmpty())
            text += ' ';
        text += w;
    }
    return QString::fromUtf8(text);
}

} // namespace

VcdReader::VcdReader(QObject* parent)
    : QObject(parent), m_encoder(std::make_unique<InputSignalsEncoder>())
{
}

VcdReader::~VcdReader()
{
    CloseFiles();
    // After a cancellation the encoder's stages may still read the definitions: stop them first.
    m_encoder.reset();
    m_definitions.reset();
    m_samplesInfo.reset();
}

void VcdReader::SetFiles(const QString& vcdPath, const QString& sdfPath)
{
    m_vcdPath = vcdPath;
    m_sdfPath = sdfPath;
}

void VcdReader::Abort()
{
    m_aborted.store(true);
    m_encoder->Abort();
}

int VcdReader::Import()
{
    emit ProgressValue(0);
    m_lineCount = 0;
    m_time = 0;
    m_errorText.clear();
    m_failed = false;
    m_writeFailed = false;
    Convert();
    CloseFiles();
    if (IsAborted())
        return 0;
    return m_failed ? -1 : 0;
}

void VcdReader::Convert()
{
    // Each phase ends the import once it failed or the import was aborted.
    if (OpenAndParseHeader() != 0 || IsAborted())
        return;
    if (OpenEncoder() != 0 || IsAborted())
        return;
    // Values before the first time line (a "$dumpvars" block, indented or not) are at time 0.
    ParseValues();
    // A refused line still leaves a complete database of what came before it; a database that
    // could not be written is not finished.
    if (IsAborted() || m_writeFailed || !FlushPendingBuses() || !HandOverAll())
        return;
    emit ProgressText(QStringLiteral("Post processing..."));
    emit ProgressBusy(true);
    if (!IsAborted())
        FinishImport();
}

void VcdReader::CloseFiles()
{
    m_file.Close();
    m_tree.reset();
    m_definitionsEnded = false;
    m_pendingBuses.clear();
    m_holding.clear();
    m_ids.Clear();
    m_buffers.clear();
    std::vector<quint8>().swap(m_value);
    m_lineBegin = m_lineEnd = nullptr;
}

// --- Errors -------------------------------------------------------------------------------------

void VcdReader::RefuseLine(quint64 lineNr, const char* begin, const char* end, bool tooLong)
{
    if (m_failed)
        return;
    m_failed = true;
    QString message = QStringLiteral("Syntax error.\n");
    const QString line = VcdText::Quoted(begin, end);
    if (!tooLong && !line.isEmpty()) {
        const QChar first = line.at(0).toLower();
        if (first == QLatin1Char('r'))
            message = QStringLiteral("Real values are not supported.\n");
        else if (first == QLatin1Char('s'))
            message = QStringLiteral("String values are not supported.\n");
    }
    m_errorText = message + QStringLiteral("Line nr is : %1\nLine content is : %2")
                                .arg(lineNr)
                                .arg(line);
}

void VcdReader::RefuseHeader(quint64 lineNr, const QString& statement, const QString& message)
{
    if (m_failed)
        return;
    m_failed = true;
    QString quoted = statement;
    if (quoted.size() > VcdText::kQuotedLineLength)
        quoted = quoted.left(VcdText::kQuotedLineLength) + QStringLiteral("...");
    m_errorText = message + QStringLiteral("Line nr is : %1\nLine content is : %2")
                                .arg(lineNr)
                                .arg(quoted);
}

void VcdReader::SetWriteError()
{
    m_writeFailed = true;
    if (m_failed)
        return;
    m_failed = true;
    m_errorText = QStringLiteral("Failed to write the signal database file %1.").arg(m_sdfPath);
}

// --- Lines --------------------------------------------------------------------------------------

bool VcdReader::ReadLine()
{
    const char* begin = nullptr;
    const char* end = nullptr;
    const VcdLineReader::Status status = m_file.Next(&begin, &end);
    if (status == VcdLineReader::Status::End)
        return false;
    if (status == VcdLineReader::Status::ReadError) {
        if (!m_failed) {
            m_failed = true;
            m_errorText = QStringLiteral("Failed to read file %1.").arg(m_vcdPath);
        }
        return false;
    }
    ++m_lineCount;
    m_lineBegin = begin;
    m_lineEnd = end;
    if (status == VcdLineReader::Status::TooLong) {
        RefuseLine(m_lineCount, begin, end, true);
        return false;
    }
    if (m_percent < 100 && m_file.Position() >= m_progressPositions[m_percent]) {
        ++m_percent;
        emit ProgressValue(m_percent);
    }
    return true;
}

// --- Header -------------------------------------------------------------------------------------

int VcdReader::OpenAndParseHeader()
{
    if (!m_file.Open(m_vcdPath)) {
        m_failed = true; // without a text: there is no line to name
        return -1;
    }
    const qint64 size = m_file.Size();
    for (int i = 0; i < 100; ++i)
        m_progressPositions[i] = qint64((__int128(i + 1) * size) / 100);
    m_percent = 0;
    m_tree = std::make_unique<VcdScopeTree>();
    m_definitionsEnded = false;
    return ParseHeader() ? 0 : -1;
}

bool VcdReader::ParseHeader()
{
    static const QByteArray kEnd("$end");
    QVector<QByteArray> words;
    int counted = 0;
    while (!m_definitionsEnded && !IsAborted()) {
        if (!ReadLine())
            break;
        const char* p = m_lineBegin;
        const char* end = m_lineEnd;
        while (p < end && !m_definitionsEnded) {
            while (p < end && IsSpace(*p))
                ++p;
            const char* w = p;
            while (p < end && !IsSpace(*p))
                ++p;
            if (w == p)
                break;
            const QByteArray word(w, int(p - w));
            ++counted;
            if (word == kEnd && counted > 1) {
                words.append(word);
                if (!ParseStatement(words, true))
                    return false;
                words.clear();
                counted = 0;
            } else if (words.size() < kKeptWords) {
                words.append(word);
            }
        }
    }
    if (m_failed)
        return false;
    // At the end of the file a statement ends where it is.
    if (!words.isEmpty() && !m_definitionsEnded && !IsAborted())
        return ParseStatement(words, false);
    return true;
}

bool VcdReader::ParseStatement(const QVector<QByteArray>& words, bool complete)
{
    const int count = complete ? words.size() - 1 : words.size();
    const QByteArray& keyword = words.first();
    if (keyword == "$scope") {
        if (count < 3) {
            RefuseHeader(m_lineCount, Joined(words));
            return false;
        }
        if (!m_tree->EnterScope(QString::fromUtf8(words[2]))) {
            RefuseHeader(m_lineCount, Joined(words),
                         QStringLiteral("Scopes nested deeper than %1 levels are not supported.\n")
                             .arg(VcdScopeTree::kMaxDepth));
            return false;
        }
    } else if (keyword == "$upscope") {
        if (!m_tree->LeaveScope()) {
            RefuseHeader(m_lineCount, Joined(words));
            return false;
        }
    } else if (keyword == "$var") {
        return ParseVar(words, count);
    } else if (keyword == "$enddefinitions") {
        m_definitionsEnded = true;
    }
    // Anything else ($date, $version, $timescale, $comment, ...) is skipped.
    return true;
}

bool VcdReader::ParseVar(const QVector<QByteArray>& words, int count)
{
    // $var type width identifier name [range] $end
    const qint64 width = count >= 5 ? ParseCount(words[2], 5) : -1;
    if (width < 1 || width > kMaxWidth) {
        RefuseHeader(m_lineCount, Joined(words));
        return false;
    }
    QString name = QString::fromUtf8(words[4]);
    if (count == 6 && width == 1) {
        // One bit of a bus: "d [3]", or "mem[2] [3]"-like forms where the range word carries
        // more of the name before its last "[".
        QByteArray range = words[5];
        const int open = range.lastIndexOf('[');
        if (open != 0) {
            name += QString::fromUtf8(open < 0 ? range : range.left(open));
            if (open > 0)
                range = range.mid(open);
        }
        range.replace('[', QByteArray()).replace(']', QByteArray());
        qint64 bit = 0;
        if (IsSignedDecimal(range)) {
            bit = range.startsWith('-') ? -1 : ParseCount(range.startsWith('+') ? range.mid(1) : range, 5);
            if (bit < 0 || bit >= kMaxWidth) {
                RefuseHeader(m_lineCount, Joined(words));
                return false;
            }
        }
        VcdBitDecl decl;
        decl.identifier = words[3];
        decl.lineNr = m_lineCount;
        decl.statement = Joined(words);
        VcdScope* scope = m_tree->Current();
        if (VcdVar* existing = scope->FindVar(name)) {
            existing->bits.insert(qint32(bit), decl);
        } else {
            VcdVar var;
            var.name = name;
            var.width = 1;
            var.identifier = words[3];
            var.bits.insert(qint32(bit), decl);
            scope->AddVar(var);
        }
        return true;
    }
    VcdVar var;
    var.name = name;
    var.width = qint32(width);
    var.identifier = words[3];
    m_tree->Current()->AddVar(var);
    return true;
}

// --- Encoder ------------------------------------------------------------------------------------

int VcdReader::OpenEncoder()
{
    m_encoder->SetFileName(m_sdfPath);
    m_encoder->SetOption(true);
    m_definitions = std::make_unique<EncSignalDefinitionList>();
    const QVector<VcdSignalEntry> entries = m_tree->CollectSignals();
    m_tree.reset();
    for (const VcdSignalEntry& entry : entries) {
        const bool regrouped = !entry.bits.isEmpty();
        // The bits of a regrouped bus are numbered 0 to width - 1.
        if (regrouped && (entry.bits.firstKey() < 0 || entry.bits.lastKey() >= entry.width)) {
            const VcdBitDecl& bad = entry.bits.firstKey() < 0 ? entry.bits.first() : entry.bits.last();
            RefuseHeader(bad.lineNr, bad.statement);
            return -1;
        }
        const VcdSignalBuf::Kind kind = regrouped        ? VcdSignalBuf::RegroupedBus
                                        : entry.width == 1 ? VcdSignalBuf::Bit
                                                           : VcdSignalBuf::Bus;
        EncSignalDefinition definition;
        definition.SetFlags(kind == VcdSignalBuf::Bit ? SdfFormat::kFlagBit : SdfFormat::kFlagBus);
        definition.SetName(entry.name);
        definition.SetWidth(entry.width);
        definition.SetId(m_definitions->NextSignalId());
        m_definitions->Add(definition);
        const quint32 id = quint32(definition.GetId());
        if (regrouped) {
            auto buffer = std::make_unique<VcdSignalBufWithCache>(id, entry.width);
            for (auto it = entry.bits.cbegin(); it != entry.bits.cend(); ++it)
                m_ids.Add(it.value().identifier, VcdIdTable::Target{buffer.get(), it.key()}, 1);
            m_buffers.push_back(std::move(buffer));
        } else {
            auto buffer = std::make_unique<VcdSignalBuf>(kind, id, entry.width);
            m_ids.Add(entry.identifier, VcdIdTable::Target{buffer.get(), -1}, entry.width);
            m_buffers.push_back(std::move(buffer));
        }
    }
    m_ids.Finish();
    m_samplesInfo = std::make_unique<SamplesInfo>();
    m_encoder->SetSignalDefinitions(m_definitions.get());
    m_encoder->SetSamplesInfo(m_samplesInfo.get());
    m_value.assign(kValueBufferSize, 0);
    m_masked.assign(kValueBufferSize, 0);
    m_heldBytes = 0;
    if (m_encoder->Open(false) != 0) {
        SetWriteError();
        return -1;
    }
    return 0;
}

// --- Values -------------------------------------------------------------------------------------

bool VcdReader::ParseValues()
{
    // The main thread reads the pieces and applies them in order; the parsers parse them side
    // by side. No more pieces are out than the queue holds, so a parser never waits to put one.
    const int parsers = qBound(1, QThread::idealThreadCount(), 8);
    const int inFlight = 2 * parsers + 2;
    QThreadPool pool;
    pool.setMaxThreadCount(parsers);
    VcdChunkQueue queue(inFlight);
    std::atomic<bool> stop{false};
    std::vector<std::unique_ptr<VcdChunk>> chunks;
    std::vector<VcdChunk*> spare;
    quint64 dispatched = 0;
    quint64 applied = 0;
    bool more = true;
    bool ok = true;
    while (ok) {
        while (more && dispatched - applied < quint64(inFlight)) {
            const char* begin = nullptr;
            const char* end = nullptr;
            const VcdLineReader::Status status = m_file.NextPiece(m_pieceBytes, &begin, &end);
            if (status != VcdLineReader::Status::Line) {
                if (status == VcdLineReader::Status::ReadError && !m_failed) {
                    m_failed = true;
                    m_errorText = QStringLiteral("Failed to read file %1.").arg(m_vcdPath);
                }
                more = false;
                break;
            }
            if (spare.empty()) {
                chunks.push_back(std::make_unique<VcdChunk>());
                spare.push_back(chunks.back().get());
            }
            VcdChunk* chunk = spare.back();
            spare.pop_back();
            chunk->Clear();
            chunk->text.assign(begin, end);
            chunk->endPosition = m_file.Position();
            const quint64 index = dispatched++;
            pool.start(QRunnable::create([this, &queue, &stop, chunk, index] {
                if (!stop.load(std::memory_order_relaxed))
                    VcdValueParser::Parse(m_ids, chunk);
                queue.Put(index, chunk);
            }));
        }
        if (applied == dispatched)
            break;
        VcdChunk* chunk = nullptr;
        {
            PoolThreadWait lend;
            chunk = queue.Take();
        }
        ++applied;
        ok = !IsAborted() && ApplyChunk(*chunk);
        spare.push_back(chunk);
    }
    stop.store(true);
    queue.Stop();
    {
        PoolThreadWait lend;
        pool.waitForDone();
    }
    return ok && !m_failed;
}

bool VcdReader::ApplyChunk(const VcdChunk& chunk)
{
    const quint64 linesBefore = m_lineCount;
    const quint8* p = chunk.events.data();
    const quint8* const end = p + chunk.events.size();
    bool first = true;
    while (p < end) {
        const quint8 tag = *p;
        if (tag == VcdChunk::Time) {
            const quint64 time = VcdChunk::Read<quint64>(p + 1);
            p += 9;
            if (!FlushPendingBuses())
                return false;
            // The parser saw the times after its first one go forwards; the first one meets the
            // pieces before here.
            if (first && time < m_time) {
                const VcdChunk::Line& line = chunk.firstTime;
                RefuseLine(linesBefore + line.number, chunk.text.data() + line.begin,
                           chunk.text.data() + line.end, false);
                return false;
            }
            first = false;
            if (time > m_time && m_heldBytes > kHeldBudget && !HandOverHeld())
                return false;
            m_time = time;
            continue;
        }
        const VcdIdTable::Entry& entry = m_ids.EntryAt(VcdChunk::Read<quint32>(p + 1));
        if (tag == VcdChunk::Vector) {
            const quint32 length = VcdChunk::Read<quint32>(p + 5);
            const size_t bytes = (length + 7) / 8;
            ApplyVector(entry, p + 9, length);
            p += 9 + bytes;
        } else {
            ApplyScalar(entry, p[5]);
            p += 6;
        }
        if (m_writeFailed)
            return false;
    }
    m_lineCount = linesBefore + chunk.lines;
    if (chunk.refused.number > 0) {
        RefuseLine(linesBefore + chunk.refused.number, chunk.text.data() + chunk.refused.begin,
                   chunk.text.data() + chunk.refused.end, chunk.refusedTooLong);
        return false;
    }
    while (m_percent < 100 && chunk.endPosition >= m_progressPositions[m_percent] && !IsAborted())
        emit ProgressValue(++m_percent);
    return true;
}

void VcdReader::ApplyVector(const VcdIdTable::Entry& entry, const quint8* bits, quint32 length)
{
    // The value over the widest variable of the identifier, the bits above the string's 0.
    quint8* value = m_value.data();
    const size_t given = (length + 7) / 8;
    ValueBytes::Copy(value, bits, given);
    ValueBytes::Clear(value + given, size_t((entry.maxWidth + 7) / 8) - given);
    for (quint32 t = 0; t < entry.count; ++t) {
        const VcdIdTable::Target& target = entry.targets[t];
        if (target.bit >= 0) {
            SetBusBit(target, value[0] & 1);
            continue;
        }
        if (qint64(length) > target.buffer->GetWidth()) {
            // A narrower alias of the identifier: drop the bits above its width.
            const int size = target.buffer->GetValueSize();
            ValueBytes::Copy(m_masked.data(), value, size_t(size));
            const int top = target.buffer->GetWidth() % 8;
            if (top)
                m_masked[size_t(size - 1)] &= quint8((1u << top) - 1);
            StoreValue(target.buffer, m_masked.data());
        } else {
            StoreValue(target.buffer, value);
        }
        if (m_writeFailed)
            return;
    }
}

void VcdReader::ApplyScalar(const VcdIdTable::Entry& entry, quint8 one)
{
    for (quint32 t = 0; t < entry.count; ++t) {
        const VcdIdTable::Target& target = entry.targets[t];
        if (target.bit >= 0) {
            SetBusBit(target, one);
            continue;
        }
        // A scalar sets bit 0 of a vector variable and clears the others.
        const int size = target.buffer->GetValueSize();
        if (size == 1) {
            StoreValue(target.buffer, &one);
        } else {
            ValueBytes::Clear(m_masked.data(), size_t(size));
            m_masked[0] = one;
            StoreValue(target.buffer, m_masked.data());
        }
        if (m_writeFailed)
            return;
    }
}

void VcdReader::SetBusBit(const VcdIdTable::Target& target, bool one)
{
    auto* bus = static_cast<VcdSignalBufWithCache*>(target.buffer);
    if (bus->IsIdle())
        m_pendingBuses.push_back(bus);
    bus->SetBit(target.bit, one, m_time);
}

void VcdReader::StoreValue(VcdSignalBuf* buffer, const quint8* value)
{
    // Several values of a signal at one time: the last one holds.
    if (!buffer->IsEmpty() && buffer->LastTime() == m_time) {
        buffer->ReplaceLast(value);
        return;
    }
    if (buffer->IsFull() && !HandOver(buffer))
        return;
    if (buffer->IsEmpty())
        m_holding.push_back(buffer);
    buffer->Add(value, m_time);
    m_heldBytes += buffer->GetValueSize() + qint64(sizeof(quint64));
}

bool VcdReader::FlushPendingBuses()
{
    for (VcdSignalBufWithCache* bus : m_pendingBuses) {
        bus->SetIdle();
        // Stored at the bus's own pending time, which is the current time.
        StoreValue(bus, bus->Cache());
        if (m_writeFailed)
            return false;
    }
    m_pendingBuses.clear();
    return true;
}

bool VcdReader::HandOver(VcdSignalBuf* buffer)
{
    const int result = m_encoder->WriteSignalValues(int(buffer->GetSignalId()), buffer->Values(),
                                                    buffer->Times(), buffer->Count());
    m_heldBytes -= qint64(buffer->Count()) * (buffer->GetValueSize() + qint64(sizeof(quint64)));
    buffer->Reset();
    if (result != 0) {
        SetWriteError();
        return false;
    }
    return true;
}

bool VcdReader::HandOverHeld()
{
    // In the order the buffers got their first value, which hands the values of signals that
    // change together over together.
    for (VcdSignalBuf* buffer : m_holding) {
        if (!buffer->IsEmpty() && !HandOver(buffer))
            return false;
    }
    m_holding.clear();
    return true;
}

bool VcdReader::HandOverAll()
{
    for (VcdSignalBuf* buffer : m_ids.Buffers()) {
        // The database holds a value for every signal: one never reported reads 0 from the start.
        if (!buffer->HasValues()) {
            std::memset(m_masked.data(), 0, size_t(buffer->GetValueSize()));
            buffer->Add(m_masked.data(), 0);
        }
        if (!buffer->IsEmpty() && !HandOver(buffer))
            return false;
    }
    return true;
}

int VcdReader::FinishImport()
{
    if (m_encoder->Flush() != 0) {
        SetWriteError();
        return -1;
    }
    // The samples run to the last time; readers want more samples than captures, so a file
    // whose values all lie at time 0 still spans two.
    m_samplesInfo->SetNrOfSamples(qMax<quint64>(m_time + 1, 2));
    m_samplesInfo->SetNrOfCaptures(1);
    m_samplesInfo->SetTriggerPosition(0);
    SdfCloseOptions options;
    options.Clear();
    options.SetNewFileDefaults();
    if (m_encoder->Close(&options) != 0) {
        SetWriteError();
        return -1;
    }
    return 0;
}
