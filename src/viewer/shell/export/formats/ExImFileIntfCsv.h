#pragma once

#include "foundation/text/BigNumberText.h"
#include "viewer/shell/export/formats/ExImFileIntf.h"

// Comma-separated values: a header, then one row per written sample (sample number, one cell per
// signal in its radix). A signal not marked changed repeats its last text.
class ExImFileIntfCsv : public ExImFileIntf
{
public:
    quint32 Open(bool write) override;
    QString FileName() const override;
    int WriteSample(const ExImData &data) override;

    // The cell text of a value in a radix (a null value reads as 0).
    static QByteArray ValueText(BigNumberText &numbers, const uchar *data, int width, int radix);

private:
    BigNumberText m_numbers;
};
