#pragma once

#include "coregen/constraints/IPConstraints.h"

#include <QStringList>

class MgtXil;
struct TagBlock;

// The Vivado constraints: XDC lines in the pinout script, the transceiver placement of the
// transceiver wizard's own constraint file, and the timing file built from the template
// "timing_constraints_x.xdc" by its tag blocks and placeholders. In the netlist flow both files
// are sourced into the linked Vivado.
class IPConstraintsXil : public IPConstraints
{
    Q_OBJECT

public:
    static constexpr quint32 LocationsFileMissing = 0x80030446;
    static constexpr quint32 LocationsFileUnreadable = 0x80030447;
    static constexpr quint32 TimingSourceFailed = 0x8003050a;
    // The Vivado versions the timing template is known to fit.
    static const QStringList SupportedVersions;

    IPConstraintsXil();
    ~IPConstraintsXil() override;

    // The user-FPGA transceiver model; without one the program's model is used when it is a
    // Xilinx one.
    void SetTransceiverModel(MgtXil *model) { m_model = model; }

    quint32 Run() override;
    quint32 WriteTransceiverConstraints(bool withClock) override;
    QString PinLocationLine(const QString &pin, const QString &port) override;
    QString IoStandardLine(const QString &port, const QString &ioStandard) override;
    quint32 TransceiverLocConstraints(QTextStream &out) override;
    quint32 GtCommonConstraints(QTextStream &out) override;
    quint32 WriteFiles() override;
    QString GtTypeName() override;

    // The Vivado IOSTANDARD of an IO-standard name of the project.
    static QString VivadoIoStandard(const QString &name);
    // The receive channel's cell: the channel index in the brackets after "_channel_inst" moves
    // past the upstream lanes before the downstream lane (SFP connector only).
    void AdjustTransceiverLocIndex(QString &cell);
    // The first entry named `name` below folder, depth first; empty when there is none. Symbolic
    // links to folders are not followed.
    static QString FindFileRecursive(const QString &name, const QString &folder);

    QStringList TransceiverSites() const { return m_transceiverSites; }
    QStringList TransceiverCells() const { return m_transceiverCells; }
    bool RefClockShared() const { return m_refClockShared; }

private:
    quint32 WriteTimingConstraints();
    // Keeps or drops the blocks of a tag; a repeated tag is searched until none is left.
    static void HandleTag(QStringList &lines, const QString &tag, bool repeated, bool keep);
    bool AsyncFifoBlockMatches(const TagBlock &block) const;
    // The Vivado edition's model of the user FPGA's transceivers, or null.
    MgtXil *Model() const;
    // The receive rate of the transceiver model in Mb/s; without a divider set the downstream
    // line rate.
    double ReceiveRateMbps() const;

    QStringList m_transceiverSites;
    QStringList m_transceiverCells;
    bool m_refClockShared = false;
    MgtXil *m_model = nullptr;
};
