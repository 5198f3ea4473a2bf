#pragma once

#include "insertion/transceivers/IPGenTransceiverAlt.h"

#include <QList>
#include <QPair>
#include <QString>

// The transceiver step of Quartus Standard: sets the parameters of the shipped Platform Designer
// files "<template folder>/<module>.qsys" in place; a file is saved only when every one of its
// parameters was set.
class IPGenTransceiverAltQStd : public IPGenTransceiverAlt
{
public:
    static constexpr Codes PllCodes{0x80030435, 0x80030436, 0x80030437};
    static constexpr Codes TxCodes{0x80030438, 0x80030439, 0x8003043a};
    static constexpr Codes RxCodes{0x8003043b, 0x8003043c, 0x8003043d};
    static constexpr Codes RefClkDivCodes{0x8003043f, 0x80030440, 0x80030441};
    static constexpr Codes ResetCodes{0x80030477, 0x80030478, 0x80030479};

    // "<work folder>/src/aa10".
    void SetOutputFolder(const QString &workFolder) override;

    quint32 GenerateAtxPll() override;
    quint32 GenerateFPll() override;
    quint32 GenerateRefClkDiv() override;
    quint32 GenerateTx() override;
    quint32 GenerateRx() override;
    quint32 GenerateReset() override;
    // The receiver file of a link without a transceiver receiver stays as shipped.
    quint32 FinishRxList() override;

private:
    using Parameters = QList<QPair<QString, QString>>;
    // How the parameters of a file are attempted: up to the first that is missing, all, or all
    // once the first was found.
    enum class Attempt { UntilMissing, All, FirstThenAll };
    // Loads "<folder>/<module>.qsys", sets the parameters of "system/module/parameter" and saves
    // the file when all were set.
    quint32 EditFile(const QString &module, const Parameters &parameters, Attempt attempt,
                     const Codes &codes);
};
