/*
 * Erases, programs, verifies and reads back SPI flash by sending lists of byte elements through
 * the SPI master. Runs that reach the flash start with Prepare, which writes the select register
 * and identifies the chip. A full write then works out the sectors, erases them, programs page by
 * page and compares what it reads back, and the first nonzero status seen by ProgramImage ends the
 * run. The public slots hand their outcome to Finish, which stores it and emits the closing
 * signals.
 */
#include "maintenance/flash/SPIFlashWorker.h"

#include "foundation/messages/ReturnMessages.h"
#include "maintenance/flash/FlashClock.h"
#include "maintenance/flash/SPIMaster.h"
#include "probe/access/MMRAccess.h"

#include <QCoreApplication>
#include <QFile>

namespace {

constexpr quint32 RemsFailed = 0x80020A01;
constexpr quint32 IdCfiFailed = 0x80020A02;
constexpr quint32 Rdsr1Failed = 0x80020A03;
constexpr quint32 WrrFailed = 0x80020A05;
constexpr quint32 ReadFailed = 0x80020A06;
constexpr quint32 RdcrFailed = 0x80020A08;
constexpr quint32 NotAligned = 0x80020A43;
constexpr quint32 WriteTimedOut = 0x80020A44;
constexpr quint32 OpenFailed = 0x80020A45;
constexpr quint32 FileReadFailed = 0x80020A46;
constexpr quint32 PageWriteFailed = 0x80020A48;
constexpr quint32 PageCheckFailed = 0x80020A49;

constexpr quint8 LivenessRegister = 255;
constexpr quint8 SpiSelectRegister = 48;

const QString Erasing = "Erasing sectors (1/3)";
const QString Loading = "Loading firmware (2/3)";
const QString Checking = "Checking firmware (3/3)";

// A command's write elements, the last one marked when nothing follows.
QList<SpiElement> Command(std::initializer_list<quint8> bytes, bool last)
{
    QList<SpiElement> elements;
    for (quint8 b : bytes)
        elements.append(SpiElement::Write(b));
    // Needs at least one byte when last is set, because last() on an empty list is invalid;
    // callers pass an opcode first.
    if (last)
        elements.last().Last = true;
    return elements;
}

// Marks only the final read as Last, so n = 3 gives the flags false, false, true and the exchange
// ends with the third byte.
void AppendReads(QList<SpiElement> &elements, int n)
{
    for (int i = 0; i < n; ++i)
        elements.append(SpiElement::Read(i == n - 1));
}

// Sends the address high byte first: opcode 0x03 with 0x012345 becomes 03 01 23 45. Bits above 23
// are dropped. Last stays clear, so the caller must append the data or read elements that end the
// exchange.
QList<SpiElement> WithAddress(quint8 opcode, quint32 address)
{
    return Command({opcode, quint8(address >> 16), quint8(address >> 8), quint8(address)}, false);
}

} // namespace

SPIFlashWorker::SPIFlashWorker(SPIMaster *spi, MMRAccess *access, FlashClock *clock)
    : m_spi(spi), m_access(access), m_clock(clock)
{
}

// Logs the message for the code and hands the code back, so a caller can log and return in one
// statement.
quint32 SPIFlashWorker::Fail(quint32 code, uint level)
{
    emit Log(ReturnMessages::instance()->GetMessageWithId(code), level);
    return code;
}

quint32 SPIFlashWorker::Transfer(const QList<SpiElement> &elements, QList<quint8> *reply)
{
    return m_spi->Transfer(elements, reply);
}

quint32 SPIFlashWorker::Identify()
{
    QList<SpiElement> rems = Command({0x90, 0x00, 0x00, 0x00}, false);
    AppendReads(rems, 2);
    QList<quint8> reply;
    if (Transfer(rems, &reply) != 0 || reply.size() != 2)
        return Fail(RemsFailed);

    QList<SpiElement> rdid = Command({0x9F}, false);
    AppendReads(rdid, 4);
    if (Transfer(rdid, &reply) != 0 || reply.size() != 4)
        return Fail(IdCfiFailed);
    // The fourth byte tells how many bytes follow it, so the whole answer is that value plus 4:
    // 0x10 gives 20 bytes. The command is then repeated from the start to fetch them all, at most
    // 259.
    m_idCfiLength = reply.at(3) + 4;
    rdid = Command({0x9F}, false);
    AppendReads(rdid, m_idCfiLength);
    if (Transfer(rdid, &reply) != 0 || reply.size() != m_idCfiLength)
        return Fail(IdCfiFailed);
    QCoreApplication::processEvents();
    return 0;
}

// A transfer error is passed on as it came, without a log entry; a reply of the wrong length is
// logged as Rdsr1Failed. *value is written only on success.
quint32 SPIFlashWorker::ReadStatus(quint8 *value)
{
    QList<SpiElement> rdsr = Command({0x05}, false);
    AppendReads(rdsr, 1);
    QList<quint8> reply;
    if (const quint32 status = Transfer(rdsr, &reply))
        return status;
    if (reply.size() != 1)
        return Fail(Rdsr1Failed);
    *value = reply.at(0);
    return 0;
}

quint32 SPIFlashWorker::ReadConfiguration(quint8 *value)
{
    QList<SpiElement> rdcr = Command({0x35}, false);
    AppendReads(rdcr, 1);
    QList<quint8> reply;
    if (Transfer(rdcr, &reply) != 0 || reply.size() != 1)
        return Fail(RdcrFailed);
    *value = reply.at(0);
    return 0;
}

// Two exchanges share one burst. The 0x06 carries its own Last because the flash must see write
// enable as a complete command before it accepts the register write.
quint32 SPIFlashWorker::WriteRegisters(quint8 status, quint8 configuration)
{
    QList<SpiElement> wrr = Command({0x06}, true);
    wrr += Command({0x01, status, configuration}, true);
    if (Transfer(wrr, nullptr) != 0)
        return Fail(WrrFailed);
    return 0;
}

quint32 SPIFlashWorker::ParameterSectorsTop()
{
    quint8 configuration = 0;
    if (const quint32 status = ReadConfiguration(&configuration))
        return status;
    if (configuration & 0x04)
        return 0;
    // The write command carries both registers, so the current status value is read first and sent
    // back unchanged beside the new configuration.
    quint8 statusRegister = 0;
    if (const quint32 status = ReadStatus(&statusRegister))
        return status;
    WriteRegisters(statusRegister, quint8(configuration | 0x04));
    return ReadConfiguration(&configuration);
}

// Polls bit 0 of the status register until it clears. The limit is tested after a read that still
// shows busy, so a flash that finishes just at the limit counts as done.
quint32 SPIFlashWorker::WaitWhileBusy()
{
    const qint64 start = m_clock->NowMs();
    for (;;) {
        quint8 statusRegister = 0;
        if (const quint32 status = ReadStatus(&statusRegister))
            return status;
        if (!(statusRegister & 0x01))
            return 0;
        if (m_clock->NowMs() - start >= BusyLimitMs)
            return Fail(WriteTimedOut);
        m_clock->SleepMs(1);
    }
}

// Gives the first and last 64 KiB sector touched, both inclusive. Address 0x12345 with size
// 0x10000 ends at byte 0x22344, so the range is 1 to 2. A size of 0 still yields the one sector
// holding the address. The sum is made in 64 bits so that it cannot wrap. A misaligned address is
// logged at level 1 and does not stop the run.
void SPIFlashWorker::SectorRange(quint32 address, quint32 size, bool checkAlignment, quint32 *first,
                                 quint32 *last)
{
    *first = address >> 16;
    *last = size == 0 ? *first : qMax(*first, quint32((quint64(address) + size - 1) >> 16));
    if (checkAlignment && address % SectorBytes != 0)
        Fail(NotAligned, 1);
}

quint32 SPIFlashWorker::EraseSectors(quint32 first, quint32 last)
{
    emit Status(Erasing, 0);
    const quint32 count = last - first + 1;
    for (quint32 sector = first; sector <= last; ++sector) {
        // Write enable is sent again for every sector, since the flash drops it once an erase
        // completes.
        QList<SpiElement> erase = Command({0x06}, true);
        erase += Command({0xD8, quint8(sector), 0x00, 0x00}, true);
        if (const quint32 status = Transfer(erase, nullptr))
            return status;
        // The next command must wait for this: a flash busy erasing ignores a new erase or program
        // command.
        if (const quint32 status = WaitWhileBusy())
            return status;
        // Sectors 2 to 4 report 33, 66 and 100 percent.
        emit Status(Erasing, uint(100 * (sector - first + 1) / count));
    }
    return 0;
}

// Reads the whole sector range back, not just the bytes of an image, and requires every byte to be
// 0xFF. Sectors 1 to 2 mean 0x20000 bytes from 0x10000. All failures, read errors included, come
// out as PageCheckFailed.
quint32 SPIFlashWorker::CheckErased(quint32 first, quint32 last)
{
    // An erase that did not take (write protection, a worn sector) must not pass for done.
    emit Status(Checking, 0);
    const quint32 start = first * SectorBytes;
    const quint32 size = (last - first + 1) * SectorBytes;
    QByteArray contents;
    if (ReadData(&contents, start, size, false) != 0 || quint32(contents.size()) != size)
        return Fail(PageCheckFailed);
    for (char byte : qAsConst(contents)) {
        if (quint8(byte) != 0xFF)
            return Fail(PageCheckFailed);
    }
    emit Status(Checking, 100);
    return 0;
}

// Expects erased sectors, since programming can only turn one bits into zeros. A full page makes
// 261 elements (write enable, opcode, three address bytes, 256 data bytes), which fits the
// master's limit of 507 words.
quint32 SPIFlashWorker::ProgramPages(const QByteArray &data, quint32 address)
{
    emit Status(Loading, 0);
    for (int offset = 0; offset < data.size(); offset += PageBytes, address += PageBytes) {
        const int length = qMin(PageBytes, data.size() - offset);
        QList<SpiElement> program = Command({0x06}, true);
        program += WithAddress(0x02, address);
        for (int i = 0; i < length; ++i)
            program.append(SpiElement::Write(quint8(data.at(offset + i)), i == length - 1));
        if (Transfer(program, nullptr) != 0)
            return Fail(PageWriteFailed);
        // The product is made in 64 bits because 100 times the offset overflows an int beyond
        // about 21 MB. An image of 600 bytes reports 42, 85 and 100.
        emit Status(Loading, uint(100 * qint64(offset + length) / data.size()));
        m_clock->SleepMs(PagePauseMs);
    }
    return 0;
}

// Compares page by page and stops at the first page that differs. Progress for that page is
// emitted before the failure is returned.
quint32 SPIFlashWorker::VerifyPages(const QByteArray &data, quint32 address)
{
    emit Status(Checking, 0);
    for (int offset = 0; offset < data.size(); offset += PageBytes, address += PageBytes) {
        const int length = qMin(PageBytes, data.size() - offset);
        QList<SpiElement> read = WithAddress(0x03, address);
        AppendReads(read, length);
        QList<quint8> reply;
        bool fault = false;
        if (Transfer(read, &reply) != 0 || reply.size() != length) {
            // Logged in addition to PageCheckFailed below, which is the code returned; the log
            // thus tells a failed read from wrong contents.
            Fail(ReadFailed);
            fault = true;
        }
        for (int i = 0; i < reply.size() && i < length && !fault; ++i)
            fault = reply.at(i) != quint8(data.at(offset + i));
        emit Status(Checking, uint(100 * qint64(offset + length) / data.size()));
        if (fault)
            return Fail(PageCheckFailed);
    }
    return 0;
}

// Reads in chunks of up to 256 bytes, so 600 bytes take 256, 256 and 88. On failure, out keeps the
// chunks that arrived before it, so callers must check the status. Errors are returned without
// logging.
quint32 SPIFlashWorker::ReadData(QByteArray *out, quint32 address, quint32 size, bool parameterFlag)
{
    out->clear();
    quint32 done = 0;
    while (done < size) {
        const int length = int(qMin<quint32>(PageBytes, size - done));
        QList<SpiElement> read = WithAddress(0x03, address);
        for (int i = 0; i < length; ++i) {
            SpiElement element = SpiElement::Read(i == length - 1);
            element.Bit13 = parameterFlag;
            // Bit 13 goes on every read element of the request, bit 14 only on the very first one,
            // not on the first of each chunk.
            element.Bit14 = parameterFlag && done == 0 && i == 0;
            read.append(element);
        }
        QList<quint8> reply;
        // A failed or short chunk ends the read: what follows would be out of place.
        if (const quint32 status = Transfer(read, &reply))
            return status;
        if (reply.size() != length)
            return ReadFailed;
        for (quint8 byte : qAsConst(reply))
            out->append(char(byte));
        QCoreApplication::processEvents();
        address += quint32(length);
        done += quint32(length);
    }
    return 0;
}

// Work that changes the flash passes true, plain reading passes false and so leaves the
// configuration register alone.
quint32 SPIFlashWorker::Prepare(bool livenessRead)
{
    if (livenessRead) {
        quint16 value = 0;
        // Only the status of this read matters; the value is discarded. A probe that does not
        // answer ends the run before anything is written.
        if (const quint32 status = m_access->Read(LivenessRegister, &value))
            return status;
    }
    // Comes before every flash command of the run, including those of ParameterSectorsTop and
    // Identify.
    m_access->Write(SpiSelectRegister, 3, 0x3FFF);
    if (livenessRead) {
        if (const quint32 status = ParameterSectorsTop())
            return status;
    }
    return Identify();
}

quint32 SPIFlashWorker::ProgramImage(const QByteArray &data, quint32 address, bool eraseOnly)
{
    if (const quint32 status = Prepare(true))
        return status;
    quint32 first = 0;
    quint32 last = 0;
    SectorRange(address, quint32(data.size()), true, &first, &last);
    if (const quint32 status = EraseSectors(first, last))
        return status;
    // Erase-only runs have no image to compare with, so they check for blank sectors instead.
    if (eraseOnly)
        return CheckErased(first, last);
    if (const quint32 status = ProgramPages(data, address))
        return status;
    return VerifyPages(data, address);
}

// The result is stored before Done is emitted, so a directly connected receiver already reads the
// new value from Result(). The closing text follows Done.
int SPIFlashWorker::Finish(quint32 status, bool statusText)
{
    m_result = int(status);
    emit Done();
    if (statusText)
        emit Status(status == 0 ? "Done" : "Failed!", status == 0 ? 100 : 0);
    return m_result;
}

int SPIFlashWorker::Program(QString path, uint address, bool eraseOnly)
{
    // The path is not opened here. The empty image has size 0, so just the sector holding the
    // address is erased and checked.
    if (eraseOnly)
        return Finish(ProgramImage(QByteArray(), address, true), true);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Finish(Fail(OpenFailed), true);
    const QByteArray data = file.readAll();
    if (data.isEmpty())
        return Finish(Fail(FileReadFailed), true);
    return Finish(ProgramImage(data, address, false), true);
}

int SPIFlashWorker::SetParameters(QByteArray data, uint address, bool eraseOnly)
{
    return Finish(ProgramImage(data, address, eraseOnly), true);
}

int SPIFlashWorker::SetParameters(QByteArray data, uint address)
{
    return SetParameters(data, address, false);
}

// Reads without erasing or writing flash registers. It passes false to Finish, so no closing
// status text is emitted, only Done.
int SPIFlashWorker::GetParameters(QByteArray *out, uint size, uint address, bool parameterFlag)
{
    out->clear();
    quint32 status = Prepare(false);
    if (status == 0) {
        quint32 first = 0;
        quint32 last = 0;
        SectorRange(address, size, false, &first, &last);
        status = ReadData(out, address, size, parameterFlag);
    }
    return Finish(status, false);
}

// Only the size of data counts, to find the sectors to clear; its bytes are never written.
int SPIFlashWorker::StartClearParameters(QByteArray data, uint address)
{
    quint32 status = Prepare(true);
    if (status == 0) {
        quint32 first = 0;
        quint32 last = 0;
        SectorRange(address, quint32(data.size()), true, &first, &last);
        status = EraseSectors(first, last);
        if (status == 0)
            status = CheckErased(first, last);
    }
    return Finish(status, true);
}
