#pragma once

#include "coregen/IPGenVhdl.h"

#include <QStringList>

class MgtXil;
class ShellIntf;
class VivadoIntf;

// The Vivado edition of the HDL-configuration step: fills the Xilinx archive's templates for a
// 7-series, UltraScale or UltraScale+ part (transceiver and family packages, GT wrapper, the
// channel source trimmed to the link), keeps the sources of the part and the GT type, and adds
// them to the private Vivado shell's project.
class IPGenVhdlXil : public IPGenVhdl
{
    Q_OBJECT

public:
    static constexpr quint32 SelectSourcesFailed = 0x80030409;
    static constexpr quint32 AddFilesFailed = 0x8001040a;
    static constexpr quint32 PackageTemplateFailed = 0x8003040b;
    static constexpr quint32 NoPllConfiguration = 0x8003047a;
    static constexpr quint32 GtxVcoInvalid = 0x8003043e;
    static constexpr quint32 GtWrapperOpenFailed = 0x80030442;
    static constexpr quint32 GtWrapperWriteFailed = 0x80030443;
    static constexpr quint32 ChannelReadFailed = 0x80030474;
    static constexpr quint32 ChannelWriteFailed = 0x80030475;

    // The shell (not owned) runs the project commands and gives the Vivado version.
    explicit IPGenVhdlXil(ShellIntf *shell);
    IPGenVhdlXil(ShellIntf *shell, const QString &dbgCfgPath);

    // The user's Vivado, asked whether the reference clock is shared; without it, it is not.
    void SetVivadoLink(VivadoIntf *link) { m_link = link; }
    // The user-FPGA transceiver model; without one the program's model is used when it is a
    // Xilinx one.
    void SetTransceiverModel(MgtXil *model) { m_model = model; }

    quint32 Run(bool cacheHit) override;
    QString WrapperAttributes(int indent) override;
    quint32 FillLinkPackage(QByteArray &package) override;

    // The link's PLL settled, the sources the part and the PLL do not use removed, then the
    // configuration written.
    quint32 MakeSources() override;
    quint32 ConfigureSources();
    // The sources the part and the GT type do not use, before the configuration: 0, or
    // SelectSourcesFailed at the first that cannot be deleted.
    quint32 RemoveUnusedSources();
    // The templates and variants left after the configuration; always 0.
    quint32 RemoveLeftoverSources();
    quint32 AddSourcesToProject();

    quint32 WriteTransceiverPackages();
    quint32 FillTransceiverPackage();
    quint32 FillGthFamilyPackage();
    quint32 FillGtpFamilyPackage();
    quint32 FillGtxFamilyPackage();
    // The reference-clock select bits as a VHDL bit string.
    QString RefClockSelect() const;
    quint32 WriteUltraScaleGtWrapper();
    quint32 TrimTransceiverChannel();
    // Removes the blocks between two lines holding the tag, both lines included; an unclosed
    // block runs to the end.
    static void RemoveTaggedBlocks(const QString &tag, QStringList &lines);

protected:
    // The model's divider set for the link's reference clock and line rate: 0, or -1 without one.
    virtual int SolvePll(struct PllSettings *settings);

private:
    enum class Family { Gth, Gtp, Gtx };
    quint32 FillFamilyPackage(Family family);
    MgtXil *Model() const;
    QString GtType() const;
    bool UsesSharedPll() const;
    // The interface widths the divisions need: 0, or NoPllConfiguration (logged) for a zero width.
    quint32 CheckWidths(const QList<int> &widths);
    quint64 RefClockHz() const;
    quint64 LineRateHz() const;

    ShellIntf *m_shell = nullptr;
    VivadoIntf *m_link = nullptr;
    MgtXil *m_model = nullptr;
};
