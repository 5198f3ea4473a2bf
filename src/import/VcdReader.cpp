#include "import/VcdReader.h"

#include "import/PoolJob.h"
#include "import/VcdApplier.h"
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

#include <QHash>
#include <QThread>
#include <QThreadPool>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

// Words of a header statement kept for parsing; longer statements (comments) are only counted.
constexpr int kKeptWords = 16;
// Bytes of values the signals' buffers hold at most between two time steps before they are
// handed to the encoder, shared by the parts.
constexpr qint64 kHeldBudget = 4 * 1024 * 1024;
// Parts of the signals applied side by side at most.
constexpr int kMaxParts = 4;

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

bool IsDecimal(const QByteArray& word)
{
    if (word.isEmpty())
        return false;
    for (char c : word) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// Why a width or a bit number written as a decimal is refused: it names the widths a variable may
// have. A number of more digits than any width is shown by its first ones.
QString WidthLimitText(const char* what, const QByteArray& number)
{
    constexpr int kShownDigits = 20;
    const QString shown = number.size() > kShownDigits ? QString::fromLatin1(number.left(kShownDigits)) + "..."
                                                        : QString::fromLatin1(number);
    return QStringLiteral("%1 %2 is not supported: a variable is 1 to %3 bits wide.\n")
        .arg(QLatin1String(what), shown)
        .arg(VcdReader::kMaxWidth);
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
    if (IsAborted() || m_writeFailed)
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
    m_appliers.clear();
    m_partOfEntry.clear();
    m_ids.Clear();
    m_buffers.clear();
    m_lineBegin = m_lineEnd = nullptr;
}

// --- Errors -------------------------------------------------------------------------------------

QString VcdReader::RefusalText(quint64 lineNr, const char* begin, const char* end, bool tooLong)
{
    QString message = QStringLiteral("Syntax error.\n");
    const QString line = VcdText::Quoted(begin, end);
    if (!tooLong && !line.isEmpty()) {
        const QChar first = line.at(0).toLower();
        if (first == QLatin1Char('r'))
            message = QStringLiteral("Real values are not supported.\n");
        else if (first == QLatin1Char('s'))
            message = QStringLiteral("String values are not supported.\n");
    }
    return message + QStringLiteral("Line nr is : %1\nLine content is : %2").arg(lineNr).arg(line);
}

void VcdReader::RefuseLine(quint64 lineNr, const char* begin, const char* end, bool tooLong)
{
    if (m_failed)
        return;
    m_failed = true;
    m_errorText = RefusalText(lineNr, begin, end, tooLong);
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
        // A width that is a number says the limit it is beyond; anything else is no width.
        if (count >= 5 && IsDecimal(words[2]))
            RefuseHeader(m_lineCount, Joined(words), WidthLimitText("The width", words[2]));
        else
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
                // A negative bit number is no bit; any other is beyond the widest variable.
                if (range.startsWith('-'))
                    RefuseHeader(m_lineCount, Joined(words));
                else
                    RefuseHeader(m_lineCount, Joined(words),
                                 WidthLimitText("The bit number", range.startsWith('+') ? range.mid(1) : range));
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
    ShareOutSignals();
    m_samplesInfo = std::make_unique<SamplesInfo>();
    m_encoder->SetSignalDefinitions(m_definitions.get());
    m_encoder->SetSamplesInfo(m_samplesInfo.get());
    if (m_encoder->Open(false) != 0) {
        SetWriteError();
        return -1;
    }
    return 0;
}

void VcdReader::ShareOutSignals()
{
    // Signals that share an identifier (aliases, the bits of a regrouped bus) are one group; the
    // groups are dealt out to the parts in the order of the table.
    const std::vector<VcdSignalBuf*>& buffers = m_ids.Buffers();
    QHash<const VcdSignalBuf*, int> number;
    for (int i = 0; i < int(buffers.size()); ++i)
        number.insert(buffers[size_t(i)], i);
    std::vector<int> parent(buffers.size());
    for (int i = 0; i < int(parent.size()); ++i)
        parent[size_t(i)] = i;
    auto root = [&](int i) {
        while (parent[size_t(i)] != i)
            i = parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
        return i;
    };
    for (quint32 e = 0; e < m_ids.EntryCount(); ++e) {
        const VcdIdTable::Entry& entry = m_ids.EntryAt(e);
        const int first = root(number.value(entry.targets[0].buffer));
        for (quint32 t = 1; t < entry.count; ++t)
            parent[size_t(root(number.value(entry.targets[t].buffer)))] = first;
    }
    const int parts = qBound(1, QThread::idealThreadCount() / 2, kMaxParts);
    const qint64 budget = kHeldBudget / parts;
    for (int part = 0; part < parts; ++part)
        m_appliers.push_back(std::make_unique<VcdApplier>(part, &m_ids, m_encoder.get(), budget));
    std::vector<int> partOfGroup(buffers.size(), -1);
    int nextPart = 0;
    for (int i = 0; i < int(buffers.size()); ++i) {
        int& part = partOfGroup[size_t(root(i))];
        if (part < 0)
            part = nextPart++ % parts;
        m_appliers[size_t(part)]->AddBuffer(buffers[size_t(i)]);
    }
    m_partOfEntry.assign(m_ids.EntryCount(), 0);
    for (quint32 e = 0; e < m_ids.EntryCount(); ++e)
        m_partOfEntry[e] = quint8(partOfGroup[size_t(root(number.value(m_ids.EntryAt(e).targets[0].buffer)))]);
}

// --- Values -------------------------------------------------------------------------------------

bool VcdReader::ParseValues()
{
    // This thread reads the pieces and hands each to a parser; the parsed pieces come back in
    // order and go to the parts, each applied by a thread of its own. No more pieces are out than
    // the queue holds, so a parser never waits to put one.
    const int parsers = qBound(1, QThread::idealThreadCount(), 8);
    const int inFlight = parsers + 2;
    const int parts = int(m_appliers.size());
    QThreadPool pool;
    pool.setMaxThreadCount(parsers);
    VcdChunkQueue queue(inFlight);
    // Set once nothing more is applied (a refused line, an abort): pieces still out are not parsed.
    std::atomic<bool> stop{false};
    std::vector<std::unique_ptr<VcdChunk>> chunks;
    std::vector<VcdChunk*> spare;

    // The pieces handed to the parts, in a ring whose slot is taken again once its piece is
    // applied by every part.
    std::vector<VcdChunk*> ring(4, nullptr);
    std::mutex mutex;
    std::condition_variable wake;
    quint64 handed = 0;
    bool last = false;
    std::vector<std::thread> threads;
    for (int part = 0; part < parts; ++part) {
        threads.emplace_back([&, part] {
            VcdApplier& applier = *m_appliers[size_t(part)];
            bool ok = true;
            for (quint64 n = 0;; ++n) {
                VcdChunk* chunk = nullptr;
                {
                    std::unique_lock<std::mutex> lock(mutex);
                    wake.wait(lock, [&] { return n < handed || last; });
                    if (n >= handed)
                        break;
                    chunk = ring[n % ring.size()];
                }
                if (ok && !IsAborted())
                    ok = applier.Apply(*chunk);
                if (chunk->applying.fetch_sub(1) == 1) {
                    std::lock_guard<std::mutex> lock(mutex);
                    wake.notify_all();
                }
            }
            if (ok && !IsAborted())
                applier.Finish();
        });
    }

    QString refusal; // the error text of a refused line, once the parts are done
    quint64 dispatched = 0;
    quint64 taken = 0;
    bool more = true;
    for (;;) {
        while (more && refusal.isEmpty() && !IsAborted() && dispatched - taken < quint64(inFlight)) {
            if (spare.empty()) {
                chunks.push_back(std::make_unique<VcdChunk>());
                spare.push_back(chunks.back().get());
            }
            VcdChunk* chunk = spare.back();
            chunk->Clear(parts);
            const VcdLineReader::Status status = m_file.NextPiece(m_pieceBytes, &chunk->text);
            if (status != VcdLineReader::Status::Line) {
                if (status == VcdLineReader::Status::ReadError && !m_failed) {
                    m_failed = true;
                    m_errorText = QStringLiteral("Failed to read file %1.").arg(m_vcdPath);
                }
                more = false;
                break;
            }
            spare.pop_back();
            chunk->endPosition = m_file.Position();
            const quint64 index = dispatched++;
            PoolJob::Start(&pool, [this, &queue, &stop, chunk, index] {
                if (!stop.load(std::memory_order_relaxed) && !IsAborted())
                    VcdValueParser::Parse(m_ids, m_partOfEntry, chunk);
                queue.Put(index, chunk);
            });
        }
        if (taken == dispatched)
            break;
        VcdChunk* chunk = nullptr;
        {
            PoolThreadWait lend;
            chunk = queue.Take();
        }
        ++taken;
        if (!refusal.isEmpty() || IsAborted()) {
            stop.store(true, std::memory_order_relaxed);
            spare.push_back(chunk); // parsed after the end: not applied
            continue;
        }
        // The piece's lines follow those before it; its first time must not go back.
        const quint64 linesBefore = m_lineCount;
        m_lineCount += chunk->lines;
        const char* text = chunk->text.data();
        if (chunk->hasTime && chunk->firstTimeValue < m_time) {
            chunk->stopAtFirstTime = true;
            const VcdChunk::Line& line = chunk->firstTime;
            refusal = RefusalText(linesBefore + line.number, text + line.begin, text + line.end, false);
        } else {
            if (chunk->hasTime)
                m_time = chunk->lastTime;
            if (chunk->refused.number > 0) {
                const VcdChunk::Line& line = chunk->refused;
                refusal = RefusalText(linesBefore + line.number, text + line.begin, text + line.end,
                                      chunk->refusedTooLong);
            }
        }
        if (!refusal.isEmpty())
            stop.store(true, std::memory_order_relaxed);
        {
            std::unique_lock<std::mutex> lock(mutex);
            VcdChunk*& slot = ring[handed % ring.size()];
            wake.wait(lock, [&] { return !slot || slot->applying.load() == 0; });
            if (slot)
                spare.push_back(slot);
            chunk->applying.store(parts);
            slot = chunk;
            ++handed;
        }
        wake.notify_all();
        while (m_percent < 100 && chunk->endPosition >= m_progressPositions[m_percent] && !IsAborted())
            emit ProgressValue(++m_percent);
    }
    queue.Stop();
    {
        PoolThreadWait lend;
        pool.waitForDone();
        {
            std::lock_guard<std::mutex> lock(mutex);
            last = true;
        }
        wake.notify_all();
        for (std::thread& thread : threads)
            thread.join();
    }
    for (const auto& applier : m_appliers) {
        if (applier->WriteFailed())
            SetWriteError();
    }
    // A write refused before the refused line ends the import there.
    if (!m_failed && !refusal.isEmpty()) {
        m_failed = true;
        m_errorText = refusal;
    }
    return !m_failed;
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
