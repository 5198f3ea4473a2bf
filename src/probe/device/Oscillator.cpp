/*
 * Programs the output frequency of an I2C clock oscillator from a crystal frequency that it first
 * has to work out. RecallFactory restores the factory setting, reads the dividers back and
 * computes the crystal from the known 100 MHz output. SetFrequency depends on that value: it
 * searches for a divider pair, scales the multiplier and writes both back. m_new carries the
 * register set between these steps and also feeds FrequencyText.
 */
#include "probe/device/Oscillator.h"

#include "probe/access/I2CMaster.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <cmath>

namespace {
constexpr quint8 WriteAddress = 0xAA;
constexpr quint8 ReadAddress = 0xAB;
constexpr quint8 DividerRegister = 7;
constexpr quint8 ControlRegister = 135;
constexpr quint8 FreezeRegister = 137;

I2CControlWord Start(quint8 address) { return I2CControlWord(true, true, false, true, false, address); }
I2CControlWord Byte(quint8 data, bool stop = false) { return I2CControlWord(false, true, false, true, stop, data); }
I2CControlWord ReadByte(bool ack, bool stop) { return I2CControlWord(false, false, true, ack, stop); }
} // namespace

Oscillator::Oscillator(I2CMaster *master, QObject *parent) : QObject(parent), m_master(master) {}

quint32 Oscillator::Transfer(QList<I2CControlWord> &words, QList<quint8> *read)
{
    return m_master->Transfer(Channel, words, read, false);
}

quint32 Oscillator::Init()
{
    if (const quint32 status = RecallFactory())
        return status;
    return SetFrequency("125");
}

quint32 Oscillator::ReadDividers(OscillatorRegisters *out)
{
    // The register number is written without a stop, and a second start turns the bus around for
    // reading. Five bytes are acknowledged; the sixth is not and carries the stop, which ends the
    // read.
    QList<I2CControlWord> words{Start(WriteAddress), Byte(DividerRegister), Start(ReadAddress)};
    for (int i = 0; i < 5; ++i)
        words.append(ReadByte(true, false));
    words.append(ReadByte(false, true));
    QList<quint8> read;
    if (const quint32 status = Transfer(words, &read))
        return status;
    // A short read fails before *out is touched, so the caller's registers keep their earlier
    // values.
    if (read.size() < 6)
        return I2CMaster::AccessFailed;
    quint8 bytes[6];
    for (int i = 0; i < 6; ++i)
        bytes[i] = read.at(i);
    *out = OscillatorRegisters::Decode(bytes);
    return 0;
}

quint32 Oscillator::RecallFactory()
{
    QList<I2CControlWord> recall{Start(WriteAddress), Byte(ControlRegister), Byte(0x01, true)};
    if (Transfer(recall, nullptr))
        return RecallFailed;
    QCoreApplication::processEvents();

    // The recall bit clears by itself within a few polls; a device that never clears it must not
    // keep the caller here.
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        QList<I2CControlWord> poll{Start(WriteAddress), Byte(ControlRegister), Start(ReadAddress), ReadByte(false, true)};
        QList<quint8> read;
        const quint32 status = Transfer(poll, &read);
        QCoreApplication::processEvents();
        // A failed poll ends the recall at once; only a set recall bit is polled again.
        if (status || read.isEmpty())
            return RecallPollFailed;
        if (!(read.first() & 0x01))
            break;
        // Checked after the poll, so the device is asked at least once even with a limit of 0.
        if (clock.elapsed() >= m_recallTimeoutMs)
            return RecallPollFailed;
    }
    QCoreApplication::processEvents();

    OscillatorRegisters current;
    if (ReadDividers(&current))
        return ReadFailed;
    // A multiplier of 0 leaves the crystal unknown (and would divide by zero).
    if (current.RFreq == 0)
        return ReadFailed;
    QCoreApplication::processEvents();
    m_current = current;
    m_new = current;
    // Output = crystal * multiplier / (HS_DIV * N1), solved for the crystal. With HS_DIV 7, N1 8
    // and a multiplier of 50, it is 7 * 100 * 8 / 50 = 112 MHz.
    m_crystalMHz = double(m_current.HsDiv) * m_factoryMHz * double(m_current.N1)
                   / (double(m_current.RFreq) / double(1ull << 28));
    m_crystalKnown = true;
    return 0;
}

// Finds HS_DIV and N1 so that f * HS_DIV * N1 lies strictly between m_dcoMin and m_dcoMax,
// preferring the largest HS_DIV. For 125 MHz, HS_DIV 11 gives 1375, 2750 and then 5500 at N1 = 4,
// which is taken. For 945 MHz no pair fits, and the result is false.
bool Oscillator::SearchDividers(double f)
{
    static const quint8 hsDivs[] = {11, 9, 7, 6, 5, 4};
    // Kept across HS_DIV values: they only fall, so an N1 that was too small for one is too small
    // for the next. Sorting hsDivs differently would break this.
    int n1Index = 0; // position in 1, 2, 4, 6, ..., 128
    auto n1At = [](int index) { return index == 0 ? 1 : 2 * index; };
    for (quint8 hsDiv : hsDivs) {
        if (hsDiv * f >= m_dcoMax)
            continue;
        while (n1Index <= 64) {
            const double dco = n1At(n1Index) * hsDiv * f;
            if (dco <= m_dcoMin) {
                ++n1Index;
                continue;
            }
            if (dco < m_dcoMax) {
                m_new.HsDiv = hsDiv;
                m_new.N1 = quint8(n1At(n1Index));
                m_dcoMHz = dco;
                return true;
            }
            break; // next smaller HS_DIV at the same N1 position
        }
        // Even N1 = 128 was too low here, and a smaller HS_DIV would only lower the product.
        if (n1Index > 64)
            return false;
    }
    return false;
}

quint32 Oscillator::SetFrequency(const QString &mhz)
{
    // Text that is not a number parses as 0, for which the search finds no dividers.
    const float parsed = mhz.toFloat();
    m_targetMHz = double(parsed);
    if (!m_crystalKnown)
        return ReadFailed;
    if (const quint32 status = ReadDividers(&m_new))
        return status;
    if (!SearchDividers(m_targetMHz)) {
        emit Log(QString("Failed to configure oscillator for %1MHz").arg(m_targetMHz, 0, 'g', -1), 2, false);
        return NoDividers;
    }
    // The multiplier is fixed point with 28 fraction bits, and the cast drops the rest. A DCO of
    // 5500 MHz with a 110 MHz crystal gives 50, stored as 50 * 2^28.
    m_new.RFreq = quint64(m_dcoMHz / m_crystalMHz * double(1ull << 28));

    quint8 bytes[6];
    m_new.Encode(bytes);
    // One transfer with a single stop at its end. The order matters: the freeze register is set
    // before the six divider bytes and cleared after them, and the control register is written
    // last.
    QList<I2CControlWord> words{Start(WriteAddress), Byte(FreezeRegister), Byte(0x10),
                                Start(WriteAddress), Byte(DividerRegister)};
    for (quint8 b : bytes)
        words.append(Byte(b));
    words << Start(WriteAddress) << Byte(FreezeRegister) << Byte(0x00) << Start(WriteAddress) << Byte(ControlRegister)
          << Byte(0x40, true);
    const quint32 status = Transfer(words, nullptr);
    QThread::msleep(ulong(m_settleMs));
    return status;
}

QString Oscillator::FrequencyText() const
{
    // Until a recall has succeeded there is no crystal value to compute with; zero dividers would
    // divide by zero.
    if (!m_crystalKnown || m_new.HsDiv == 0 || m_new.N1 == 0)
        return QString();
    const double f = double(m_new.RFreq) / double(1ull << 28) * m_crystalMHz / (double(m_new.HsDiv) * m_new.N1);
    return QString("%1").arg(f, 0, 'g', -1);
}
