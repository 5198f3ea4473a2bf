#pragma once

#include <QString>

// One package pin of a part, as listed in the part's pin file.
class FpgaPin
{
public:
    FpgaPin() = default;
    FpgaPin(const FpgaPin &) = default;
    FpgaPin &operator=(const FpgaPin &) = default;
    virtual ~FpgaPin();

    // A new object of the same dynamic type with the same values; the caller owns it.
    virtual FpgaPin *Clone() const;

    const QString &Location() const { return m_location; }
    const QString &Name() const { return m_name; }
    const QString &Bank() const { return m_bank; }
    const QString &IoType() const { return m_ioType; }
    const QString &Slr() const { return m_slr; }

    void SetLocation(const QString &location) { m_location = location; }
    void SetName(const QString &name) { m_name = name; }
    void SetBank(const QString &bank) { m_bank = bank; }
    void SetIoType(const QString &ioType) { m_ioType = ioType; }
    void SetSlr(const QString &slr) { m_slr = slr; }

private:
    QString m_location;
    QString m_name;
    QString m_bank;
    QString m_ioType;
    QString m_slr;
};
