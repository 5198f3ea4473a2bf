#pragma once

#include "devices/FpgaPinGroup.h"

#include <QObject>
#include <QString>
#include <QStringList>

// One part of the device database: its identifying texts, its package pins and its transceiver pins
// grouped by bank. The pins are read from the part's pin file on the first query that needs them:
// such a query emits UsingPart, which the database answers by loading the file.
class Fpga : public QObject
{
    Q_OBJECT
public:
    Fpga();
    ~Fpga() override;

    const QString &Part() const { return m_part; }
    const QString &Device() const { return m_device; }
    const QString &Package() const { return m_package; }
    const QString &SpeedGrade() const { return m_speedGrade; }
    const QString &TileType() const { return m_tileType; }

    void SetPart(const QString &part) { m_part = part; }
    void SetDevice(const QString &device) { m_device = device; }
    void SetPackage(const QString &package) { m_package = package; }
    void SetSpeedGrade(const QString &speedGrade) { m_speedGrade = speedGrade; }
    void SetTileType(const QString &tileType) { m_tileType = tileType; }

    // Whether the part's pin table was authored rather than converted from the vendor's package
    // pin table: its pin names are real, its ball locations are laid out by rule and say nothing
    // about which balls the real package has.
    bool PinTableAuthored() const { return m_pinTableAuthored; }
    void SetPinTableAuthored(bool authored) { m_pinTableAuthored = authored; }

    // Takes ownership; a transceiver pin is also filed into the group of its bank.
    void AddPin(FpgaPin *pin);

    // Queries that load the pin file first when the part holds no pin yet.
    const QList<FpgaPin *> &Pins();
    QList<FpgaPin *> IoPins();
    // The pins a signal of the user's design can be placed on: the non-transceiver pins less those
    // dedicated to another block (the analog monitor's inputs, the processor system's pins).
    QList<FpgaPin *> UserIoPins();
    // The non-transceiver pin at the location (letter case significant; a part has one pin a
    // location), null when there is none.
    FpgaPin *IoPinAt(const QString &location);
    // Whether the location (letter case significant) is that of one of UserIoPins.
    bool IsIoPinLocation(const QString &location);
    bool HasMgtPins();
    const QList<FpgaPinGroup *> &MgtPinGroups();
    FpgaPinGroup *MgtPinGroup(const QString &bank);
    QList<FpgaPin *> MgtPinsOfBank(const QString &bank);
    QStringList MgtBanks();

    // Queries on the pins already present; they never load.
    QString SlrOfBank(const QString &bank) const;
    QStringList SlrsOfBanks(const QStringList &banks) const;
    FpgaPin *PinByLocation(const QString &location) const;
    QString GtTypeOfPin(const QString &location) const;

    // Two-character transceiver-type code of a pin name: "GX" for any name holding "GX", else the
    // name's first two characters.
    static QString GtTypeFromPinName(const QString &pinName);

signals:
    void UsingPart(QString part);

private:
    void AddMgtPinToGroup(FpgaPin *pin);
    void RequestPins();

    QString m_part;
    QString m_device;
    QString m_package;
    QString m_speedGrade;
    QString m_tileType;
    bool m_pinTableAuthored = false;
    QList<FpgaPin *> m_pins;
    QList<FpgaPinGroup *> m_groups;

    friend class FpgaDbFile;
    Q_DISABLE_COPY(Fpga)
};
