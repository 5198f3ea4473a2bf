#pragma once

#include "insertion/transceivers/IPGenTransceiverAlt.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

class TemplateText;

// The transceiver step of Quartus Pro: fills one Tcl template per IP block
// ("<template folder>/<module>_x.tcl") and saves it as "<module>.tcl" beside it, for qsys-script.
// With Quartus 17 it first picks the template set of the part: the engineering-sample set
// ("<module>_es_x.tcl") for a part ending in "S1", else the normal one.
class IPGenTransceiverAltQPro : public IPGenTransceiverAlt
{
public:
    static constexpr Codes PllCodes{0x80030448, 0x80030449, 0x8003044a};
    static constexpr Codes TxCodes{0x8003044b, 0x8003044c, 0x8003044d};
    static constexpr Codes RxCodes{0x8003044e, 0x8003044f, 0x80030450};
    static constexpr Codes ResetCodes{0x80030451, 0x80030452, 0x80030453};
    static constexpr Codes RefClkDivCodes{0x80030460, 0x80030461, 0x80030463};
    static constexpr quint32 RenameFailed = 0x8003045a;

    // "<work folder>/src/<family code>" of the link's FPGA.
    void SetOutputFolder(const QString &workFolder) override;

    // The template set for Quartus 17, then the base run. A failed read of the installed Quartus
    // version ends it with that read's code.
    quint32 Run() override;
    quint32 GenerateAtxPll() override;
    quint32 GenerateFPll() override;
    quint32 GenerateRefClkDiv() override;
    quint32 GenerateTx() override;
    quint32 GenerateRx() override;
    quint32 GenerateReset() override;
    quint32 FinishRxList() override;

    quint32 GeneratePll(const QString &name);
    // Deletes the engineering-sample templates (absent ones passed over); 0.
    quint32 RemoveEsTemplates();
    // Deletes the normal templates and renames the engineering-sample ones to their names; the
    // first failed rename ends it with RenameFailed.
    quint32 UseEsTemplates();
    quint32 RenameTemplate(const QString &from, const QString &to);

private:
    // A tag and its value: text, a non-integer number, an int or an unsigned 64-bit number.
    using Tags = QList<QPair<QString, QVariant>>;
    // Replaces the tags in order in a loaded template and saves it as "<module>.tcl".
    quint32 Fill(TemplateText &text, const QString &module, const Tags &tags, const Codes &codes);
    // Loads "<module>_x.tcl" and fills it.
    quint32 LoadAndFill(const QString &module, const Tags &tags, const Codes &codes);
    QString Part() const;
};
