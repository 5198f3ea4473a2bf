#pragma once

#include "devices/FpgaList.h"

// The parts of one FPGA family, under the family's display name.
class FpgaFamily : public FpgaList
{
    Q_OBJECT
public:
    FpgaFamily();

    const QString &Name() const { return m_name; }
    // Stores the display name of a known family code, any other text as it is.
    void SetName(const QString &name);

private:
    QString m_name;
};
