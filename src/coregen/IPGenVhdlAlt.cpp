/*
 * Turns the unpacked Quartus templates into the debug core's VHDL sources and lists them in the
 * Tcl project script. Run drives it: it unpacks the templates unless ExtractVendorScripts already
 * did, has ConfigureSources write and select the files, and, without a cache hit, has
 * AddSourcesToProject enter them in m_script. The steps share the source folder on disk as their
 * state, so their order matters: a step reads what an earlier one wrote, renamed or left
 * undeleted. Status 0 lets the next step run; another value ends the chain and comes back to the
 * caller.
 */
#include "coregen/IPGenVhdlAlt.h"

#include "project/ClockDivideRatio.h"

#include "devices/FrequencyValues.h"
#include "insertion/base/InsertionStepIds.h"
#include "insertion/base/QuartusVersion.h"
#include "insertion/base/TclFile.h"
#include "project/CfgDBCoreInsertion.h"
#include "project/CfgDBDownstream.h"
#include "project/CfgDBFpga.h"
#include "project/CfgDBLinkSettings.h"
#include "project/CfgDBRefClock.h"
#include "project/CfgDBUpstream.h"

#include <QDir>
#include <QMap>

#include <map>

IPGenVhdlAlt::IPGenVhdlAlt(TclFile *script) : m_script(script) {}

IPGenVhdlAlt::IPGenVhdlAlt(TclFile *script, const QString &dbgCfgPath) : IPGenVhdl(dbgCfgPath), m_script(script) {}

bool IPGenVhdlAlt::IsPro() const
{
    return IsQuartusPro(m_toolVersion);
}

QString IPGenVhdlAlt::FamilyCode() const
{
    return QuartusFamilyCode(*m_coreInsertion->LinkSettings()->Fpga(), m_toolVersion);
}

QString IPGenVhdlAlt::WrapperAttributes(int indent)
{
    Q_UNUSED(indent)
    return {};
}

// The tag is filled before the base class gets the package, so the base works on text in which
// this choice is already settled.
quint32 IPGenVhdlAlt::FillLinkPackage(QByteArray &package)
{
    ReplacePlaceholder(package, "<RefClkShared>", "0");
    return IPGenVhdl::FillLinkPackage(package);
}

// Both widths come from the upstream side's lookup, transmit for LineRate() and receive for
// DownstreamLineRate(), so they can differ when the two rates do.
quint32 IPGenVhdlAlt::FillTransceiverTemplates(QByteArray &wrapper)
{
    const CfgDBLinkSettings *link = m_coreInsertion->LinkSettings();
    const int tx = link->Upstream()->GtDataWidthForLineRate(LineRate());
    const int rx = link->Upstream()->GtDataWidthForLineRate(DownstreamLineRate());
    ReplacePlaceholder(wrapper, "<UseFracPll>", link->RefClock()->AltPllType() == 0 ? "1" : "0");
    ReplacePlaceholder(wrapper, "<GtDataWidth>", QByteArray::number(tx));
    ReplacePlaceholder(wrapper, "<GtRxDataWidth>", QByteArray::number(rx));
    // Each value is one below a width, and the two widths add up to 128: a tx of 40 gives 39 and
    // 87, a tx of 64 gives 63 and 63.
    if (!IsPro() && link->Fpga()->IsArria10()) {
        ReplacePlaceholder(wrapper, "<TxDataWidth>", QByteArray::number(tx - 1));
        ReplacePlaceholder(wrapper, "<UnusedTxDataWidth>", QByteArray::number(127 - tx));
    }
    return 0;
}

// Used for both the transceiver package and the start-up clock. The divided frequency is worked
// out from Frequency() each time and not from the earlier result, so the second call does not
// divide twice.
void IPGenVhdlAlt::ApplyClockDivideRatio(QByteArray &text)
{
    CfgDBRefClock *refClock = m_coreInsertion->LinkSettings()->RefClock();
    const int ratio = ClockDivideRatio(*refClock);
    refClock->SetDividedClockFrequency(refClock->Frequency() / ratio);
    ReplacePlaceholder(text, "<ClkDivRatio>", QByteArray::number(ratio));
}

quint32 IPGenVhdlAlt::FillTransceiverPackage()
{
    QByteArray text;
    if (const quint32 status = ReadTemplate(QStringLiteral("gt_pkg_x.vhd"), TransceiverPackageOpenFailed, text))
        return status;
    const CfgDBRefClock *refClock = m_coreInsertion->LinkSettings()->RefClock();
    ApplyClockDivideRatio(text);
    ReplacePlaceholder(text, "<UseFracPll>", refClock->AltPllType() == 0 ? "1" : "0");
    // Two divisions by a thousand and six decimals: a Frequency() of 156250000 is written as
    // "156.250000".
    ReplacePlaceholder(text, "<SimGtRefClk>", QByteArray::number(double(refClock->Frequency()) / 1e3 / 1000, 'f', 6));
    int index = 0;
    // The index status is held back until the file is written, and a failed write takes precedence
    // over it. ConfigureSources stops on either.
    const quint32 status = DownstreamLinkIndex(index);
    ReplacePlaceholder(text, "<RxLinkIndex>", QByteArray::number(index));
    if (const quint32 written = WriteSource(QStringLiteral("gt_pkg.vhd"), text, PackageWriteFailed))
        return written;
    return status;
}

quint32 IPGenVhdlAlt::WriteStartupClock()
{
    QByteArray text;
    if (const quint32 status = ReadTemplate(QStringLiteral("vdr_xcvr_startup_clock_x.vhd"), StartupClockOpenFailed, text))
        return status;
    ApplyClockDivideRatio(text);
    return WriteSource(QStringLiteral("vdr_xcvr_startup_clock.vhd"), text, StartupClockWriteFailed);
}

// Collects what to delete and what to rename, then touches the disk in three passes: files,
// folders, renames. The results of these operations are not checked, so a listed file that does
// not exist is passed over.
quint32 IPGenVhdlAlt::SelectSourceFiles()
{
    QStringList files;
    QStringList folders;
    std::map<QString, QString> renames; // old name -> new name, applied in ascending old name

    static const quint64 encoderLimit = ParseGigaValue(QStringLiteral("6.6"));
    // One encoder is deleted and the other kept. At the limit or below it the 64 variant goes,
    // strictly above it the plain one. qMax keeps a negative rate from turning into a huge
    // unsigned number that would count as above the limit.
    files << (quint64(qMax<qint64>(0, LineRate())) > encoderLimit ? QStringLiteral("vdr_pkt_encoder.vhd")
                                                                    : QStringLiteral("vdr_pkt_encoder_64.vhd"));
    // Type 0 drops vdr_xcvr_atxpll.qsys and type 1 drops vdr_xcvr_fpll.qsys, while another value
    // keeps both. On Pro the whole aa10 folder is removed later anyway.
    const int pll = m_coreInsertion->LinkSettings()->RefClock()->AltPllType();
    if (pll == 0)
        files << QStringLiteral("aa10/vdr_xcvr_atxpll.qsys");
    else if (pll == 1)
        files << QStringLiteral("aa10/vdr_xcvr_fpll.qsys");

    const CfgDBFpga *fpga = m_coreInsertion->LinkSettings()->Fpga();
    // The family variants: top of the transceivers, start-up clock, timing exceptions.
    auto variants = [](const QString &family) {
        return QStringList{QStringLiteral("vdr_xcvr_top_%1.vhd").arg(family),
                           QStringLiteral("vdr_xcvr_startup_clock_%1_x.vhd").arg(family),
                           QStringLiteral("timing_exceptions_%1.sdc").arg(family)};
    };
    // Entry i is the common name for entry i of variants(), so the two lists must keep the same
    // order.
    const QStringList common{QStringLiteral("vdr_xcvr_top.vhd"), QStringLiteral("vdr_xcvr_startup_clock_x.vhd"),
                             QStringLiteral("timing_exceptions.sdc")};
    auto keep = [&](const QString &family, bool renameTimingExceptions) {
        const QStringList kept = variants(family);
        for (int i = 0; i < kept.size(); ++i) {
            // The first two entries are renamed in either case; the third, the timing exceptions,
            // only on request.
            if (i < 2 || renameTimingExceptions)
                renames[kept.at(i)] = common.at(i);
        }
    };
    const QStringList families{QStringLiteral("s10"), QStringLiteral("a10"), QStringLiteral("c10")};
    if (IsPro()) {
        // The common timing_exceptions.sdc has to go so that the family's variant can take its
        // name: the rename at the end is skipped when the target exists.
        files << QStringLiteral("i2c_slave.vhd") << QStringLiteral("timing_exceptions.sdc");
        folders << QStringLiteral("aa10");
        QString family;
        if (fpga->IsStratix10())
            family = QStringLiteral("s10");
        else if (fpga->IsArria10())
            family = QStringLiteral("a10");
        else if (fpga->IsCyclone10())
            family = QStringLiteral("c10");
        // An Arria 10, for example, loses the s10 and c10 variants and folders, and
        // vdr_xcvr_top_a10.vhd becomes vdr_xcvr_top.vhd. A device of none of the three families
        // keeps the variants under their own names.
        if (!family.isEmpty()) {
            for (const QString &other : families) {
                if (other == family)
                    continue;
                files << variants(other);
                folders << other;
            }
            keep(family, true);
        }
    } else if (fpga->IsArria10()) {
        // Standard's IP system files are made for the Arria 10 alone: on any other device nothing
        // is renamed and the start-up clock is missing (the configuration check refuses such a run
        // before a tool starts).
        files << QStringLiteral("i2c_slave_pro.vhd") << variants(QStringLiteral("s10")) << variants(QStringLiteral("c10"))
              << QStringLiteral("timing_exceptions_a10.sdc");
        // Here the common timing exceptions stay and the a10 variant of them is on the delete
        // list, hence no rename for that entry.
        keep(QStringLiteral("a10"), false);
    }

    QDir src(m_sourceFolder);
    for (const QString &file : files)
        src.remove(file);
    for (const QString &folder : folders)
        QDir(src.filePath(folder)).removeRecursively();
    // Has to follow the deletions, which free the target names. A target that still exists wins,
    // and the variant then keeps its old name.
    for (const auto &rename : renames) {
        if (!src.exists(rename.second))
            src.rename(rename.first, rename.second);
    }
    return 0;
}

quint32 IPGenVhdlAlt::ConfigureSources()
{
    quint32 status = WriteWrapper(QStringLiteral("vdr_wrapper_x.vhd"));
    if (status == 0)
        status = WriteTop(QStringLiteral("vdr_top_x.vhd"));
    if (status == 0)
        status = WriteConfigurationPackage();
    if (status == 0)
        status = FillTransceiverPackage();
    if (status == 0)
        status = WriteFrontends();
    if (status == 0)
        status = WriteMemoryWrappers(QStringLiteral("vdr_mem_cu_x_wrapper.vhd"));
    if (status == 0)
        status = WritePointerFifoWrappers(QStringLiteral("vdr_pointer_fifo_x_wrapper.vhd"));
    if (status == 0)
        status = SelectSourceFiles();
    // Has to follow SelectSourceFiles: the template is read under the common name that the
    // family's variant receives there.
    if (status == 0)
        status = WriteStartupClock();
    return status;
}

// A cache hit still makes the sources, but adds no assignments to the project script and reports
// the step through SkipUsedCache, whether or not the sources could be made; only the returned
// status tells the difference.
quint32 IPGenVhdlAlt::Run(bool cacheHit)
{
    const uint step = uint(ConfigureCoreStepId.load());
    // Set ahead of both paths, so that it already holds when MakeSources works from the project.
    m_coreInsertion->LinkSettings()->Upstream()->SetScrambleSync(true);
    if (cacheHit) {
        quint32 status = m_templatesExtracted ? 0 : ExtractTemplates(QString::fromLatin1(QuartusArchive));
        if (status == 0)
            status = MakeSources();
        SkipUsedCache(step);
        return status;
    }
    StartStep(step);
    emit ProgressUpdate(step, ProgressBusy);
    quint32 status = m_templatesExtracted ? 0 : ExtractTemplates(QString::fromLatin1(QuartusArchive));
    if (status == 0)
        status = MakeSources();
    if (status == 0)
        status = AddSourcesToProject();
    if (status != 0) {
        emit ProgressUpdate(step, ProgressStopped);
        EmitLog(QStringLiteral("Failed to configure debug core."), 2, true);
        EndStep(EndError);
    } else {
        emit ProgressUpdate(step, ProgressDone);
        EmitLog(QStringLiteral("Debug core configured."), 0, false);
        EndStep(EndDone);
    }
    return status;
}

quint32 IPGenVhdlAlt::ExtractVendorScripts()
{
    const quint32 status = ExtractTemplates(QString::fromLatin1(QuartusArchive));
    // Lets a later Run skip the unpacking. After a failure the flag is false, so Run tries again.
    m_templatesExtracted = status == 0;
    const QString familyFolder = m_sourceFolder + QLatin1Char('/') + FamilyCode();
    const QString versionFolder = familyFolder + QLatin1Char('/') + ChooseVersionFolder(familyFolder, m_templateVersion);
    QDir version(versionFolder);
    // QFile::rename does not overwrite, so a file of the same name already in the family folder
    // stays as it is.
    for (const QString &name : version.entryList({QStringLiteral("*.tcl"), QStringLiteral("*.qsys")}, QDir::Files, QDir::Name))
        QFile::rename(version.filePath(name), familyFolder + QLatin1Char('/') + name);
    // Must come after the move, because the chosen version folder is deleted here together with
    // the others.
    QDir family(familyFolder);
    for (const QString &sub : family.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        QDir(family.filePath(sub)).removeRecursively();
    return status;
}

quint32 IPGenVhdlAlt::AddIpFilesToProject(const QString &familyFolder)
{
    Q_UNUSED(familyFolder)
    return 0;
}

// Lists what lies directly in the source folder at this moment, without sub-folders, so deletions
// and renames must be finished. Name order gives the same script for the same set of files.
quint32 IPGenVhdlAlt::AddSourcesToProject()
{
    const QDir src(m_sourceFolder);
    auto assignments = [&](const char *header, const QString &pattern, const char *kind) {
        m_script->WriteLine(QString::fromLatin1(header));
        for (const QString &name : src.entryList({pattern}, QDir::Files, QDir::Name))
            m_script->WriteLine(QStringLiteral("set_global_assignment -name %1 %2")
                                    .arg(QLatin1String(kind), TclFile::QuotedWord(m_sourceFolder + QLatin1Char('/') + name)));
    };
    assignments("# Add source files", QStringLiteral("*.vhd"), "VHDL_FILE");
    m_script->WriteNewLines(1);
    assignments("# Add timing exceptions", QStringLiteral("*.sdc"), "SDC_FILE");
    m_script->WriteNewLines(1);
    assignments("# Add IP files", QStringLiteral("*.qsys"), "QSYS_FILE");
    return AddIpFilesToProject(m_sourceFolder + QLatin1Char('/') + FamilyCode());
}

// Each part gets eight bits, so the numbers sort like versions as long as the second and third
// parts stay below 256: "18.1" gives 18 * 65536 + 256 = 1179904, which is above "18.0.2" with
// 1179650.
quint32 IPGenVhdlAlt::ParseVersionNumber(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() > 3)
        return 0;
    quint32 value = 0;
    int shift = 16;
    for (const QString &part : parts) {
        bool ok = false;
        const uint number = part.toUInt(&ok, 10);
        value += (ok ? number : 0u) << shift;
        shift -= 8;
    }
    return value;
}

// The map sorts by number and not by text, so "9.1" comes before "18.0". The walk stops at the
// first key above the installed version: with folders 17.0, 18.0 and 19.1 and the version "18.1"
// the result is "18.0".
QString IPGenVhdlAlt::ChooseVersionFolder(const QString &folder, const QString &version)
{
    QMap<quint32, QString> versions;
    for (const QString &name : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        versions.insert(ParseVersionNumber(name), name);
    const quint32 installed = ParseVersionNumber(version);
    QString chosen;
    for (auto it = versions.cbegin(); it != versions.cend() && it.key() <= installed; ++it)
        chosen = it.value();
    return chosen;
}
