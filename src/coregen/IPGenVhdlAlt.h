#pragma once

#include "coregen/IPGenVhdl.h"

class TclFile;

// The Quartus edition of the HDL-configuration step: fills the Quartus archive's templates, keeps
// the sources of the device family, the tool edition and the line rate, writes the transceiver
// package and the start-up clock, and adds the sources to the Quartus project script.
class IPGenVhdlAlt : public IPGenVhdl
{
    Q_OBJECT

public:
    static constexpr quint32 TransceiverPackageOpenFailed = 0x8003040b;
    static constexpr quint32 StartupClockOpenFailed = 0x80030469;
    static constexpr quint32 StartupClockWriteFailed = 0x8003046a;

    // The project script (not owned) receives the source assignments.
    explicit IPGenVhdlAlt(TclFile *script);
    IPGenVhdlAlt(TclFile *script, const QString &dbgCfgPath);

    quint32 Run(bool cacheHit) override;
    // The wrapper's transceiver tags; always 0.
    quint32 FillTransceiverTemplates(QByteArray &wrapper) override;
    quint32 WriteStartupClock() override;
    QString WrapperAttributes(int indent) override;
    // The reference clock is never taken from a shared buffer here: "<RefClkShared>" is 0.
    quint32 FillLinkPackage(QByteArray &package) override;
    // Unpacks the Quartus archive and moves the IP templates of the installed version into the
    // family folder; the unpacking status.
    virtual quint32 ExtractVendorScripts();
    // The edition's IP files for the project script; nothing here.
    virtual quint32 AddIpFilesToProject(const QString &familyFolder);

    // The writers of the configuration in their order; the first error ends them.
    quint32 ConfigureSources();
    quint32 MakeSources() override { return ConfigureSources(); }
    // "gt_pkg.vhd": 0, 0x8003040b, 0x8003040c, or 0x80030417 (the package is written then too).
    quint32 FillTransceiverPackage();
    // Deletes the sources of other families, editions and line rates and renames the kept variants
    // to their common names; never fails.
    quint32 SelectSourceFiles();
    // The source, timing and IP assignments of the project script, then the edition's IP files.
    quint32 AddSourcesToProject();

    // The sub-folder of `folder` with the greatest version number not above the installed version
    // (exact match first, a newer Quartus takes the newest folder); empty when every folder is newer.
    // Sub-folders are taken in name order, so of two names with one number the later name wins.
    static QString ChooseVersionFolder(const QString &folder, const QString &version);
    // "a.b.c" as a * 65536 + b * 256 + c, "a.b" and "a" with the missing parts 0, any other form 0;
    // a part that is not a decimal number counts 0.
    static quint32 ParseVersionNumber(const QString &text);

    bool TemplatesExtracted() const { return m_templatesExtracted; }
    bool IsPro() const;
    // The family folder's name for the installed edition and the project's device.
    QString FamilyCode() const;

protected:
    TclFile *m_script = nullptr;
    bool m_templatesExtracted = false;

private:
    // Replaces "<ClkDivRatio>" by the ratio and stores the divided clock in the project.
    void ApplyClockDivideRatio(QByteArray &text);
};
