#pragma once

#include <QDialog>
#include <QVector>

class CfgObject;
class WaveCfg;
class QLineEdit;

namespace Ui {
class AnalogWaveCfg;
}

// Switches waves to analog display: radix, value range (automatic or given) and row height.
// Closing always applies; a range outside the wave's values keeps the dialog open.
class AnalogWaveCfg : public QDialog
{
    Q_OBJECT

public:
    explicit AnalogWaveCfg(QWidget *parent = nullptr);
    ~AnalogWaveCfg() override;

    // Entries that are not waves (groups, separators) are left alone.
    void SetWaves(QVector<CfgObject *> *waves);
    // Runs the dialog modally; returns 0 whatever happened.
    int exec() override;
    void done(int result) override;
    // 2 Hexadecimal (also when no radix is chosen), 1 Binary, 3 Unsigned, 4 two's complement, 5 sign bit.
    int GetRadix() const;

    // Stored values are w-bit patterns; the signed radices show them with bit w-1 toggled and
    // sign-extended, so the stored range 0..2^w-1 shows as -2^(w-1)..2^(w-1)-1.
    static qint64 ToSigned(quint64 stored, int width);
    static quint64 ToUnsigned(qint64 shown, int width);
    static quint64 TextToStored(const QString &text, int width);
    static quint64 FullRange(int width);

private slots:
    void on_Close_pushButton_clicked();
    void on_RangeAutomatic_checkBox_clicked(bool checked);
    void on_HexValue_checkBox_clicked();
    void on_BinValue_checkBox_clicked();
    void on_UnsignedValue_checkBox_clicked();
    void on_TwosComplementValue_checkBox_clicked();
    void on_SignBitValue_checkBox_clicked();
    void on_RangeMinimumValue_lineEdit_textChanged(const QString &text);
    void on_RangeMaximumValue_lineEdit_textChanged(const QString &text);

private:
    void Init();
    void CheckUniform();
    void LoadRadix();
    void UpdateBitsLabel();
    void UpdateRangeLabels();
    void LoadRange();
    void LoadHeight();
    void RadixClicked(QObject *box);
    void ConvertRangeOnSignChange();
    bool SignedRadixChecked() const;
    int Width() const;
    bool Validate(quint64 *minimum, quint64 *maximum) const;
    void Apply(quint64 minimum, quint64 maximum);
    static void FilterNumberText(QLineEdit *edit, const QString &text);

    Ui::AnalogWaveCfg *m_form;
    QVector<WaveCfg *> m_waves;
    bool m_uniform = false;
    bool m_minLabelNumeric = false;
    bool m_minWasNegative = false;
    bool m_minIsNegative = false;
    bool m_rangeInitialised = false;
};
