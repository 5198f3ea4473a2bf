/*
 * Turns USB transfers into a text dump. The constructor reads the settings by line position and
 * decides whether logging is on; when it is off, Log and LogInterrupt return at once. Otherwise
 * they hold the mutex while they rebuild m_buffer for one transfer and append it to the files. Log
 * cuts its data into packets and notes the channel of each in m_channel, from which WordLine knows
 * when to ask the slice tracker for a remark. Command packets can select the tracker's multiplier
 * for the slices that follow.
 */
#include "probe/usb/UsbLogger.h"

#include "foundation/app/DbgCfgIni.h"
#include "probe/packet/CommandEncoder.h"
#include "probe/packet/MessageDecoder.h"
#include "probe/packet/PacketType.h"

#include <QFile>
#include <QStringList>

#include <cstring>

namespace {

constexpr int MaxLineBytes = 1024;
// Highest word index the command dump reads; a command that runs past it is cut there.
constexpr int LastPayloadWord = 510;

// key = value, or nothing when the line has fewer than three words.
bool SplitSetting(const QString &line, QString *key, QString *value)
{
    // The second word, normally the equals sign, is skipped unchecked. The rest is joined again,
    // so that a path with a space in it stays whole.
    const QStringList words = line.split(' ');
    if (words.size() < 3)
        return false;
    *key = words.at(0);
    *value = words.mid(2).join(' ');
    return true;
}

// Creates the file or clears an earlier dump, and so also tests that the path can be written. An
// empty path counts as a failure.
bool Emptied(const QString &path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.close();
    return true;
}

// Position of the highest set bit: 8 gives 3, 9 also gives 3, and both 0 and 1 give 0.
int Log2(quint16 value)
{
    int n = 0;
    while (value > 1) {
        value >>= 1;
        ++n;
    }
    return n;
}

} // namespace

UsbLogger &UsbLogger::Instance()
{
    // Built on the first call, so the settings are read once and a changed file takes effect with
    // the next run.
    static UsbLogger logger(DbgCfgIni::DefaultPath());
    return logger;
}

UsbLogger::UsbLogger(const QString &configPath)
{
    ReadConfiguration(configPath);
    Restart();
}

void UsbLogger::ReadConfiguration(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Gives an empty string for a blank line and at the end of the file alike, which is what ends
    // the multiplier loop below. Simplifying also removes the line end and folds runs of blanks,
    // as SplitSetting needs for its split at single spaces.
    auto nextLine = [&file]() -> QString {
        if (file.atEnd())
            return QString();
        QByteArray bytes = file.readLine(MaxLineBytes + 1);
        if (int nul = bytes.indexOf('\0'); nul >= 0)
            bytes.truncate(nul);
        return QString::fromLatin1(bytes).simplified();
    };

    bool complete = true;
    QString key;
    QString value;
    // Lines 1 to 7, one after the other.
    const QString section = nextLine();
    complete = section.contains("[VeldrixUsbLogger]");
    const QString enable = nextLine();
    complete = complete && SplitSetting(enable, &key, &value) && key == "Enable" && value == "true";
    const QString dumpTime = nextLine();
    // A value other than true merely leaves the time out; an empty line here turns the whole
    // logger off. The sequence number setting works the same way.
    if (SplitSetting(dumpTime, &key, &value) && key == "DumpTime" && value == "true")
        m_dumpTime = true;
    else if (dumpTime.isEmpty())
        complete = false;
    const QString dumpSeqNum = nextLine();
    if (SplitSetting(dumpSeqNum, &key, &value) && key == "DumpSeqNum" && value == "true")
        m_dumpSeqNum = true;
    else if (dumpSeqNum.isEmpty())
        complete = false;
    const QString downUp = nextLine();
    // The && chain reaches Emptied only while all checks before it held, so with Enable = false
    // the dump of an earlier run is left as it is.
    complete = complete && SplitSetting(downUp, &key, &value) && key == "OutputFileDownUp" && Emptied(value);
    m_downUpPath = complete ? value : QString();
    const QString down = nextLine();
    complete = complete && SplitSetting(down, &key, &value) && key == "OutputFileDown" && Emptied(value);
    m_downPath = complete ? value : QString();
    // This line is optional: complete does not depend on it.
    const QString tracker = nextLine();
    if (SplitSetting(tracker, &key, &value) && key == "SliceTrackerEnable" && value == "true")
        m_tracker.SetEnabled(true);
    // From line 8 on, until the first empty line.
    for (QString line = nextLine(); !line.isEmpty(); line = nextLine()) {
        if (!SplitSetting(line, &key, &value) || !key.contains("SliceTrackerMultiplier_"))
            continue;
        bool keyOk = false;
        bool valueOk = false;
        const int n = key.mid(key.indexOf('_') + 1).toInt(&keyOk);
        const int m = value.toInt(&valueOk);
        // Keys count from 1 in the file and from 0 in the tracker. "SliceTrackerMultiplier_3 = 4"
        // stores 4 under key 2, which DumpCommandPacket selects when the written value is 4, as
        // Log2(4) is 2.
        if (keyOk && valueOk)
            m_tracker.SetMultiplier(n - 1, m);
    }
    m_enabled = complete;
}

// Sets the time base of the dump back to zero and the tracker to its start values; the files keep
// what was written.
void UsbLogger::Restart()
{
    QMutexLocker lock(&m_mutex);
    m_clock.restart();
    m_buffer.clear();
    m_tracker.Reset();
}

void UsbLogger::AppendTimeLine()
{
    // 3725042 ms is split into 1 h, 2 min, 5 s and 42 ms and printed as 01:02:05:042.
    qint64 ms = m_clock.elapsed();
    const qint64 hours = ms / 3600000;
    ms %= 3600000;
    m_buffer += QString("-- Time is %1:%2:%3:%4\n")
                    .arg(hours, 2, 10, QChar('0'))
                    .arg(ms / 60000, 2, 10, QChar('0'))
                    .arg((ms % 60000) / 1000, 2, 10, QChar('0'))
                    .arg(ms % 1000, 3, 10, QChar('0'));
}

void UsbLogger::WordLine(quint16 word, bool commented, const QString &comment)
{
    if (commented)
        m_buffer += "-- ";
    m_buffer += QString("x\"%1\"").arg(word, 4, 16, QChar('0'));
    m_buffer += comment;
    // The tracker counts words, so each word of a channel 7 packet has to pass here once and in
    // order. The caller must have set m_channel before.
    if (m_channel == 7)
        m_buffer += m_tracker.Annotate(word);
    m_buffer += '\n';
}

void UsbLogger::Log(const quint8 *data, int length, bool downstream)
{
    if (!m_enabled)
        return;
    QMutexLocker lock(&m_mutex);
    m_buffer.clear();
    m_buffer += downstream ? "\n-- === Downstream transfer " : "\n-- === Upstream transfer ";
    m_buffer += QString("- length = %1 --\n").arg(length);
    if (m_dumpTime)
        AppendTimeLine();
    // Whole packets only: a partial one holds no packet to dump.
    const int packets = qMax(length, 0) / PacketBytes;
    quint16 words[PacketWords];
    for (int p = 0; p < packets; ++p) {
        // Copied instead of cast, because the bytes of a transfer need not be aligned for 16-bit
        // access.
        std::memcpy(words, data + p * PacketBytes, PacketBytes);
        if (downstream)
            DumpCommandPacket(words);
        else
            DumpMessagePacket(words);
    }
    if (m_dumpTime)
        AppendTimeLine();
    // The first file receives both directions, the second only downstream transfers.
    AppendTo(m_downUpPath);
    if (downstream)
        AppendTo(m_downPath);
}

void UsbLogger::LogInterrupt(int length, quint32 value)
{
    if (!m_enabled)
        return;
    QMutexLocker lock(&m_mutex);
    m_buffer.clear();
    m_buffer += "\n-- === Interrupt transfer ";
    m_buffer += QString("- length = %1 , data = 0x%2--\n").arg(length).arg(value, 4, 16, QChar(' '));
    if (m_dumpTime)
        AppendTimeLine();
    AppendTo(m_downUpPath);
}

void UsbLogger::DumpCommandPacket(const quint16 *words)
{
    m_channel = quint8(words[0] >> 13);
    m_buffer += QString("\n#PacketStart (commands) - channel id %1\n").arg(m_channel);
    WordLine(words[0], false);
    // When the setting is off, a 0 takes the place of the sequence number, so that dumps of equal
    // traffic do not differ by it.
    if (m_dumpSeqNum)
        WordLine(words[1], false);
    else
        WordLine(0, false, " -- Forced 0");
    // The low 13 bits hold the length in bits less one: 0x001F stands for 32 bits, that is 2
    // words.
    int remaining = ((words[0] & 0x1FFF) + 1) >> 4;
    int pos = PacketHeaderWords;
    while (remaining > 0 && pos <= LastPayloadWord) {
        const quint16 first = words[pos];
        const quint8 opcode = quint8(first >> 8);
        // The length of a command may depend on its second word; beyond the last payload word a 0
        // stands in, so nothing is read past it.
        const quint16 second = pos + 1 <= LastPayloadWord ? words[pos + 1] : 0;
        const int count = CommandEncoder::CommandWords(first, second);
        // The value written here chooses the multiplier for later slices by its highest bit:
        // 0x0008 selects key 3.
        if (opcode == CommandEncoder::OpMmrWrite && (first & 0xFF) == 0x41)
            m_tracker.Select(Log2(second));
        WordLine(first, false, QString(" -- %1").arg(CommandEncoder::CommandName(opcode)));
        // A count of 0 would leave pos and remaining unchanged and the loop would never end, so
        // the rest of the packet is dropped.
        if (count == 0)
            break;
        // Stops at the announced length and at the last payload word, even when the command claims
        // more words.
        for (int i = 1; i < count && i < remaining && pos + i <= LastPayloadWord; ++i)
            WordLine(words[pos + i], false);
        remaining -= count;
        pos += count;
    }
    m_buffer += "#PacketEnd\n";
}

void UsbLogger::DumpMessagePacket(const quint16 *words)
{
    m_channel = quint8(words[0] >> 13);
    m_buffer += QString("\n-- #PacketStart (messages) - channel id %1\n").arg(m_channel);
    switch (m_channel) {
    case 0: {
        WordLine(words[0], true);
        WordLine(words[1], true);
        int pos = PacketHeaderWords;
        // A zero first word or a zero type in the second word ends the messages of the packet.
        while (pos + 1 < PacketWords && words[pos] != 0 && ((words[pos + 1] >> 4) & 0xFF) != 0) {
            const quint16 type = (words[pos + 1] >> 4) & 0xFF;
            WordLine(words[pos], true, QString(" -- %1").arg(MessageDecoder::MessageName(type)));
            // The low byte counts the words after the first one: 0x0003 makes a message of 4
            // words, and pos moves on by 4.
            const int following = words[pos] & 0xFF;
            for (int i = 1; i <= following && pos + i < PacketWords; ++i)
                WordLine(words[pos + i], true);
            pos += following + 1;
        }
        break;
    }
    case 1:
        m_buffer += "# GPIO packet decoding not supported yet.\n";
        break;
    case 2:
        m_buffer += "# SPI packet decoding not supported yet.\n";
        break;
    case 6:
        m_buffer += "# USB debug packet decoding not supported yet.\n";
        break;
    case 7: {
        // Must come before the header words are written, since the tracker takes the next two
        // words as the packet header. It ignores the value of the second, so a forced 0 does not
        // disturb it.
        m_tracker.StartPacket();
        WordLine(words[0], false);
        if (m_dumpSeqNum)
            WordLine(words[1], false);
        else
            WordLine(0, false, " -- Forced 0");
        // The 9-bit field can announce up to 512 words; the limit keeps the loop within the
        // packet.
        const int payload = qMin(((words[0] >> 4) & 0x1FF) + 1, PacketMaxPayloadWords);
        for (int i = 0; i < payload; ++i)
            WordLine(words[PacketHeaderWords + i], true);
        break;
    }
    default:
        m_buffer += QString("# Unknown channel id %1 \n").arg(m_channel);
        break;
    }
    m_buffer += "#PacketEnd\n";
}

void UsbLogger::AppendTo(const QString &path)
{
    // Opened and closed for each transfer, so the text of earlier transfers is already handed over
    // if the program ends abruptly. If opening fails, the text of this transfer is dropped without
    // a report.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write(m_buffer.toLatin1());
    file.close();
}
