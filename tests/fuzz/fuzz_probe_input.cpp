// What the probe sends upstream, as the program takes it apart. The first byte chooses:
//  - even: the bytes are raw 1024-byte packets, checked and routed by the packet dispatcher.
//    Each packet reaches its channel's receiver (channels 0, 1, 2, 6, the sample queue for 7) and
//    no other, unchanged. The messages of channel-0 packets are exactly the words they cover, in
//    order; put back into a packet they split into the same messages; and every field reader
//    stays within the message and the buffer it is given.
//  - odd: the bytes are a channel-7 block stream of one capture unit (the sample words and the
//    expected rows come from the next bytes, then packets of [payload length, words]), turned
//    into a unit database. Statuses are the documented ones, no more rows are produced than
//    expected, and as long as no packet was refused the rows are those a plain reading of the
//    block stream gives: the database written holds them.

#include "FuzzSupport.h"

#include "capture/download/BlocksToSamples.h"
#include "foundation/app/AppRuntimeSettings.h"
#include "probe/packet/MessageDecoder.h"
#include "probe/packet/SampleDataQueue.h"
#include "probe/transport/MessageDispatcherWorker.h"
#include "probe/transport/PacketDispatcherWorker.h"
#include "project/CfgDBCaptureSettings.h"
#include "project/CfgDBCaptureUnitSignal.h"
#include "project/CfgDBDataGroup.h"
#include "project/CfgDBProbe.h"
#include "project/CfgDBWaveViewer.h"
#include "sigdb/format/SamplesInfo.h"
#include "sigdb/read/SdfFileLocal.h"
#include "sigdb/read/SignalDataBaseDecoder.h"
#include "sigdb/read/SignalValue.h"
#include "sigdb/read/SignalValueRequest.h"

#include <QDir>

namespace {

constexpr quint32 TooManyData = 0x80020C01;
constexpr quint32 IndexSkipped = 0x80020C02;
constexpr quint32 BadChecksum = 0x80020C03;
constexpr quint32 BlockUnfinished = 0x80010304;

quint16 Word(const QByteArray &bytes, int at)
{
    return quint16(quint8(bytes.at(at)) | (quint8(bytes.at(at + 1)) << 8));
}

void CheckMessageFields(const MessageType &message)
{
    const MessageDecoder decoder;
    quint8 bytes[8];
    int count = -1;
    bool b0 = false, b1 = false, b2 = false;
    quint8 address = 0, code = 0;
    quint16 w2 = 0, w3 = 0, w5 = 0;
    decoder.Type(message);
    decoder.MmrRead(message, &address, &w2);
    decoder.MmrError(message, &w2, &w3, &w5);
    decoder.I2cCompletion(message, &b0, &b1);
    decoder.I2cError(message, &code);
    decoder.SpiCompletion(message, &b0);
    MessageDecoder::MessageName(decoder.Type(message));
    if (decoder.I2cBurst(message, &b0, &b1, bytes, int(sizeof bytes), &count))
        Fuzz::Require(count >= 0 && count <= int(sizeof bytes), "an I2C burst fills at most its buffer");
    count = -1;
    if (decoder.SpiBurst(message, &b0, bytes, int(sizeof bytes), &count))
        Fuzz::Require(count >= 0 && count <= int(sizeof bytes), "an SPI burst fills at most its buffer");
    count = -1;
    if (decoder.MgtBurst(message, &b2, &b1, &b0, bytes, int(sizeof bytes), &count))
        Fuzz::Require(count >= 0 && count <= int(sizeof bytes), "an MGT burst fills at most its buffer");
}

QList<MessageType> Split(const PacketType &packet)
{
    MessageDispatcherWorker worker;
    QList<MessageType> messages;
    QObject::connect(&worker, &MessageDispatcherWorker::Message, [&](const MessageType &m) { messages.append(m); });
    worker.Packet(packet);
    return messages;
}

void Packets(const QByteArray &bytes)
{
    SampleDataQueue samples(128);
    PacketDispatcherWorker dispatcher(nullptr);
    dispatcher.SetSampleQueue(&samples);
    QList<QPair<int, PacketType>> got;
    int refused = 0;
    QObject::connect(&dispatcher, &PacketDispatcherWorker::Packet_MMR, [&](const PacketType &p) { got.append({0, p}); });
    QObject::connect(&dispatcher, &PacketDispatcherWorker::Packet_GPIO, [&](const PacketType &p) { got.append({1, p}); });
    QObject::connect(&dispatcher, &PacketDispatcherWorker::Packet_SPI, [&](const PacketType &p) { got.append({2, p}); });
    QObject::connect(&dispatcher, &PacketDispatcherWorker::Packet_USBDebug,
                     [&](const PacketType &p) { got.append({6, p}); });
    QObject::connect(&dispatcher, qOverload<QString, uint, bool>(&PacketDispatcherWorker::Log),
                     [&](const QString &, uint, bool) { ++refused; });

    for (int at = 0; at + 2 * PacketWords <= bytes.size() && at < 64 * 2 * PacketWords; at += 2 * PacketWords) {
        PacketType packet(PacketWords, 0);
        for (int i = 0; i < PacketWords; ++i)
            packet[i] = Word(bytes, at + 2 * i);
        const int channel = packet.at(0) >> 13;
        got.clear();
        refused = 0;
        const quint64 queued = samples.Pushed();
        dispatcher.Process(packet);
        if (channel == 7) {
            Fuzz::Require(got.isEmpty() && samples.Pushed() == queued + 1 && *samples.Front() == packet,
                          "a channel-7 packet goes to the sample queue, unchanged");
            samples.Pop();
        } else if (channel >= 3 && channel <= 5) {
            Fuzz::Require(got.isEmpty() && refused == 1 && samples.Pushed() == queued,
                          "a packet of an unknown channel goes nowhere, with one error");
        } else {
            Fuzz::Require(got.size() == 1 && got.at(0).first == channel && got.at(0).second == packet
                              && samples.Pushed() == queued,
                          "a packet goes to its channel's receiver, unchanged");
        }
        if (channel != 0)
            continue;

        const QList<MessageType> messages = Split(packet);
        PacketType rebuilt(PacketWords, 0);
        int position = PacketHeaderWords;
        for (const MessageType &message : messages) {
            Fuzz::Require(message.size() >= 2 && message.size() == MessageDecoder::LengthOfWord(message.at(0)),
                          "a message is as long as its first word says");
            Fuzz::Require(position + message.size() <= PacketSumWord && packet.mid(position, message.size()) == message,
                          "messages are the packet's words in order, before the sum word");
            std::copy(message.begin(), message.end(), rebuilt.begin() + position);
            position += message.size();
            CheckMessageFields(message);
        }
        Fuzz::Require(Split(rebuilt) == messages, "the messages put back into a packet split alike");
    }
}

// A unit of W sixteen-bit signals in a scratch project.
struct Unit
{
    CfgDBDataGroup group;
    CfgDBWaveViewer viewer;
    CfgDBCaptureSettings settings;
    BlocksToSamples conversion;

    explicit Unit(int words)
    {
        group.SetNumber(0);
        group.SetName(QStringLiteral("g"));
        for (int i = 0; i < words; ++i) {
            CfgDBProbe probe(QStringLiteral("w%1").arg(i), i + 1, 16);
            auto *signal = new CfgDBCaptureUnitSignal;
            signal->SetProbe(&probe);
            signal->SetData(true);
            group.AppendSignal(signal);
        }
        conversion.SetCaptureUnit(0);
        conversion.SetCaptureSettings(&settings);
        conversion.SetDataGroup(&group);
        conversion.SetWaveViewer(&viewer);
    }
};

// The rows of the whole blocks in a stream of words, and whether a block was begun and not ended.
QVector<QVector<quint16>> PlainRows(const QVector<quint16> &stream, int words, bool *unfinished)
{
    QVector<QVector<quint16>> rows;
    int at = 0;
    *unfinished = false;
    while (at < stream.size()) {
        if (at + 2 > stream.size()) {
            *unfinished = true;
            break;
        }
        const int blockRows = int((stream.at(at) & 0x1FFF) + 1);
        at += 2;
        if (at + blockRows * words > stream.size()) {
            *unfinished = true;
            break;
        }
        QVector<QVector<quint16>> block(blockRows, QVector<quint16>(words));
        for (int k = 0; k < words; ++k)
            for (int r = 0; r < blockRows; ++r)
                block[r][k] = stream.at(at++);
        rows += block;
    }
    return rows;
}

void Blocks(const QByteArray &bytes)
{
    if (bytes.size() < 3)
        return;
    const int words = 1 + quint8(bytes.at(0)) % 8;
    const quint64 expected = 1 + Word(bytes, 1) % 40000;
    static const QString project = [] {
        static QTemporaryDir folder;
        AppRuntimeSettings::instance()->setValue(QStringLiteral("Project/Path"), folder.path());
        AppRuntimeSettings::instance()->setValue(QStringLiteral("Project/Name"), QStringLiteral("p"));
        QDir().mkpath(folder.path() + QStringLiteral("/p"));
        return folder.path() + QStringLiteral("/p");
    }();

    Unit unit(words);
    unit.conversion.SetSampleWords(words);
    unit.conversion.SetBlockRows(32);
    unit.conversion.SetNrOfCaptures(1);
    unit.conversion.SetTriggerPosition(0);
    if (unit.conversion.Open() != 0)
        return;
    unit.conversion.SetExpectedSamples(expected);

    QVector<quint16> stream;
    bool refusedPacket = false;
    int at = 3;
    quint16 sequence = 0x800;
    while (at + 2 <= bytes.size()) {
        // Up to three words more than a packet's payload can be; missing words read as zero.
        const int length = 1 + Word(bytes, at) % 512;
        at += 2;
        PacketType packet(PacketWords, 0);
        packet[0] = quint16((7u << 13) | (quint32(length - 1) << 4));
        packet[1] = sequence;
        sequence = quint16((sequence + 1) & 0x7FF);
        for (int i = 0; i < qMin(length, PacketMaxPayloadWords) && at + 2 <= bytes.size(); ++i, at += 2)
            packet[PacketHeaderWords + i] = Word(bytes, at);
        if (length <= PacketMaxPayloadWords)
            stream += packet.mid(PacketHeaderWords, length);
        const quint32 status = unit.conversion.Packet_DDR3(&packet);
        Fuzz::Require(status == 0 || status == TooManyData || status == IndexSkipped || status == BadChecksum,
                      "a packet's status is one of the documented ones");
        Fuzz::Require(unit.conversion.SamplesProduced() <= expected, "never more rows than expected");
        refusedPacket = refusedPacket || status == TooManyData;
    }
    const quint64 produced = unit.conversion.SamplesProduced();
    const quint32 finish = unit.conversion.Finish(false);
    Fuzz::Require(finish == 0 || finish == BlockUnfinished, "the database closes");
    if (refusedPacket)
        return;

    bool unfinished = false;
    const QVector<QVector<quint16>> rows = PlainRows(stream, words, &unfinished);
    Fuzz::Require(produced == quint64(rows.size()), "the rows are those of the whole blocks");
    // Once every expected row is there, what follows is surplus, not a block left unfinished.
    Fuzz::Require((finish == BlockUnfinished) == (unfinished && produced < expected),
                  "a block begun and not ended is reported");

    SdfFileLocal file(unit.viewer.SdfFile());
    SignalDataBaseDecoder decoder;
    Fuzz::Require(decoder.Open(&file) == 0, "the database written reads back");
    Fuzz::Require(decoder.GetSamplesInfo()->GetNrOfSamples() == produced, "the database holds the rows produced");
    const int step = qMax(1, rows.size() / 50);
    for (int s = 0; s < rows.size(); s += step) {
        for (int k = 0; k < words; ++k) {
            SignalValueRequest request;
            request.signalId = quint32(k + 1);
            request.sample = quint64(s);
            SignalValue *value = decoder.GetValue(&request);
            Fuzz::Require(value != nullptr, "every sample of every signal reads");
            const uchar *data = value->GetData(0);
            Fuzz::Require(quint16(data[0] | (data[1] << 8)) == rows.at(s).at(k), "the database holds the block's words");
        }
    }
    decoder.Close();
    QFile::remove(unit.viewer.SdfFile());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::EnsureApplication();
    if (size == 0)
        return 0;
    const QByteArray bytes = Fuzz::Bytes(data + 1, size - 1);
    if (data[0] & 1)
        Blocks(bytes);
    else
        Packets(bytes);
    return 0;
}
