#pragma once

#include "coregen/constraints/IPConstraints.h"

// The Quartus constraints: Quartus assignment lines in the pinout script, and the SDC timing file
// (reference-clock constraint, the false paths of the core's clock bypass and the core's timing
// exceptions from the template that the HDL configuration left in the source folder).
class IPConstraintsAlt : public IPConstraints
{
    Q_OBJECT

public:
    IPConstraintsAlt();
    ~IPConstraintsAlt() override;

    QString PinLocationLine(const QString &pin, const QString &port) override;
    QString IoStandardLine(const QString &port, const QString &ioStandard) override;
    quint32 WriteFiles() override;
    QString GtTypeName() override;

    // The Quartus IO_STANDARD value of an IO-standard name, with its double quotes.
    static QString QuartusIoStandard(const QString &name);
    // "C10", "A10" or empty for the transceiver assignment names of the project's family.
    QString TransceiverFamilyCode() const;
    // "0_9V", "1_0V", "1_1V" for a transceiver supply of 950, 1030, 1120 mV; else empty.
    static QString SupplyText(int millivolts);

protected:
    // The lane-pin assignments that both Quartus editions write for Cyclone 10 and Arria 10.
    void WriteTransceiverIo(QTextStream &out, const QString &port) const;

private:
    quint32 OpenTimingFile();
    void WriteSdcHeader();
    void WriteClockConstraints();
    quint32 AppendTimingExceptions();

    std::unique_ptr<WholeFileDevice> m_timingFile;
    std::unique_ptr<QTextStream> m_timingStream;
};
