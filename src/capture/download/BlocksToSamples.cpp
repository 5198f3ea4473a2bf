/*
 * Rebuilds sample rows from the 16-bit words of download packets and hands them to a database
 * encoder and, when enabled, an automatic export. Open picks the file, prepares both outputs and
 * clears the parser; Packet_DDR3 then collects each block in m_buffer, and HandOutBlock passes its
 * rows on. Finish closes the outputs, decides which files stay and signals the result. The parser
 * state outlives a packet, so packets must arrive in order. The flags m_stopped and m_busy keep
 * Open, Finish and the destructor from changing that state under a running packet.
 */
#include "capture/download/BlocksToSamples.h"

#include "foundation/app/AppRuntimeSettings.h"
#include "foundation/files/WholeFile.h"
#include "foundation/messages/ReturnMessages.h"
#include "project/CfgDBCaptureSettings.h"
#include "project/CfgDBCaptureUnitSignal.h"
#include "project/CfgDBDataGroup.h"
#include "project/CfgDBWaveViewer.h"
#include "sigdb/actions/TolvexCfg.h"
#include "sigdb/actions/TolvexCfgAction.h"
#include "sigdb/encode/SamplesEncoder.h"
#include "sigdb/format/EncSignalDefinitionList.h"
#include "sigdb/format/SamplesInfo.h"
#include "sigdb/format/SdfFormat.h"
#include "sigdb/write/SdfCloseOptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace {

// Each code is a key for Text, and all but kOutputFileFailed are also returned to callers, where 0
// means success.
constexpr quint32 kEncoderAlreadyOpen = 0x80010301;
constexpr quint32 kEncoderAlreadyClosed = 0x80010302;
constexpr quint32 kPendingBlocks = 0x80010304;
constexpr quint32 kOutputFileFailed = 0x80010305;
constexpr quint32 kTooManyData = 0x80020C01;
constexpr quint32 kBadIndex = 0x80020C02;
constexpr quint32 kBadChecksum = 0x80020C03;

QString Text(quint32 code)
{
    return ReturnMessages::instance()->GetMessageWithId(code);
}

// Adds the low seven hex digits modulo 16; the top digit is left out because it carries the sum to
// compare with. For 0x80050003 the digits 3 and 5 give 8, which matches the leading 8.
quint32 NibbleSum(quint32 header)
{
    quint32 sum = 0;
    for (int i = 0; i < 7; ++i)
        sum += (header >> (4 * i)) & 0xF;
    return sum % 16;
}

// The configuration file beside a database: its last three characters replaced by "cfg" when it
// ends with "sdf", else "cfg" appended.
QString CfgBeside(const QString &sdf)
{
    if (sdf.endsWith(QLatin1String("sdf")))
        return sdf.left(sdf.size() - 3) + QLatin1String("cfg");
    return sdf + QLatin1String("cfg");
}

} // namespace

BlocksToSamples::BlocksToSamples() = default;

BlocksToSamples::~BlocksToSamples()
{
    // Stop first, then wait: a packet raises m_busy before it reads m_stopped, so once m_busy is
    // seen false, a later packet finds the stop and leaves before it touches the encoder or the
    // buffer.
    m_stopped.store(true);
    while (m_busy.load())
        QThread::yieldCurrentThread();
    DeleteEncoder();
    CloseAutoExport(ExportEnd::Drop);
    m_buffer.Free();
}

QString BlocksToSamples::GroupFileName(quint32 unit, const QString &groupName, const QString &suffix)
{
    // Separators would turn the name into a path; the "CU<n>." prefix keeps "." and ".." from
    // ever being the whole component.
    QString name = groupName;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.replace(QLatin1Char('\\'), QLatin1Char('_'));
    name.remove(QChar(0));
    // Name and suffix go in with one call, so a "%3" inside a group name is not taken for a
    // placeholder. Unit 0 with group "a/b" and suffix "sdf" gives "CU0.a_b.sdf".
    return QStringLiteral("CU%1.%2.%3").arg(unit).arg(name, suffix);
}

bool BlocksToSamples::ViewerDisabled() const
{
    // Disabling the viewer is an option of the automatic export: without the export the capture
    // goes to the database as always.
    return m_captureSettings && m_captureSettings->AutoExportEnable() && m_captureSettings->DisableWaveViewer();
}

// Prepares a new download even when an encoder was left open: that is logged and returned as a
// code, but the old encoder is deleted and everything is set up again. A failure to open the new
// encoder or the export is not in the return value; it is kept for Finish to report.
quint32 BlocksToSamples::Open()
{
    quint32 result = 0;
    if (m_encoder) {
        emit Log(Text(kEncoderAlreadyOpen), 2, false);
        result = kEncoderAlreadyOpen;
    }
    // Packets stay ignored until the new download is fully prepared.
    m_stopped.store(true);
    while (m_busy.load())
        QThread::yieldCurrentThread();
    DeleteEncoder();
    m_encoderFailed = false;
    m_encoderError.clear();
    m_databaseKeeps = !ViewerDisabled();

    // The order matters: OpenEncoder reads back the file name that ChooseFiles stores in the wave
    // viewer.
    ChooseFiles();
    OpenAutoExport();
    // With the viewer disabled the database is written all the same: it holds the capture until
    // the export is written, and keeps it when the export fails.
    OpenEncoder();

    // One column per sample word. A block header can announce up to 8192 rows (0x1FFF + 1).
    m_buffer.Init(quint32(qMax(1, m_sampleWords)), quint32(qMax<int>(m_blockRows, int(kMaxBlockRows))));
    m_buffer.Reset();
    m_blockR = 0;
    m_wordsLeft = 0;
    m_expectedIndex = 0;
    m_header = 0;
    m_lowHalfPending = false;
    m_columnsLeft = 0;
    // The expected count has to be set after Open: while it is 0, HandOutBlock has room for no row
    // and treats a whole block as surplus.
    m_expectedSamples = 0;
    m_samplesProduced = 0;
    m_stopped.store(false);
    return result;
}

// Settles the database file and stores it in the wave viewer. The viewer's file is kept if it lies
// directly in the project folder; otherwise path "/w", project "p", unit 0 and group "g" give
// "/w/p/CU0.g.sdf". A folder that cannot be made or an old file that cannot be deleted leads to a
// numbered name instead.
void BlocksToSamples::ChooseFiles()
{
    AppRuntimeSettings *settings = AppRuntimeSettings::instance();
    const QString folder = QDir::cleanPath(QStringLiteral("%1/%2").arg(
        settings->value(QStringLiteral("Project/Path")).toString(),
        settings->value(QStringLiteral("Project/Name")).toString()));
    const QString group = m_dataGroup ? m_dataGroup->Name() : QString();
    // The wave configuration goes with the capture; one not copied whole is said, and the capture
    // then gets the default configuration.
    const auto copyWaveCfg = [this](const QString &from, const QString &to) {
        QString why;
        if (!WholeFile::Copy(from, to, &why))
            emit Log(QStringLiteral("The wave configuration %1 could not be copied to %2: %3.").arg(from, to, why), 1, false);
    };

    QString file = m_waveViewer ? m_waveViewer->SdfFile() : QString();
    // Taken before the file name is replaced, since the wave configuration lies beside the old
    // database.
    const QString oldCfg = file.endsWith(QLatin1String(".sdf")) ? file.left(file.size() - 3) + QLatin1String("cfg")
                                                                : QString();
    // Both sides are cleaned paths and compared as text; a file in a subfolder counts as outside.
    const bool inFolder = !file.isEmpty() && QDir::cleanPath(QFileInfo(file).absolutePath()) == folder;
    if (!inFolder)
        file = folder + QLatin1Char('/') + GroupFileName(m_unit, group, QStringLiteral("sdf"));

    const QString fileFolder = QFileInfo(file).absolutePath();
    // mkdir makes just the last folder of the path, so its parent must exist.
    if (!QDir(fileFolder).exists() && !QDir().mkdir(fileFolder)) {
        QString newFolder;
        for (int i = 1;; ++i) {
            // Counts up to the first free name: "/w/p.1", then "/w/p.2".
            newFolder = QStringLiteral("%1.%2").arg(fileFolder).arg(i);
            if (!QFileInfo::exists(newFolder))
                break;
        }
        QDir().mkdir(newFolder);
        file = newFolder + QLatin1Char('/') + GroupFileName(m_unit, group, QStringLiteral("sdf"));
        emit Log(QStringLiteral("Folder %1 could not be created, switching to folder %2.").arg(fileFolder, newFolder), 0,
                 false);
    }

    // Needed only when the database moves into the project folder; one already there has its
    // configuration beside it.
    if (!inFolder && !oldCfg.isEmpty() && QFileInfo::exists(oldCfg)) {
        const QString target =
            QFileInfo(file).absolutePath() + QLatin1Char('/') + GroupFileName(m_unit, group, QStringLiteral("cfg"));
        // The old target goes first, so that a configuration from an earlier capture does not
        // outlive a failed copy.
        QFile::remove(target);
        copyWaveCfg(oldCfg, target);
    }

    if (QFileInfo::exists(file) && !QFile::remove(file)) {
        const QFileInfo info(file);
        QString renamed;
        for (int i = 1;; ++i) {
            // The number goes before the suffix: "CU0.g.sdf" becomes "CU0.g.1.sdf", and its
            // configuration is copied to "CU0.g.1.cfg", the name OpenEncoder looks for.
            renamed = QStringLiteral("%1/%2.%3.%4").arg(info.absolutePath(), info.completeBaseName()).arg(i).arg(info.suffix());
            if (!QFileInfo::exists(renamed))
                break;
        }
        emit Log(QStringLiteral("File %1 could not be deleted, switching to file %2.").arg(file, renamed), 0, false);
        if (QFileInfo::exists(CfgBeside(file)))
            copyWaveCfg(CfgBeside(file), CfgBeside(renamed));
        file = renamed;
    }
    if (m_waveViewer)
        m_waveViewer->SetSdfFile(file);
}

// Describes the signals to the encoder and opens it. A failure leaves m_encoder in place with
// m_encoderFailed set, so the download runs on and the export can still receive the rows.
void BlocksToSamples::OpenEncoder()
{
    m_encoder = new SamplesEncoder;
    m_samplesInfo = new SamplesInfo;
    m_encoder->SetSamplesInfo(m_samplesInfo);
    const QString file = m_waveViewer ? m_waveViewer->SdfFile() : QString();
    m_encoder->SetFileName(file);

    m_definitions = new EncSignalDefinitionList;
    QList<qint32> ids;
    int offset = 0;
    if (m_dataGroup) {
        const QList<CfgDBCaptureUnitSignal *> all = m_dataGroup->Signals();
        // Trigger signals take the lowest bits, then the data signals that are not triggers, so a
        // signal that is both appears once. The order fixes the bit offsets: a 1-bit trigger
        // followed by data of 8 and 16 bits gives offsets 0, 1 and 9, and 25 bits in all.
        for (int pass = 0; pass < 2; ++pass) {
            for (const CfgDBCaptureUnitSignal *s : all) {
                const bool take = pass == 0 ? s->Trigger() : (s->Data() && !s->Trigger());
                if (!take)
                    continue;
                EncSignalDefinition d;
                d.SetFlags(s->ProbeWidth() == 1 ? 1 : 2);
                d.SetName(s->ProbeName());
                d.SetWidth(s->ProbeWidth());
                d.SetId(m_definitions->NextSignalId());
                d.SetBitOffset(offset);
                m_definitions->Add(d);
                ids.append(d.GetId());
                offset += s->ProbeWidth();
            }
        }
    }

    const QFileInfo info(file);
    TolvexCfg cfg(ids, QStringLiteral("%1/%2.cfg").arg(info.absolutePath(), info.completeBaseName()));
    // Without a readable configuration the database just gets the plain signals. Signals added by
    // actions reuse bits of their sources, so they do not count towards offset.
    if (cfg.Exists() && cfg.ReadFile() == 0) {
        QList<TolvexCfgAction *> actions;
        cfg.GetActions(0, actions);
        for (const TolvexCfgAction *action : actions) {
            if (TolvexCfgAction::IsValid(action, ids))
                ApplyAction(action, m_definitions);
        }
    }

    m_encoder->SetSignalDefinitions(m_definitions);
    // Rows go to the encoder straight from the block buffer, whose rows are the unit's whole
    // sample words; the signals take the bits from 0 up.
    m_encoder->SetRowSize(qMax(1, m_sampleWords) * 2);
    // Checked before opening, since signals beyond the row would have no bits: 25 bits do not fit
    // one sample word of 16.
    if (offset > qMax(1, m_sampleWords) * 16)
        EncoderFailure(QStringLiteral("The signals of the data group take %1 bits, a sample has %2.")
                           .arg(offset)
                           .arg(qMax(1, m_sampleWords) * 16));
    else if (m_encoder->Open(false) != 0)
        EncoderFailure(QString());
}

// Adds derived signals over bits the sample already has; the source definitions stay. An action
// that does not fit is logged and skipped without failing the download, and other action types are
// passed over silently.
void BlocksToSamples::ApplyAction(const TolvexCfgAction *action, EncSignalDefinitionList *definitions)
{
    const QList<qint32> src = action->GetSrcIds();
    const QList<qint32> dst = action->GetDstIds();
    const auto skip = [this, action](const QString &why) {
        emit Log(QStringLiteral("Signal action of type %1 skipped: %2.").arg(action->GetType()).arg(why), 1);
    };
    switch (action->GetType()) {
    case TolvexCfgAction::CreateBus: {
        if (src.isEmpty() || dst.isEmpty()) {
            skip(QStringLiteral("no source or destination signal"));
            return;
        }
        const EncSignalDefinition *first = definitions->Find(src.first());
        if (!first) {
            skip(QStringLiteral("source %1 does not exist").arg(src.first()));
            return;
        }
        for (qint32 id : src) {
            const EncSignalDefinition *s = definitions->Find(id);
            if (!s || s->GetWidth() != 1) {
                skip(QStringLiteral("source %1 is not a single bit").arg(id));
                return;
            }
        }
        EncSignalDefinition d;
        d.SetFlags(8);
        // Four sources, the first named "d", become "d[3..0]", 4 bits wide from the first source's
        // offset.
        d.SetName(QStringLiteral("%1[%2..0]").arg(first->GetName()).arg(src.size() - 1));
        d.SetWidth(src.size());
        d.SetId(dst.first());
        d.SetBitOffset(first->GetBitOffset());
        for (qint32 id : src)
            d.AddMember(id);
        definitions->Add(d);
        return;
    }
    case TolvexCfgAction::ExpandBus:
    case TolvexCfgAction::SplitBus: {
        const EncSignalDefinition *source = src.isEmpty() ? nullptr : definitions->Find(src.first());
        if (!source) {
            skip(QStringLiteral("no source signal"));
            return;
        }
        // A copy, so that the loop does not depend on the pointer from Find while Add extends the
        // list.
        const EncSignalDefinition s = *source;
        // Each bit needs its own destination id; surplus ids are ignored.
        if (dst.size() < s.GetWidth()) {
            skip(QStringLiteral("%1 destinations for %2 bits").arg(dst.size()).arg(s.GetWidth()));
            return;
        }
        for (int i = 0; i < s.GetWidth(); ++i) {
            EncSignalDefinition d;
            d.SetFlags(4);
            // An 8-bit "d" at offset 9 yields "d[0]" at bit 9 up to "d[7]" at bit 16.
            d.SetName(QStringLiteral("%1[%2]").arg(s.GetName()).arg(i));
            d.SetWidth(1);
            d.SetId(dst.at(i));
            d.SetBitOffset(s.GetBitOffset() + i);
            definitions->Add(d);
        }
        return;
    }
    default:
        return;
    }
}

// Parses the payload as a stream of blocks, each a two-word header followed by its columns. With 2
// sample words and 4 rows, 4 words of the first column come before 4 of the second. m_wordsLeft,
// m_columnsLeft and m_lowHalfPending say where the stream stands, so a block may span packets.
// Surplus data ends the packet early; a header error does not.
quint32 BlocksToSamples::Packet_DDR3(const PacketType *packet)
{
    // Must precede the read of m_stopped, or a waiting thread could miss this packet; every return
    // below has to clear it again.
    m_busy.store(true);
    if (m_stopped.load()) {
        m_busy.store(false);
        return 0;
    }
    m_packetDecoder.SetPacket(packet);
    int n = m_packetDecoder.PayloadWords();
    int position = PacketHeaderWords;
    quint32 status = 0;
    quint32 headerResult = 0;
    // The announced length is checked against the limit and the real packet size before any word
    // is read; a refused packet leaves the parser state as it was.
    if (n > PacketMaxPayloadWords || packet->size() < position + n) {
        emit Log(Text(kTooManyData) + QStringLiteral("\nPacket payload of %1 words.").arg(n), 2, true);
        m_busy.store(false);
        return kTooManyData;
    }
    const quint16 *words = packet->constData();

    while (status == 0 && n > 0) {
        if (m_wordsLeft > 0) {
            // The column's words in this packet, at once.
            const int run = qMin(n, m_wordsLeft);
            // The last argument is true when this run completes the column, so it has to be worked
            // out before m_wordsLeft shrinks.
            const int written = int(m_buffer.Put(words + position, quint32(run), run == m_wordsLeft));
            n -= written;
            position += written;
            m_wordsLeft -= written;
            // A short write means the buffer had no room for the rest; the remaining words of the
            // packet are not parsed.
            if (written < run) {
                status = kTooManyData;
                break;
            }
            if (m_buffer.IsFull())
                status = HandOutBlock();
        } else if (m_columnsLeft > 0) {
            // Starts the next column, as long as the others of the block. No packet word is used
            // here, so a packet ending on a column boundary leaves this step to the next one.
            --m_columnsLeft;
            m_wordsLeft = int(m_blockR);
        } else {
            if (m_lowHalfPending) {
                // The header was split between packets: 0x0003 at the end of one and 0x8005 at the
                // start of the next join to 0x80050003.
                m_header |= quint32(words[position]) << 16;
                m_lowHalfPending = false;
                --n;
                ++position;
            } else if (n == 1) {
                // One word is left, so only the low half can be stored; the flag makes the next
                // packet supply the high half.
                m_header = words[position];
                m_lowHalfPending = true;
                --n;
                ++position;
                break;
            } else {
                m_header = quint32(words[position]) | (quint32(words[position + 1]) << 16);
                n -= 2;
                position += 2;
            }
            // One less than the sample words, because m_wordsLeft already stands for the first
            // column.
            m_columnsLeft = qMax(1, m_sampleWords) - 1;
            // The low 13 bits hold the rows minus one: 0x80050003 announces 4 rows, and a block
            // never has none.
            m_blockR = (m_header & 0x1FFF) + 1;
            m_wordsLeft = int(m_blockR);
            m_buffer.Reset();
            // A faulty header is reported, but its block's words follow in this packet: dropping
            // them would shift every later word into the wrong row and column.
            const quint32 headerStatus = CheckBlockHeader(m_header);
            // The first header error of the packet is the one returned, unless surplus data
            // outranks it below.
            if (headerStatus != 0 && headerResult == 0)
                headerResult = headerStatus;
        }
    }
    m_busy.store(false);
    return status != 0 ? status : headerResult;
}

// Passes the finished block to both outputs, cut to the samples still expected, and empties the
// buffer for the next one. An encoder failure is not returned, so it does not stop the download.
quint32 BlocksToSamples::HandOutBlock()
{
    quint32 status = 0;
    const quint64 expected = m_expectedSamples.load();
    // The minimum keeps the unsigned difference from wrapping once enough samples are there. With
    // 1000 expected and 996 produced, 4 rows of an 8-row block are asked for.
    const quint64 room = expected - qMin(expected, m_samplesProduced.load());
    quint32 count = 0;
    const quint8 *rows = m_buffer.Take(quint32(qMin<quint64>(room, m_buffer.SamplesLeft())), &count);
    // Rows still in the buffer lie past the expected end; they are reported and then dropped by
    // Reset.
    if (!m_buffer.IsEmpty())
        status = kTooManyData;
    // After a first failure the encoder gets no more rows, while the export below goes on.
    if (count > 0 && m_encoder && !m_encoderFailed && m_encoder->WriteSamples(rows, int(count)) != 0)
        EncoderFailure(QString());
    if (count > 0 && m_exporter)
        m_exporter->WriteSamples(rows, int(count));
    // Counts rows handed out, also those a failed encoder no longer took.
    m_samplesProduced += count;
    m_buffer.Reset();
    if (status != 0)
        emit Log(Text(kTooManyData), 2, true);
    return status;
}

// Checks the sum digit and the 12-bit block index. Both faults are logged; if both occur, the
// index code is returned.
quint32 BlocksToSamples::CheckBlockHeader(quint32 header)
{
    quint32 status = 0;
    const quint32 expected = NibbleSum(header);
    if ((header >> 28) != expected) {
        emit Log(Text(kBadChecksum) +
                     QStringLiteral("\nReceived checksum is %1, expected checksum is %2.").arg(header >> 28).arg(expected),
                 2, true);
        status = kBadChecksum;
    }
    quint32 index = (header >> 16) & 0xFFF;
    if (index != m_expectedIndex) {
        emit Log(Text(kBadIndex) +
                     QStringLiteral("\nReceived index is %1, expectedchecksum is %2.").arg(index).arg(m_expectedIndex),
                 2, true);
        status = kBadIndex;
        // Counting goes on from the expected index, not the received one. If 7 arrives instead of
        // 5, the next is still expected to be 6, so one garbled index causes one report, while a
        // lost block makes the following ones differ too.
        index = m_expectedIndex;
    }
    // The index has 12 bits, so 4095 is followed by 0.
    m_expectedIndex = quint16((index + 1) % 4096);
    return status;
}

// Records and logs the first encoder failure; later ones are ignored so that the original cause
// stays. An empty text means the encoder is asked for its reason, so this must run before
// DeleteEncoder.
void BlocksToSamples::EncoderFailure(const QString &what)
{
    if (m_encoderFailed)
        return;
    // The encoder's own reason is the file's: the system's ("No space left on device").
    QString reason = what.isEmpty() && m_encoder ? m_encoder->ErrorText() : what;
    if (reason.isEmpty())
        reason = QStringLiteral("the encoder failed");
    m_encoderError = reason;
    m_encoderFailed = true;
    // A file that was made and whose writing failed is told as such.
    const QString database = m_waveViewer ? m_waveViewer->SdfFile() : QString();
    QString text = what.isEmpty() && !database.isEmpty() && QFileInfo::exists(database)
                       ? QStringLiteral("Sdf encoder failed to write output file.")
                       : Text(kOutputFileFailed);
    if (m_waveViewer)
        text += QStringLiteral("\n%1").arg(QDir::toNativeSeparators(database));
    text += QLatin1Char('\n') + reason;
    emit Log(text, 2, false);
}

// Ends the download: closes the encoder, then the export, and from both results works out which
// files hold the capture. AutoExportFailed and StoreFailed come before SdfEncodingDone; an abort
// emits only the last. The text in cutShort is used only when samples are missing.
quint32 BlocksToSamples::Finish(bool abort, const QString &cutShort)
{
    // Packets that still arrive find the conversion stopped; wait for one under way (none when
    // the download worker itself finishes).
    m_stopped.store(true);
    while (m_busy.load())
        QThread::yieldCurrentThread();
    const bool viewerDisabled = ViewerDisabled();
    if (!m_encoder) {
        // A second Finish ends here without any signal, so SdfEncodingDone is not repeated.
        emit Log(Text(kEncoderAlreadyClosed), 2, false);
        return kEncoderAlreadyClosed;
    }
    quint32 status = 0;
    // Words past the last expected sample are surplus, not a block left unfinished.
    const bool whole = AllSamplesReceived();
    // The download stopped inside a block if half a header, words of a column, further columns or
    // buffered rows are outstanding.
    const bool unfinished = !whole && (m_lowHalfPending || m_wordsLeft > 0 || m_columnsLeft > 0 || !m_buffer.IsEmpty());
    if (!abort && unfinished) {
        emit Log(Text(kPendingBlocks), 2, false);
        status = kPendingBlocks;
    }
    CloseEncoder(abort);
    // An aborted download keeps no export either. The export of a download cut short is not the
    // capture: it is kept under a name that says it holds only part of it.
    const bool exportAsked = m_exporter != nullptr;
    QString exportFailure;
    QString partialExport;
    // True only for a whole export that was written. A partial one returns false and gives its
    // name in partialExport.
    const bool exported = CloseAutoExport(abort ? ExportEnd::Drop : whole ? ExportEnd::Keep : ExportEnd::KeepPart,
                                          &exportFailure, &partialExport);
    const QString database = m_waveViewer ? m_waveViewer->SdfFile() : QString();
    // Read after CloseEncoder, because the final flush or close can still fail.
    const bool kept = !abort && !m_encoderFailed && !database.isEmpty();
    // What a file keeps of a download cut short, said exactly.
    const auto part = [this](const QString &file) {
        return QStringLiteral("%1 keeps the first %2 of %3 samples.")
            .arg(QDir::toNativeSeparators(file))
            .arg(m_samplesProduced.load())
            .arg(m_expectedSamples.load());
    };
    // One that could not be written fails the export, told before the end of the download, with
    // the database that keeps the capture.
    if (exportAsked && !exported && !abort) {
        // Three cases: a partial export exists, the export failed but the database holds the
        // samples, or neither file does.
        QString reason;
        if (!partialExport.isEmpty()) {
            reason = QStringLiteral("The download was cut short: %1").arg(part(partialExport));
            emit Log(QStringLiteral("Capture unit %1: %2").arg(m_unit).arg(reason), 1, false);
        } else {
            reason = exportFailure.isEmpty() ? QStringLiteral("The export file was not written.") : exportFailure;
            if (kept) {
                const QString where =
                    whole ? QStringLiteral("The capture is kept in %1, from where the wave viewer exports it again.")
                                .arg(QDir::toNativeSeparators(database))
                          : QStringLiteral("The database %1").arg(part(database));
                emit Log(QStringLiteral("Capture unit %1: the automatic export was not written. %2").arg(m_unit).arg(where),
                         1, false);
                reason += QLatin1Char('\n') + where;
            } else {
                emit Log(QStringLiteral("Capture unit %1: neither the automatic export nor the database could be "
                                        "written, so no file holds this capture.")
                             .arg(m_unit),
                         2, false);
            }
        }
        emit AutoExportFailed(m_unit, reason);
    }
    // Neither an aborted download nor a database the encoder could not write whole (a block or
    // a closing section missing: it would never open) leaves a file behind; with the viewer
    // disabled the database goes once the export holds the capture.
    const bool standIn = viewerDisabled && exported;
    // The removal waits until here, because both outputs are closed and the fate of the export is
    // known.
    if ((abort || m_encoderFailed || standIn) && !database.isEmpty())
        QFile::remove(database);
    // A failed database does not count when the viewer is disabled and the export was written.
    const bool databaseFailed = m_encoderFailed && !standIn;
    if (!abort && (databaseFailed || !whole)) {
        // Said plainly: what ended the download or failed, the system's reason, and what keeps
        // the capture, or which part of it.
        QStringList said;
        if (!whole && !cutShort.isEmpty())
            said << cutShort;
        if (databaseFailed) {
            const QString what = database.isEmpty()
                                     ? QStringLiteral("The database")
                                     : QStringLiteral("The database %1").arg(QDir::toNativeSeparators(database));
            QString why = m_encoderError;
            // The sentence below adds its own full stop.
            if (why.endsWith(QLatin1Char('.')))
                why.chop(1);
            said << QStringLiteral("%1 could not be written: %2.").arg(what, why);
        }
        // Reached when samples are missing but no cause was given and the database is sound, for
        // example "The download ended after 996 of 1000 samples."
        if (said.isEmpty())
            said << QStringLiteral("The download ended after %1 of %2 samples.")
                        .arg(m_samplesProduced.load())
                        .arg(m_expectedSamples.load());
        if (exported)
            said << QStringLiteral("Only the automatic export keeps the capture.");
        if (kept && !whole)
            said << QStringLiteral("The database %1").arg(part(database));
        if (!partialExport.isEmpty())
            said << QStringLiteral("The automatic export %1").arg(part(partialExport));
        // Said only when neither a whole export, a partial one nor the database remains.
        if (!exported && partialExport.isEmpty() && !kept)
            said << QStringLiteral("Nothing of the capture could be kept.");
        emit StoreFailed(m_unit, said.join(QLatin1Char(' ')));
    }
    m_stopped.store(true);
    // A database that only stood in for a written export does not fail the download.
    const bool ok = !abort && status == 0 && (standIn || !m_encoderFailed) && whole;
    emit SdfEncodingDone(m_unit, ok);
    return status;
}

// Writes what is outstanding, fills in the totals and frees the encoder. On an abort the flush is
// left out and a close error is ignored, since Finish removes the file.
void BlocksToSamples::CloseEncoder(bool abort)
{
    if (!m_encoder)
        return;
    if (!abort && !m_encoderFailed && m_encoder->Flush() != 0)
        EncoderFailure(QString());
    m_samplesInfo->SetNrOfSamples(m_samplesProduced.load());
    m_samplesInfo->SetNrOfCaptures(m_nrOfCaptures);
    // A negative position means no trigger; cast directly, -1 would become a huge sample number.
    m_samplesInfo->SetTriggerPosition(m_triggerPosition < 0 ? SdfFormat::kNoTrigger : quint64(m_triggerPosition));
    SdfCloseOptions options;
    options.Clear();
    options.SetNewFileDefaults();
    if (m_encoder->Close(abort ? nullptr : &options) != 0 && !abort)
        EncoderFailure(QString());
    DeleteEncoder();
}

// Creates the exporter if the settings ask for one and a maker is set; otherwise 0 is returned and
// m_exporter stays null. An exporter whose Open failed is kept, so that Finish knows an export was
// asked for and reports it as not written.
quint32 BlocksToSamples::OpenAutoExport()
{
    // One left open by a download that never finished is dropped.
    CloseAutoExport(ExportEnd::Drop);
    if (!m_captureSettings || !m_captureSettings->AutoExportEnable() || !m_exportMaker)
        return 0;
    m_exporter = m_exportMaker();
    if (!m_exporter)
        return 0;
    const quint32 status = m_exporter->Open(m_unit, m_captureSettings, m_dataGroup, qMax(1, m_sampleWords) * 2);
    if (status != 0)
        emit Log(Text(status), 2, false);
    return status;
}

// Ends the export as asked and deletes the exporter; without one it returns false. Only a whole
// export that closed well returns true.
bool BlocksToSamples::CloseAutoExport(ExportEnd end, QString *failure, QString *partial)
{
    if (!m_exporter)
        return false;
    bool written = false;
    if (end == ExportEnd::Keep) {
        written = m_exporter->Close();
        // The reason has to be fetched here, before the exporter is deleted below.
        if (!written && failure != nullptr)
            *failure = m_exporter->ErrorText();
    } else if (end == ExportEnd::KeepPart) {
        const QString kept = m_exporter->KeepPartial();
        if (partial != nullptr)
            *partial = kept;
        if (kept.isEmpty() && failure != nullptr)
            *failure = m_exporter->ErrorText();
    } else {
        m_exporter->Cancel();
    }
    delete m_exporter;
    m_exporter = nullptr;
    return written;
}

// The encoder goes first, as it was given pointers to the other two. Nulling the pointers makes
// repeated calls harmless and lets Open and Finish tell whether an encoder exists.
void BlocksToSamples::DeleteEncoder()
{
    delete m_encoder;
    m_encoder = nullptr;
    delete m_definitions;
    m_definitions = nullptr;
    delete m_samplesInfo;
    m_samplesInfo = nullptr;
}
