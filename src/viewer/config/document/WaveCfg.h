#pragma once

#include "viewer/config/document/CfgAnalogWave.h"
#include "viewer/config/document/CfgObject.h"

class SignalValue;

// A row showing one signal of the database: as a bit, a bus or an analog curve. Its children are
// the bits of an expanded bus or the members of a bus built from signals.
class WaveCfg : public CfgObject
{
    Q_OBJECT

public:
    // Radix of a new wave (binary); written to the file only when a wave's differs.
    static constexpr int kDefaultRadix = 2;
    // Widths read from a file beyond this one are taken as 1 until the signal's definition
    // gives the real width.
    static constexpr quint64 MaxStoredWidth = 1u << 24;

    explicit WaveCfg(QObject *parent = nullptr);
    WaveCfg(const WaveCfg &other);
    ~WaveCfg() override;

    CfgObject *Clone() const override;
    void Clear() override;
    void WriteAttributes(CfgXmlNode &element) const override;
    void ReadAttributes(const CfgXmlNode &element) override;
    void Dump(int &depth) const override;
    CfgObject *CreateEmpty() const override;
    virtual void AssignWave(const WaveCfg &other);

    quint32 GetSignalId() const { return m_signalId; }
    void SetSignalId(quint32 id) { m_signalId = id; }
    QString GetSdfName() const { return m_sdfName; }
    void SetSdfName(const QString &name) { m_sdfName = name; }
    int GetWidthInBits() const { return m_widthInBits; }
    int GetWidthInBytes() const { return m_widthInBytes; }
    void SetWidth(const int &bits);
    int GetRadix() const { return m_radix; }
    void SetRadix(int radix) { m_radix = radix; }
    bool IsAnalog() const { return m_analog; }
    void SetAnalog(bool analog) { m_analog = analog; }
    bool IsSwappedBus() const { return m_swappedBus; }
    void SetSwappedBus(bool swapped) { m_swappedBus = swapped; }
    SignalValue *GetValueRecord() const { return m_valueRecord; }
    void SetValueRecord(SignalValue *record) { m_valueRecord = record; }
    QString GetValueCurrent() const { return m_valueCurrent; }
    // A new text forgets the measured width.
    void SetValueCurrent(const QString &text);
    QColor GetValueColor() const { return m_valueColor; }
    void SetValueColor(const QColor &color) { m_valueColor = color; }
    int GetValueCurrentStringWidth() const { return m_valueCurrentStringWidth; }
    void SetValueCurrentStringWidth(int width) { m_valueCurrentStringWidth = width; }
    QColor GetWaveColor() const { return m_waveColor; }
    void SetWaveColor(const QColor &color) { m_waveColor = color; }
    CfgAnalogWave *GetAnalogCfg() { return &m_analogCfg; }
    const CfgAnalogWave &AnalogCfg() const { return m_analogCfg; }

    // The signal ids of the wave children of object, in order.
    static QVector<quint32> ChildSignalIds(const CfgObject *object);

private:
    void CopyWaveFields(const WaveCfg &other);

    quint32 m_signalId = 0;
    QString m_sdfName;
    int m_widthInBits = 0;
    int m_widthInBytes = 0;
    int m_radix = kDefaultRadix;
    bool m_analog = false;
    bool m_swappedBus = false;
    SignalValue *m_valueRecord = nullptr;
    QString m_valueCurrent;
    QColor m_valueColor;
    int m_valueCurrentStringWidth = 0;
    QColor m_waveColor;
    CfgAnalogWave m_analogCfg;
};
