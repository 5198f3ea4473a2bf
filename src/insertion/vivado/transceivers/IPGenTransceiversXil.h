#pragma once

#include "devices/transceivers/pll/PllSettings.h"
#include "insertion/vivado/transceivers/IPGenTransceivers.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class FpgaPin;
class MgtXil;
class ShellIntf;

// The transceiver step of a Vivado generation run. In the private Vivado shell (borrowed) it
// creates the transceiver wizard IP of the link to the probe, configures it from the link settings
// and the user-side transceiver model, checks the two data widths Vivado derived, has Vivado
// generate the IP's synthesis files and then adapts them in the work folder:
//  - 7 series: wizard "gtwizard", module vdr_<type> (vdr_gtx, vdr_gth, vdr_gtp); its receive and
//    transmit start-up state machines get their reference-clock-lost signal tied to '0';
//  - UltraScale and UltraScale+: wizard "gtwizard_ultrascale", module vdr_gt_<pll> (vdr_gt_cpll,
//    vdr_gt_qpll0, vdr_gt_qpll1), one channel per site of the upstream record; the wizard keeps
//    its reset controller in its example design, so the step adds the controller's and its three
//    synchronisers' files to the project and writes the controller's module name into the core's
//    transceiver wrapper (src/vdr_gt_wrapper.vhd, tag "<gt_reset>").
// For UltraScale and UltraScale+ the generation sequence first runs RetrieveTransceiverSites in a
// project of its own: it stores the site of each enabled upstream lane in the upstream record.
class IPGenTransceiversXil : public IPGenTransceivers
{
public:
    // No PLL solution, no configuration for the family, no transceiver site, a data width of 0, a
    // create_ip reply without the module's .xci or a width read back that differs.
    static constexpr quint32 GenerateFailed = 0x80030472;
    // A get_sites reply that is not one site name of three parts.
    static constexpr quint32 PinFormatInvalid = 0x80010409;
    // A reset controller or synchroniser file not found, or the reset file or wrapper unreadable.
    static constexpr quint32 ResetFileNotFound = 0x80030444;
    static constexpr quint32 ResetFileWriteFailed = 0x80030445;
    static constexpr quint32 StartupFileFailed = 0x80030476;

    // The wizard writes its files after generate_target has returned: the step searches for them
    // again after a pause, up to a number of searches.
    static constexpr int SearchPauseMs = 250;
    static constexpr int ResetFileSearches = 240;
    static constexpr int SyncFileSearches = 80;

    explicit IPGenTransceiversXil(ShellIntf *shell);
    ~IPGenTransceiversXil() override;

    // Replaces the pause between two file searches (a sleep of SearchPauseMs on the step's thread).
    void SetPause(std::function<void()> pause) { m_pause = std::move(pause); }

    quint32 RetrieveTransceiverSites();
    quint32 Generate() override;

    // Creation, configuration, width checks and target generation of the wizard IP.
    quint32 CreateGtWizardIp();
    // Asks the model for the PLL that reaches the line rate and for its dividers, and keeps what the
    // configuration uses. GenerateFailed when no PLL reaches it.
    quint32 PrepareModel();
    // The set_property command of the configured family, from the values PrepareModel kept.
    // GenerateFailed (command emptied) for a family without configuration, no site (UltraScale)
    // or a data width of 0 where the free-running clock needs one.
    quint32 ConfigCommand(QString *command) const;

    // Post-processing of the generated files.
    quint32 CollectResetFiles();
    quint32 AddResetFiles();
    quint32 ReadResetModuleName(const QString &path, QString &name) const;
    quint32 WriteGtWrapper();
    quint32 PatchStartupFsm();

    // Depth-first searches below the folder, entries in name order; an entry whose name matches is
    // taken before any folder is entered, even a folder. Empty when nothing matches.
    static QString FindFileContaining(const QString &text1, const QString &text2, const QDir &folder);
    static QString FindFileNamed(const QString &name, const QDir &folder);

    // Names derived from the configuration and the model's current PLL.
    QString WizardName() const;
    QString PllTypeName() const;
    QString ModuleName() const;
    QString IpFolder() const;
    QString ChannelEnable() const;
    QString RefClockSource() const;
    // The free-running clock in MHz (UltraScale) and the DRP clock in MHz (7 series) after
    // PrepareModel; false where no value exists (a data width of 0, a PLL rate of 0).
    bool FreeRunFrequency(QString *text) const;
    bool DrpClock(QString *text) const;
    QString TxProgDivFrequency() const;
    int TxUserDataWidth() const;
    int RxUserDataWidth() const;

    QString ResetFile() const { return m_resetFile; }
    QStringList ExtraFiles() const { return m_extraFiles; }
    const struct PllSettings &Dividers() const { return m_dividers; }

private:
    enum class GtList { None, Gtp, GtxGth, UltraScale };
    GtList ListOfFamily() const;
    bool IsUltraScaleFamily() const;
    MgtXil *Model();
    // The transceiver pins of the upstream bank of the configured part, by lane.
    QList<FpgaPin *> UpstreamBankPins() const;
    quint32 RetrieveSites();
    quint32 CheckWidth(const QString &property, int expected);
    quint32 RunPostProcessing();
    // Logs the code's text, followed by the reason when given, as an error line.
    void LogCode(quint32 code, const QString &reason = QString());
    // Ends the row: done (progress full, the done text as Info) for 0, else failed (progress
    // stopped, the failed text as Error with a message box). Returns the code.
    quint32 EndRow(uint id, quint32 code, const QString &done, const QString &failed);
    bool Dfe() const;
    QString LineRateText(double rate) const;
    quint64 LineRate() const;
    quint64 RxLineRate() const;
    quint64 RefClockHz() const;

    QString GtpCommand(const QString &drpClock) const;
    QString GtxGthCommand(const QString &drpClock) const;
    QString UltraScaleCommand(const QString &freeRun) const;

    ShellIntf *m_shell;
    MgtXil *m_model = nullptr;
    // The model of this step when the edition's user-side model is not a Xilinx one.
    std::unique_ptr<MgtXil> m_ownModel;
    struct PllSettings m_dividers;
    // What PrepareModel kept of the model.
    double m_pllRateMHz = 0.0;
    QString m_pllName;
    int m_qpllIndex = 0;
    int m_pllQpllIndex = 0;
    QString m_resetFile;
    const QStringList m_syncSuffixes;
    QStringList m_extraFiles;
    std::function<void()> m_pause;
};
