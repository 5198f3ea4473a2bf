// A project file on its way to a generation: read, checked as a run checks it, and, when the
// checks pass, the Quartus project script written and the IP cache entry placed. The run's own
// folders (output, work) are the harness's, so that a check which empties a folder never reaches
// one of the machine's.
//
// Properties:
//  - a run passes the checks only for a family and part of the device database, an instance name
//    that is no name of the core's own files and FIFO depths the core is built with;
//  - the project script then parses (with Tcl's own parser) into exactly the expected commands, each
//    word one literal with no substitution, family and part word for word;
//  - the IP cache entry lies inside the cache root, and a refused project gives no entry at all;
//  - the link settings read give a part that is either empty or one the database knows.

#include "FuzzSupport.h"

#include "devices/FpgaDb.h"
#include "devices/FpgaFamily.h"
#include "devices/transceivers/link/LinkTransceivers.h"
#include "foundation/app/AppRuntimeSettings.h"
#include "foundation/app/ProductInfo.h"
#include "foundation/messages/VelMsgBox.h"
#include "insertion/base/RunSettingsChecks.h"
#include "insertion/base/TclFile.h"
#include "insertion/cache/IPCacheAltQStd.h"
#include "insertion/check/IPInsertAlt.h"
#include "insertion/generation/IPGenProjectAlt.h"
#include "project/CfgDB.h"
#include "project/CfgDBCaptureUnit.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <tcl.h>

namespace {

// The commands of a Tcl script as Tcl's parser splits it; false when it does not parse or a word
// is not one literal (a substitution, an expansion, a word of several pieces).
bool LiteralCommands(const QByteArray &script, QList<QStringList> *commands)
{
    const char *start = script.constData();
    int left = script.size();
    while (left > 0) {
        Tcl_Parse parse;
        if (Tcl_ParseCommand(nullptr, start, left, 0, &parse) != TCL_OK)
            return false;
        QStringList words;
        bool literal = true;
        for (int i = 0; i < parse.numTokens; i += parse.tokenPtr[i].numComponents + 1) {
            const Tcl_Token &word = parse.tokenPtr[i];
            if (word.type != TCL_TOKEN_SIMPLE_WORD || word.numComponents != 1) {
                literal = false;
                break;
            }
            const Tcl_Token &text = parse.tokenPtr[i + 1];
            words << QString::fromUtf8(text.start, text.size);
        }
        const char *next = parse.commandStart + parse.commandSize;
        Tcl_FreeParse(&parse);
        if (!literal)
            return false;
        if (!words.isEmpty())
            commands->append(words);
        if (next <= start)
            break;
        left -= int(next - start);
        start = next;
    }
    return true;
}

bool Inside(const QString &path, const QString &root)
{
    return QDir::cleanPath(path).startsWith(QDir::cleanPath(root) + QLatin1Char('/'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::EnsureApplication();
    static const QString scratch = [] {
        FpgaDb::Instance()->Load(QStringLiteral(VEL_SOURCE_DIR "/resources/FpgaDb/FpgaDb.xml"));
        AppRuntimeSettings::instance()->setValue(QStringLiteral("Project/Path"), QStringLiteral("/fuzz/project"));
        // Questions are answered Yes (an empty output folder of the harness is all they can act
        // on); nothing is shown.
        VelMsgBox::SetPresenter([](VelMsgBox::Kind, QWidget *, const QString &, const QString &,
                                   QMessageBox::StandardButtons, QMessageBox::StandardButton) {
            return QMessageBox::Yes;
        });
        const QString input = Fuzz::WriteScratchFile(QStringLiteral("generation.vpj"), QByteArray());
        return QFileInfo(input).absolutePath();
    }();

    const QString input = Fuzz::WriteScratchFile(QStringLiteral("generation.vpj"), Fuzz::Bytes(data, size));
    CfgDB project;
    if (project.ReadProjectFile(input, true) != 0)
        return 0;
    CfgDBCoreInsertion *core = project.CoreInsertion();
    CfgDBLinkSettings *link = core->LinkSettings();
    const CfgDBFpga *fpga = link->Fpga();
    const FpgaFamily *familyOfPart = FpgaDb::Instance()->FamilyOfPart(fpga->Part());
    Fuzz::Require(fpga->Part().isEmpty() || (familyOfPart && familyOfPart->FindPart(fpga->Part(), false)),
                  "a part read is empty or one of the database");

    const QString output = scratch + QStringLiteral("/run/out");
    const QString work = scratch + QStringLiteral("/run/work");
    QDir(scratch + QStringLiteral("/run")).removeRecursively();
    Fuzz::Require(QDir().mkpath(output) && QDir().mkpath(work + QStringLiteral("/scripts")), "scratch folders");
    core->RunInsertion()->SetOutputFolder(output);

    // The cache entry the project would get: none for a refused project.
    IPCacheAltQStd cache;
    cache.SetConfiguration(project.ProbesDictionary(), core);
    cache.SetWorkFolder(work);
    const QString edition = QLatin1String(ProductInfo::VendorEdition);
    cache.SetCacheFolder(edition, QStringLiteral("19.1.0_Standard"));

    LinkTransceivers::Instance().SetLinkCfg(link);
    IPInsertAlt check;
    check.SetConfiguration(&project);
    check.SetWorkFolder(work);
    const quint32 rc = check.CheckConfiguration();
    LinkTransceivers::Instance().SetLinkCfg(nullptr);
    if (rc != 0) {
        if (fpga->Part().isEmpty())
            Fuzz::Require(cache.PreparePaths(false) != 0 && cache.EntryFolder().isEmpty(),
                          "a project without a part has no cache entry");
        return 0;
    }

    const FpgaFamily *family = FpgaDb::Instance()->FindFamily(fpga->Family());
    Fuzz::Require(family && family->FindPart(fpga->Part(), false), "a run passes only for a part of its family");
    const QString instance = core->RunInsertion()->IpInstanceName();
    Fuzz::Require(!instance.isEmpty(), "a run has an instance name");
    for (const char *suffix : {"_wrapper", "_pinout", "_timing"})
        Fuzz::Require(RunSettingsChecks::CoreFileNameTaken(instance + QLatin1String(suffix)).isEmpty(),
                      "no file of the instance takes a core file's name");
    for (int u = 0; u < core->CaptureUnits()->NrOfCaptureUnits(); ++u)
        Fuzz::Require(CfgDBCaptureUnit::IsFifoDepthSupported(core->CaptureUnits()->CaptureUnit(u)->FifoDepth()),
                      "a run passes only with supported FIFO depths");

    TclFile script;
    IPGenProjectAlt writer(&script);
    writer.SetOutputFolder(work);
    writer.SetFamily(fpga->Family());
    writer.SetDevice(fpga->Part());
    Fuzz::Require(writer.CreateProject() == 0 && writer.FinishProject() == 0, "the project script is written");
    QList<QStringList> commands;
    Fuzz::Require(LiteralCommands(Fuzz::ReadFile(work + QStringLiteral("/scripts/ip_project.tcl")), &commands),
                  "every word of the project script is one literal");
    const QString quartusFamily =
        fpga->Family() == QLatin1String("Cyclone 10") ? QStringLiteral("Cyclone 10 GX") : fpga->Family();
    const QList<QStringList> expected{
        {"project_new", "vdr_top"},
        {"set_global_assignment", "-name", "FAMILY", quartusFamily},
        {"set_global_assignment", "-name", "DEVICE", fpga->Part()},
        {"load_package", "flow"},
        {"execute_module", "-tool", "map"},
    };
    Fuzz::Require(commands == expected, "the project script holds exactly the project's family and part");

    Fuzz::Require(cache.PreparePaths(false) == 0, "a checked project has a cache entry");
    Fuzz::Require(Inside(cache.EntryFolder(), IPCache::EditionRoot(edition)), "the cache entry lies in the cache root");
    return 0;
}
