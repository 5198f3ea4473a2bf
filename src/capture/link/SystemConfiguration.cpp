/*
 * Turns project, probe and link events into one decision, captures on or off, and publishes it
 * through signals. HandleEvent is the entry point: it updates the link and probe flags, lets Check
 * produce a Result where one is needed, and hands that to SetResult, which emits it. Check talks
 * to the ROM only while m_linkUp is set, so the link event must come before a project or page
 * event can enable captures. When the ROM differs from the project but its version is supported,
 * OfferArchives takes over and may open a modal dialog. m_offReason carries the explanation from
 * there to SetResult, and m_unseenOffer keeps an unattended run from repeating the same offer.
 */
#include "capture/link/SystemConfiguration.h"

#include "capture/CoreVersionRange.h"
#include "capture/IPIdRom.h"
#include "foundation/app/AppRuntimeSettings.h"
#include "foundation/app/DbgCfgIni.h"
#include "foundation/messages/ReturnMessages.h"
#include "foundation/messages/VelMsgBox.h"
#include "project/ArchiveManagerDialog.h"
#include "project/CfgDB.h"
#include "project/CfgDBArchive.h"
#include "project/CfgDBConnector.h"
#include "project/CfgDBCoreInsertion.h"
#include "project/CfgDBLinkSettings.h"

namespace {

const QString IpName = QStringLiteral("VELDRIX IP");
const QString ProgramName = QStringLiteral("VELDRIX Dashboard");
// Written by ReadDebugSwitches and read by Check; both must use the same key.
const QString DisableCheckKey = QStringLiteral("IP/Rom/DisableCheck");
// A core of this version predates the version numbering; it is accepted with a warning.
constexpr quint16 PreviousGenerationVersion = 21;

// Pads to at least four digits, so version 21 is shown as 0x0015; a larger value is not cut.
QString Hex4(quint32 v)
{
    return QStringLiteral("0x%1").arg(v, 4, 16, QLatin1Char('0'));
}

} // namespace

SystemConfiguration::SystemConfiguration(CfgDB *project, IPIdRom *rom, QObject *parent)
    : SystemConfiguration(project, rom, DbgCfgIni::DefaultPath(), parent)
{
}

SystemConfiguration::SystemConfiguration(CfgDB *project, IPIdRom *rom, const QString &iniPath, QObject *parent)
    : QObject(parent), m_project(project), m_rom(rom)
{
    ReadDebugSwitches(iniPath);
}

// A switch that is absent from the file leaves the setting as it is. A present one overwrites it
// in both directions, so an explicit "off" also cancels an earlier "on".
void SystemConfiguration::ReadDebugSwitches(const QString &iniPath)
{
    const std::optional<bool> disable =
        DbgCfgIni(iniPath).Switch(QStringLiteral("DisableIpRomCheck"), DbgCfgIni::KeyMatch::Containment);
    if (disable.has_value())
        AppRuntimeSettings::instance()->setValue(DisableCheckKey, *disable);
}

QString SystemConfiguration::VersionLines() const
{
    QString text = QStringLiteral("Detected %1 version is %2.\n").arg(IpName, Hex4(m_rom->Version()));
    // With equal bounds a single expected version is named instead of a range from a value to
    // itself.
    if (CoreVersionRange::MinVersion() == CoreVersionRange::MaxVersion())
        text += QStringLiteral("Expected %1 version is %2.\n").arg(IpName, Hex4(CoreVersionRange::MinVersion()));
    else
        text += QStringLiteral("Expected %1 version between %2 and %3.\n")
                    .arg(IpName, Hex4(CoreVersionRange::MinVersion()), Hex4(CoreVersionRange::MaxVersion()));
    return text;
}

// The tests run from cheapest to most specific, and the first one that decides returns. A default
// Result means captures off; the second field asks SetResult to have the probe configured again,
// which only a restore from the offer needs here.
SystemConfiguration::Result SystemConfiguration::Check()
{
    // A reason left by an earlier check must not be published with this result.
    m_offReason.clear();
    if (!m_linkUp)
        return {};
    // With the switch on, the ROM is not read by this check and any core is accepted.
    if (AppRuntimeSettings::instance()->value(DisableCheckKey, false).toBool())
        return {true, false};
    const quint32 status = m_rom->Read();
    // The message box already explains the failure, so m_offReason stays empty.
    if (status != 0) {
        emit Log(ReturnMessages::instance()->GetMessageWithId(status), 2, true);
        return {};
    }
    const bool previousGeneration = m_rom->Version() == PreviousGenerationVersion;
    // The comparison is skipped for the previous generation, which goes on to the warning below
    // even if its contents would match.
    if (!previousGeneration && m_rom->Matches(m_project->CoreInsertion(), m_project->System()))
        return {true, false};
    if (previousGeneration) {
        emit Log(QStringLiteral("The detected %1 was generated with a previous version of %2.\n").arg(IpName, ProgramName)
                     + VersionLines()
                     + QStringLiteral("If you cannot connect, please re-generate %1 and re-implement the target design.").arg(IpName),
                 1, false);
        return {true, false};
    }
    // A supported version that does not match means a different configuration rather than a
    // version problem, so an archive may still fit. Past this point the version itself is out of
    // range, and whatever is not too old is reported as too new.
    if (m_rom->IsSupported())
        return OfferArchives();
    const bool tooOld = m_rom->IsTooOld();
    const QString title = QStringLiteral("Outdated %1").arg(tooOld ? IpName : ProgramName);
    const QString first = tooOld ? QStringLiteral("The detected %1 is too old for the current version of %2.\n")
                                 : QStringLiteral("The detected %1 is too new for the current version of %2.\n");
    VelMsgBox::critical(nullptr, title,
                        first.arg(IpName, ProgramName) + VersionLines()
                            + QStringLiteral("Please re-generate %1 and re-implement the target design.").arg(IpName),
                        QMessageBox::Ok);
    return {};
}

// Collects the archives that match the core, words the situation once for both the off reason and
// the question, then asks. Only an actual restore returns ok; the other ways out leave captures
// off.
SystemConfiguration::Result SystemConfiguration::OfferArchives()
{
    QList<CfgDBArchive *> matching;
    CfgDBArchives *archives = m_project->Archives();
    for (int i = 0; i < archives->NrOfArchives(); ++i) {
        // An archive that was never implemented is passed over even if its contents would match.
        CfgDBArchive *archive = archives->Archive(i);
        if (archive != nullptr && archive->Implemented() && m_rom->Matches(archive->CoreInsertion(), archive->System()))
            matching.append(archive);
    }
    // The box lists the possible causes itself, so no off reason is stored.
    if (matching.isEmpty()) {
        VelMsgBox::critical(nullptr, QStringLiteral("Invalid Configuration"),
                            QStringLiteral("No valid configuration has been found for the current ")
                                + QStringLiteral("%1.\n").arg(IpName)
                                + QStringLiteral("\nThis error can occur for the followings reasons: \n")
                                + QStringLiteral("1. The %1 was not inserted in the target design.\n").arg(IpName)
                                + QStringLiteral("2. The current project file doesn't match the %1.\n").arg(IpName),
                            QMessageBox::Ok);
        return {};
    }
    // The FPGA holds a core that the project archived (typically: the core was generated again and
    // the FPGA not programmed yet). Until one of these archives is restored, captures stay off.
    // An archive of the project's own uuid is the core as it was generated: the project's
    // configuration was edited since, and no core of the edited one exists yet.
    const QUuid current = m_project->CoreInsertion()->Uuid();
    QStringList held;
    bool edited = false;
    // One archive with the current uuid is enough to choose the "edited" wording for the whole
    // list.
    for (const CfgDBArchive *archive : matching) {
        held << ArchiveManagerDialog::ArchiveText(archive);
        edited = edited || archive->CoreInsertion()->Uuid() == current;
    }
    const QString kind = matching.size() == 1 ? QStringLiteral("archive") : QStringLiteral("archives");
    // The arguments go in with a single arg call: the archive texts are inserted in one pass, so a
    // percent sign inside them is not taken for a placeholder. Chained calls would lose that.
    const QString fpgaHolds =
        edited ? QStringLiteral("the FPGA holds the %1 of the project's %2 %3, and the project's configuration was "
                                "edited since that %1 was generated")
                     .arg(IpName, kind, held.join(QStringLiteral("; ")))
               : QStringLiteral("the FPGA holds the %1 of the project's %2 %3, not the project's current one (uuid %4)")
                     .arg(IpName, kind, held.join(QStringLiteral("; ")), current.toString(QUuid::WithoutBraces));
    const QString goOn =
        QStringLiteral("To capture, restore the archive in the window (File > Project Archive Manager), or %1.")
            .arg(edited ? QStringLiteral("generate the %1 of the edited configuration and program the FPGA with it")
                              .arg(IpName)
                        : QStringLiteral("program the FPGA with the project's current %1").arg(IpName));
    // Stored before the user is asked, so that each refusal below leaves it in place for
    // SetResult; only a restore clears it.
    m_offReason = QStringLiteral("Captures are off: %1.\n%2").arg(fpgaHolds, goOn);
    const QString title = QStringLiteral("Project Archive Manager");
    const QString asks = QStringLiteral("The current configuration doesn't match the detected IP: %1.\n"
                                        "Restore the archive to run captures with it?")
                             .arg(fpgaHolds);
    // Where nobody sees the dialog, it is said once while the link stays up; the checks that follow
    // (a project opened again, the page shown) take the same answer in silence.
    if (!VelMsgBox::ShowDialogs() && asks == m_unseenOffer)
        return {};
    if (!VelMsgBox::MayOpenDialog(nullptr, title, asks,
                                  QStringLiteral("No; no archive is restored and captures stay off. ") + goOn)) {
        // The whole question is remembered, not just a flag: if other archives match later, the
        // text differs and is put again.
        m_unseenOffer = asks;
        return {};
    }
    ArchiveManagerDialog dialog(m_project, nullptr);
    // The dialog gets a pointer to the local list, which is declared before the dialog and
    // therefore outlives it.
    dialog.SetMode(ArchiveManagerDialog::ChoiceMode, &matching);
    // Log is overloaded in this class, so a lambda picks the three-argument form.
    connect(&dialog, &ArchiveManagerDialog::Log, this,
            [this](const QString &text, quint32 type, bool msgBox) { emit Log(text, type, msgBox); });
    connect(&dialog, &ArchiveManagerDialog::UpdateCfg, this, &SystemConfiguration::UpdateCfg);
    dialog.exec();
    // The restored archive decides, not the return value of exec, so it does not matter how the
    // dialog was closed.
    if (dialog.RestoredArchive() != nullptr) {
        m_offReason.clear();
        return {true, true};
    }
    return {};
}

// The order of the signals matters to directly connected receivers: the probe is told to
// reconfigure before captures are enabled, and the reason arrives before the state it explains. A
// reconfigure request without ok is ignored.
void SystemConfiguration::SetResult(bool ok, bool reconfigure)
{
    if (ok && reconfigure)
        emit ReconfigProbe();
    emit CaptureOffReason(ok ? QString() : m_offReason);
    emit SetCaptureEnable(ok);
}

// The receiver gets the address of a local variable, so it must be done with it before the emit
// returns; a queued connection would write to a dead stack frame.
void SystemConfiguration::EmitOutputPower()
{
    qint32 status = 0;
    emit HdmiOutputPower(&status, m_project->CoreInsertion()->LinkSettings()->Connector()->OutputPower());
}

void SystemConfiguration::HandleEvent(int event)
{
    switch (event) {
    case ProjectOpened:
    case PageShown: {
        // With the link down this still publishes a result: Check returns at once and captures are
        // switched off.
        const Result r = Check();
        SetResult(r.ok, r.reconfigure);
        // The output power belongs to the project's connector settings, so it is sent again here,
        // but only between ProbeStarted and ProbeStopped.
        if (m_probeInitialised)
            EmitOutputPower();
        break;
    }
    case ArchiveRestored: {
        // The restored configuration now applies, as after a restore from the check's own offer:
        // once it matches the core, the probe is set up for it again.
        const Result r = Check();
        // Check reports a plain match without asking for a reconfiguration, so ok is passed for
        // both arguments to force one.
        SetResult(r.ok, r.ok);
        break;
    }
    // m_linkUp is kept: the link does not depend on the project, and the next ProjectOpened can
    // check at once without a new link event.
    case ProjectClosed:
        m_offReason.clear();
        SetResult(false);
        break;
    case ProbeStarted:
        m_probeInitialised = true;
        emit InitProbe();
        break;
    // Also drops the link state, so no separate LinkDown is needed before later checks are held
    // back.
    case ProbeStopped:
        m_probeInitialised = false;
        m_linkUp = false;
        m_offReason.clear();
        m_unseenOffer.clear();
        SetResult(false);
        break;
    case LinkUp: {
        // Must be set before Check, which otherwise returns without looking at the ROM.
        m_linkUp = true;
        const Result r = Check();
        SetResult(r.ok, r.reconfigure);
        emit Log(QStringLiteral("%1 revision : %2.\n").arg(IpName, Hex4(m_rom->Version())), 0, false);
        break;
    }
    case LinkDown:
        m_linkUp = false;
        m_offReason.clear();
        // Forgetting the offer lets the next link-up state it again, even with the same archives.
        m_unseenOffer.clear();
        SetResult(false);
        break;
    default:
        break;
    }
}

void SystemConfiguration::IpLinkStateChange(bool up)
{
    HandleEvent(up ? LinkUp : LinkDown);
}
