/*
 * Sends packets written by hand in a text file and logs the packets that arrive. ExecuteFile goes
 * through the file line by line: words between a start and an end marker fill a transmit packet,
 * which gets its checksums and is sent at the end marker, or is dropped on an error. The chosen
 * path is held in m_file, shown in the page's line edit and kept in the settings between runs.
 * Listening is independent of sending and is switched by SetActive.
 */
#include "maintenance/bench/DebugCommandPacket.h"

#include "foundation/app/AppPersistentSettings.h"
#include "foundation/messages/VelMsgBox.h"
#include "probe/packet/PacketBuf.h"
#include "probe/packet/PacketEncoder.h"
#include "probe/transport/PacketIntf.h"

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString FileKey = QStringLiteral("ProbeDebug/DebugCommandPackets/%1").arg(QStringLiteral("Packet file"));
constexpr qint64 MaxLineBytes = 1023;
constexpr int PacketWords = 512;

} // namespace

// The page must contain the line edit and both buttons under the names used here: findChild
// returns null for a missing one, and m_path is used straight away.
DebugCommandPacket::DebugCommandPacket(PacketIntf *packetIntf, QWidget *page)
    : m_packetIntf(packetIntf), m_page(page), m_path(page->findChild<QLineEdit *>("packetFile_lineEdit"))
{
    m_file = AppPersistentSettings().value(FileKey).toString();
    m_path->setText(m_file);
    connect(page->findChild<QPushButton *>("packetFile_pushButton"), &QPushButton::clicked, this,
            &DebugCommandPacket::SelectFile);
    connect(page->findChild<QPushButton *>("packetFileExecute_pushButton"), &QPushButton::clicked, this,
            &DebugCommandPacket::ExecuteFile);
}

quint16 DebugCommandPacket::ParseWord(const QString &firstField)
{
    bool ok = false;
    // The first two characters are dropped without being looked at and at most four are parsed:
    // "0x12AB" gives 0x12AB, "0x12345" gives 0x1234, and "12AB" without a prefix gives 0x00AB.
    // Text that is not hexadecimal gives 0.
    const quint16 word = quint16(firstField.trimmed().mid(2).left(4).toUInt(&ok, 16));
    return ok ? word : 0;
}

void DebugCommandPacket::SetActive(bool active)
{
    // The unique connection keeps a repeated SetActive(true) from logging each packet twice.
    if (active)
        connect(m_packetIntf, &PacketIntf::ReceivedPacket, this, &DebugCommandPacket::ReceivedPacket,
                Qt::UniqueConnection);
    else
        disconnect(m_packetIntf, &PacketIntf::ReceivedPacket, this, &DebugCommandPacket::ReceivedPacket);
}

void DebugCommandPacket::ReceivedPacket(quint16 *packet)
{
    // The loop reads 512 words whatever the packet's content, so the pointer must lead to at least
    // that many.
    QString text = QStringLiteral("Received packet\n");
    for (int i = 0; i < PacketWords; ++i)
        text += QStringLiteral("%1\n").arg(packet[i], 4, 16, QLatin1Char('0'));
    emit Log(text, 0);
}

void DebugCommandPacket::SelectFile()
{
    m_file = QFileDialog::getOpenFileName(nullptr, QStringLiteral("Select packet file"), m_file,
                                          QStringLiteral("Packet Files (*.pkt)"));
    m_path->setText(m_file);
    AppPersistentSettings().setValue(FileKey, m_file);
}

void DebugCommandPacket::ThreadSafeLog(QString text, uint level)
{
    // The lock lets lines from several threads out one at a time. It is held during the emit, so
    // directly connected slots run under it.
    QMutexLocker lock(&m_mutex);
    emit Log(text, level);
}

// Takes the pointer by reference and clears it, so calling it with no open block, or twice, does
// nothing. ExecuteFile relies on this and calls it without testing first.
void DebugCommandPacket::DropBlock(PacketBuf *&packet)
{
    if (packet)
        m_packetIntf->DropTxPacket();
    packet = nullptr;
}

void DebugCommandPacket::ExecuteFile()
{
    AppPersistentSettings().setValue(FileKey, m_file);
    emit Log(QStringLiteral("Executing file %1").arg(m_file), 0);
    QFile file(m_file);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        VelMsgBox::critical(m_page, QStringLiteral("Packet error"),
                            QStringLiteral("Failed to open file \"%1\".").arg(m_file));
        return;
    }

    // An open block holds the connection's transmit lock: every way out of a block below either
    // sends the packet or drops it, so no malformed file leaves the lock taken.
    PacketBuf *packet = nullptr;
    // Together with packet this gives three states: outside a block (null, false), inside one
    // (packet set), and in the rest of a dropped one (null, true).
    bool skipping = false; // the rest of a block already dropped, up to its end marker
    int words = 0;
    QString blockText;
    int lineNumber = 0;
    while (!file.atEnd()) {
        // A line over the limit comes back in pieces, and each piece is then counted and handled
        // as a line of its own.
        QString line = QString::fromUtf8(file.readLine(MaxLineBytes + 1));
        line.remove(QLatin1Char('\n'));
        ++lineNumber;
        // Without a space indexOf returns -1, and left(-1) yields the whole line. An empty line
        // gives an empty field, which inside a block is stored as a zero word.
        const QString first = line.left(line.indexOf(QLatin1Char(' ')));
        if (first.startsWith(QLatin1String("--")))
            continue;
        if (first.startsWith(QLatin1String("#StartOfPacket"))) {
            if (packet || skipping)
                emit Log(QStringLiteral("Packet error: start marker on line %1 inside an open packet; the open "
                                        "packet is not sent.")
                             .arg(lineNumber),
                         2);
            // The old block has to go before GetTxPacket is called again, because it still holds
            // the transmit lock.
            DropBlock(packet);
            skipping = false;
            blockText.clear();
            packet = m_packetIntf->GetTxPacket();
            if (!packet) {
                emit Log(QStringLiteral("Packet error: the probe connection is not started."), 2);
                return;
            }
            // Writing starts at the very beginning of the data, so the file supplies the header
            // words as well.
            packet->CursorRef() = packet->Data();
            words = 0;
        } else if (first.startsWith(QLatin1String("#EndOfPacket"))) {
            if (packet) {
                emit Log(QStringLiteral("\nSent packet ") + blockText, 0);
                blockText.clear();
                PacketEncoder &encoder = PacketEncoder::Instance();
                // Both sums are updated only now, when the block's words are all in place.
                encoder.UpdateHeaderChecksum(packet->Data());
                encoder.UpdatePacketSum(packet->Data());
                packet->SetReady(true);
                m_packetIntf->SendTxPacket();
                // The packet has been handed over; clearing the pointer keeps the code after the
                // loop from dropping it.
                packet = nullptr;
            } else if (!skipping) {
                // The end of a dropped block gets no message here, since its error was logged when
                // it was dropped.
                emit Log(QStringLiteral("Packet error: end marker on line %1 outside a packet, ignored.")
                             .arg(lineNumber),
                         2);
            }
            skipping = false;
        } else if (first.startsWith(QLatin1Char('#')) || !packet) {
            // Passes over other lines starting with # and everything outside an open block, which
            // includes the remaining words of a dropped one.
            continue;
        } else if (words == MaxBlockWords) {
            // words counts what is already stored, so the limit is tested before the next word
            // would be written past it.
            emit Log(QStringLiteral("Packet error: line %1 is word %2 of a packet that holds at most %3 words; "
                                    "the packet is not sent.")
                         .arg(lineNumber)
                         .arg(words + 1)
                         .arg(MaxBlockWords),
                     2);
            DropBlock(packet);
            skipping = true;
        } else {
            *packet->CursorRef()++ = ParseWord(first);
            ++words;
            blockText += QStringLiteral("%1  ").arg(first);
        }
    }
    if (packet || skipping) {
        // A file that ends inside a dropped block is not reported again; only a block still open
        // gets the message.
        if (packet)
            emit Log(QStringLiteral("Packet error: the file ends inside an open packet; the packet is not sent."), 2);
        DropBlock(packet);
    }
}
