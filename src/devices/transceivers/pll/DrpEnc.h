#pragma once

#include <QByteArray>
#include <QList>

class Pll;
class PllAttributes;

// Turns the attribute codes of a transceiver type into DRP command words (see DrpWrite).
class DrpEnc
{
public:
    DrpEnc() = default;
    virtual ~DrpEnc() = default;
    DrpEnc(const DrpEnc &) = delete;
    DrpEnc &operator=(const DrpEnc &) = delete;

    virtual void SetPll(Pll *pll) { m_pll = pll; }
    // Appends the encoded words to out; nothing in out is removed or reordered.
    virtual void Encode(const PllAttributes *attrs, QList<quint64> *out) = 0;

    void SetLanes(const QByteArray &lanes) { m_laneMask = lanes; }
    // The indexes of the used lanes, ascending.
    QList<int> Lanes() const;

protected:
    Pll *EncodedPll() const { return m_pll; }
    // Appends one write; flag marks the last word of a configuration.
    static void Append(QList<quint64> *out, quint16 address, int lane, quint16 mask, quint16 value,
                       bool flag = false);

private:
    Pll *m_pll = nullptr;
    QByteArray m_laneMask;
};
