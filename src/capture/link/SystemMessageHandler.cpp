/*
 * Turns the probe's register error messages into log lines, follow-up register reads and Error
 * signals. Message decodes three words; HandleErrors and HandleWarnings log a line for each
 * described bit, and certain bits trigger a report that reads more registers for detail.
 * Afterwards Message writes the words back to the probe. The report methods use m_access without
 * testing it, so their callers must do so; without register access the decoded texts are still
 * logged. Registers 40 and 41 work as a pair, lane selection and lane status, and two of the
 * reports share them.
 */
#include "capture/link/SystemMessageHandler.h"

#include "probe/access/MMRAccess.h"
#include "project/CfgDBConnector.h"

namespace {

// Must stay above UpstreamLines, whose initialiser inserts it: objects at namespace scope in one
// file are initialised in the order of their definition.
const QString IpName = QStringLiteral("VELDRIX IP");

// The heading and the lines of the set bits, in ascending bit order, without the last two characters
// (the last line's period and line break).
QString BitLines(const QString &heading, quint16 word, const QString (&lines)[16])
{
    // Example with the warning table: word 0x000A has bits 1 and 3 set, so the text is the
    // heading, the register read line, and the SFP line without its final period and line break.
    QString text = heading;
    for (int bit = 0; bit < 16; ++bit)
        if ((word >> bit) & 1u)
            text += lines[bit];
    text.chop(2);
    return text;
}

// The index is the bit number, so the order must not change; HandleErrors tests bits 10, 11, 12
// and 14 by number. Empty entries add nothing to the text.
const QString ErrorLines[16] = {
    QString(),
    QStringLiteral("Unknown command decoder ID in dispatcher.\n"),
    QStringLiteral("Unknown command received in dispatcher.\n"),
    QStringLiteral("USB downstream FIFO unable to route packet due to channel ID error.\n"),
    QStringLiteral("Power failure detected on the +5V USB input power line.\n"),
    QStringLiteral("Alert reported by the power supply management device.\n"),
    QStringLiteral("Fault detected on the +5V DC output of the HDMI connector.\n"),
    QStringLiteral("Over-temperature detected by the XADC.\n"),
    QStringLiteral("Header checksum error.\n"),
    QStringLiteral("Packet checksum error.\n"),
    QStringLiteral("Error detected for one of the 4 Rx links. Link up disappear or buffer status error.\n"),
    QStringLiteral("Error detected in the protocol decoder or in the Rx buffer"),
    QStringLiteral("Error detected by DDR3 memory controller.\n"),
    QStringLiteral("Inverse cipher module not ready to decode flash parameters.\n"),
    QStringLiteral("One of the device limits is violated.\n"),
    QString(),
};

// Indexed by bit like the error table; HandleWarnings relies on bit 3 being the SFP line. Bit 8
// yields two lines.
const QString WarningLines[16] = {
    QString(),
    QStringLiteral("Unknown register read address.\n"),
    QStringLiteral("Unknown register write address.\n"),
    QStringLiteral("One of the SFP status lines has changed.\n"),
    QStringLiteral("FPGA die temperature has crossed the programmed threshold.\n"),
    QStringLiteral("FPGA VccAUX level has crossed the programmed threshold.\n"),
    QStringLiteral("FPGA VccINT level has crossed the programmed threshold.\n"),
    QStringLiteral("FPGA VccBRAM level has crossed the programmed threshold.\n"),
    QStringLiteral("Alert signal driven by on-board temperature monitor device has changed.\n"
                   "Fan spinning too slowly.\n"),
    QString(), QString(), QString(), QString(), QString(), QString(), QString(),
};

// Indexed by the bits of register 41 for the selected lane. Bits 1 to 4 have a text but are not in
// FatalUpstreamBits, so they are logged without ending the link.
const QString UpstreamLines[16] = {
    QStringLiteral("The first word of a transfer differs from the START symbol.\n"),
    QStringLiteral("A message has been received with an invalid checksum.\n"),
    QStringLiteral("A packet header has been received with an incorrect length.\n"),
    QStringLiteral("Data packet received while the receiver buffer is not able to accept data.\n"),
    QStringLiteral("The calculated CRC word does not match the received CRC words.\n"),
    QStringLiteral("A message has been received from the %1 indicating an overflow in the %1 buffer while streaming.\n").arg(IpName),
    QStringLiteral("The maximum link IDLE period has been exceeded.\n"),
    QString(),
    QString(),
    QStringLiteral("Overflow condition has been detected in the RX buffer.\n"),
    QString(),
    QStringLiteral("Underflow condition has been detected in the RX buffer.\n"),
    QString(),
    QString(),
    QString(),
    QStringLiteral("Link is not ready to receive data from %1.\n").arg(IpName),
};

// Upstream status bits that end the link (bits 0, 5, 6, 9, 11, 15).
constexpr quint16 FatalUpstreamBits = 0x8A61;

} // namespace

SystemMessageHandler::SystemMessageHandler(const CfgDBConnector *connector, MMRAccess *access, IPGtxTxCtrl *txCtrl,
                                           QObject *parent)
    : QObject(parent), m_connector(connector), m_access(access)
{
    Q_UNUSED(txCtrl)
}

// A missing connector counts as HDMI, the same as type 0; any other type is named SFP.
QString SystemMessageHandler::ConnectorName() const
{
    return m_connector != nullptr && m_connector->Type() != 0 ? QStringLiteral("SFP") : QStringLiteral("HDMI");
}

// Only the low byte of the type selects the message kind. Other kinds, and messages that fail to
// decode, are dropped before anything is logged or written.
void SystemMessageHandler::Message(MessageType msg)
{
    if ((m_decoder.Type(msg) & 0xFF) != MessageDecoder::MsgMmrError)
        return;
    quint16 errors = 0;
    quint16 warnings = 0;
    quint16 status = 0;
    if (!m_decoder.MmrError(msg, &errors, &warnings, &status))
        return;
    // Both handlers run before the write-back below, so the detail registers are read while the
    // reported words have not yet been written to the probe.
    HandleErrors(errors);
    HandleWarnings(warnings);
    if (m_access == nullptr)
        return;
    // Each word is passed both as the value and as the mask, so only the bits that were reported
    // are written.
    m_access->Write(240, errors, errors);
    m_access->Write(241, warnings, warnings);
    m_access->Write(244, status, status);
}

// Logs the set bits first, then the detail reports in ascending bit order. For 0x1400, bits 10 and
// 12, that is the error text, the link status, the memory status and finally the LinkLost error,
// which is emitted even without register access.
void SystemMessageHandler::HandleErrors(quint16 errors)
{
    // A message that carries only warnings arrives here with zero and must not log a bare heading.
    if (errors == 0)
        return;
    LogText(BitLines(QStringLiteral("Received errors :\n"), errors, ErrorLines), 2);
    if (m_access != nullptr) {
        if (errors & (1u << 10))
            ReportLinkStatus();
        if (errors & (1u << 11))
            ReportUpstreamStatus();
        if (errors & (1u << 12))
            ReportMemoryStatus();
        if (errors & (1u << 14))
            ReportLinkCount();
    }
    // The link-up of a lane disappeared: what the core sends no longer reaches the probe.
    if (errors & (1u << 10))
        emit Error(ErrorInfo(ErrorInfo::ProbeError, qint32(LinkLost)));
}

void SystemMessageHandler::HandleWarnings(quint16 warnings)
{
    if (warnings == 0)
        return;
    LogText(BitLines(QStringLiteral("Received warnings :\n"), warnings, WarningLines), 1);
    if ((warnings & (1u << 3)) && m_access != nullptr)
        CheckSfpStatus();
}

// Raises an error if any bit from 4 to 11 is set or if bits 0 to 3 are all clear. 0x000F passes,
// 0x010F fails on bit 8 and 0x0000 fails on the empty low nibble; bits 12 to 15 are ignored. A
// failed read raises nothing.
void SystemMessageHandler::CheckSfpStatus()
{
    quint16 value = 0;
    if (m_access->Read(17, &value) != 0)
        return;
    if ((((value >> 8) | (value >> 4)) & 0xF) != 0 || (value & 0xF) == 0)
        emit Error(ErrorInfo(ErrorInfo::ProbeError, 0));
}

// Builds one text over the four lanes and logs it as a single entry, so every way out of the loop
// has to pass on what was collected so far.
void SystemMessageHandler::ReportLinkStatus()
{
    QString text = QStringLiteral("%1 link status :\n").arg(ConnectorName());
    bool allOk = true;
    for (int i = 0; i < 4; ++i) {
        quint16 v = 0;
        if (m_access->Read(quint8(28 + i), &v) != 0) {
            LogText(text, 0);
            return;
        }
        quint16 w = 0;
        // Selects the lane in bits 14 and 15, 0x8000 for lane 2, and must come before the read of
        // register 41. The mask 0xC000 leaves the lane enables in bits 4 to 7 of the same register
        // alone, which ReportUpstreamStatus depends on.
        bool ok = m_access->Write(40, quint16(i << 14), 0xC000) == 0;
        if (ok)
            ok = m_access->Read(41, &w) == 0;
        if (i > 0)
            text += QLatin1Char('\n');
        // Link-up is inverted: bit 15 of the second word set means down. With v 0x2006 and w
        // 0x8000 the line says init done 1, aligned 1, link-up 0 (2006 - 8000), overflow 1.
        text += QStringLiteral("Link %1 : init done is %2, aligned is %3, link-up is %4 (%5 - %6), Rx FIFO overflow is %7")
                    .arg(i)
                    .arg((v >> 1) & 1)
                    .arg((v >> 2) & 1)
                    .arg((w & 0x8000) == 0 ? 1 : 0)
                    .arg(v, 0, 16)
                    .arg(w, 0, 16)
                    .arg((v >> 13) & 1);
        // The line of the failing lane is kept in the text, but no further lanes are tried.
        if (!ok) {
            allOk = false;
            break;
        }
    }
    LogText(text, 0);
    if (allOk)
        LogText(QStringLiteral("Disabling %1 link-up").arg(IpName), 0);
}

void SystemMessageHandler::ReportUpstreamStatus()
{
    quint16 enables = 0;
    if (m_access->Read(40, &enables) != 0)
        return;
    LogText(QStringLiteral("%1 link upstream status :").arg(ConnectorName()), 2);
    // If no lane is enabled, all four are examined instead of none. With 0x0030 in the register
    // only lanes 0 and 1 are.
    const bool none = (enables & 0x00F0) == 0;
    bool fatal = false;
    for (int i = 0; i < 4; ++i) {
        if (!none && (enables & (1u << (4 + i))) == 0)
            continue;
        quint16 w = 0;
        if (m_access->Write(40, quint16(i << 14), 0xC000) != 0 || m_access->Read(41, &w) != 0)
            return;
        // With an empty heading the result is empty when no described bit is set, and the lane is
        // then left out of the log.
        const QString text = BitLines(QString(), w, UpstreamLines);
        if (!text.isEmpty())
            LogText(QStringLiteral("Upstream status for link %1:\n").arg(i) + text, 2);
        if (w & FatalUpstreamBits)
            fatal = true;
    }
    // Raised once after the loop, so several failing lanes give one error and their texts are
    // logged before it.
    if (fatal)
        emit Error(ErrorInfo(ErrorInfo::ProbeError, 0));
}

void SystemMessageHandler::ReportMemoryStatus()
{
    quint16 v = 0;
    if (m_access->Read(72, &v) != 0) {
        LogText(QStringLiteral("Failed to read memory status register."), 2);
        return;
    }
    QString lines;
    // Bits 0, 11 and 12 are reported when clear, the others when set. 0x1803 therefore gives just
    // the compare error line, and 0x1801 gives no line at all.
    if ((v & 0x0001) == 0)
        lines += QStringLiteral("Calibration done bit is 0.\n");
    if (v & 0x0002)
        lines += QStringLiteral("Compare error.\n");
    if (v & 0x0004)
        lines += QStringLiteral("Write error.\n");
    if (v & 0x0100)
        lines += QStringLiteral("Read busy.\n");
    if (v & 0x0200)
        lines += QStringLiteral("Read done.\n");
    if (v & 0x0400)
        lines += QStringLiteral("Packet buffer full.\n");
    if ((v & 0x0800) == 0)
        lines += QStringLiteral("Packet buffer empty.\n");
    if ((v & 0x1000) == 0)
        lines += QStringLiteral("Memory read overflow.\n");
    LogText(lines.isEmpty() ? lines : QStringLiteral("\nMemory status register:\n") + lines, 0);
    const struct
    {
        quint8 address;
        const char *title;
        const char *failure;
    } registers[] = {
        {73, "\nMemory full register:\n", "Failed to read memory full register."},
        {74, "\nMemory overflow register:\n", "Failed to read memory overflow register."},
        {75, "\nMemory write error register:\n", "Failed to read memory write error register."},
    };
    // The first register that cannot be read ends the report; those already read have been logged
    // by then.
    for (const auto &r : registers) {
        quint16 value = 0;
        if (m_access->Read(r.address, &value) != 0) {
            LogText(QString::fromLatin1(r.failure), 2);
            return;
        }
        LogText(QString::fromLatin1(r.title) + QStringLiteral("0x%1\n").arg(value, 4, 16, QLatin1Char('0')), 0);
    }
}

// The two counts come from different registers and are read independently, so a failure of the
// first does not suppress the second. The first sits in bits 4 to 6, so 0x0043 means 4 links; the
// second is in bits 0 to 2.
void SystemMessageHandler::ReportLinkCount()
{
    quint16 v = 0;
    if (m_access->Read(19, &v) == 0)
        LogText(QStringLiteral("Detected link count is %1.").arg((v >> 4) & 0x7), 0);
    else
        LogText(QStringLiteral("Failed to read link count."), 2);
    if (m_access->Read(0, &v) == 0)
        LogText(QStringLiteral("Number of upstream links that are up and running is %1.").arg(v & 0x7), 0);
    else
        LogText(QStringLiteral("Failed to read the number of links up."), 2);
}
