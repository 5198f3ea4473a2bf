/*
 * Runs the export as a chain of parts that each return a status, with 0 for success, and turns the
 * outcome into progress signals, a log line and an end state. SetConfiguration must come first,
 * since the output path and instance name are read through the settings it stores, and
 * SetOutputFolder must have set the scripts folder. A failing part leaves its reason in m_failure,
 * which Export adds to the logged message.
 */
#include "coregen/export/IPExport.h"

#include "coregen/export/ports/IPMakeVerilogModule.h"
#include "coregen/export/ports/IPMakeVhdlComponent.h"
#include "coregen/export/templates/IPMakeVendorSpecificTemplate.h"
#include "coregen/export/templates/IPMakeVerilogTemplate.h"
#include "coregen/export/templates/IPMakeVhdlTemplate.h"
#include "foundation/files/WholeFile.h"
#include "foundation/messages/ReturnMessages.h"
#include "insertion/base/CopyToNewFile.h"
#include "insertion/base/InsertionStepIds.h"
#include "project/CfgDB.h"


// Takes ownership of the writers. Only vendorSpecific may be null; the other four are used without
// a check.
IPExport::IPExport(IPMakeVhdlComponent *component, IPMakeVerilogModule *module, IPMakeVhdlTemplate *vhdlTemplate,
                   IPMakeVerilogTemplate *verilogTemplate, IPMakeVendorSpecificTemplate *vendorSpecific)
    : m_component(component), m_module(module), m_vhdlTemplate(vhdlTemplate), m_verilogTemplate(verilogTemplate),
      m_vendorSpecific(vendorSpecific)
{
}

// Defined here because the header only forward-declares the writers, and unique_ptr needs their
// complete types to delete them.
IPExport::~IPExport() = default;

void IPExport::SetConfiguration(CfgDB *project)
{
    m_linkSettings = project->CoreInsertion()->LinkSettings();
    m_runSettings = project->CoreInsertion()->RunInsertion();
    m_component->SetConfiguration(project);
    m_module->SetConfiguration(project);
    m_vhdlTemplate->SetConfiguration(project);
    m_verilogTemplate->SetConfiguration(project);
    if (m_vendorSpecific)
        m_vendorSpecific->SetConfiguration(project);
}

void IPExport::SetOutputFolder(const QString &folder)
{
    SetFolder(folder);
    m_scriptsFolder = QStringLiteral("%1/scripts").arg(folder);
}

QString IPExport::Destination(const QString &name) const
{
    QString path = QStringLiteral("%1/%2").arg(m_runSettings->OutputPath(), name);
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

quint32 IPExport::Failed(quint32 status, const QString &reason)
{
    // A success leaves the stored reason alone, so callers can pass every status through here.
    if (status != 0)
        m_failure = reason;
    return status;
}

quint32 IPExport::CopyReplacing(const QString &source, const QString &destination, quint32 failure)
{
    QString why;
    if (WholeFile::Copy(source, destination, &why))
        return 0;
    return Failed(failure, QStringLiteral("Cannot copy %1 to %2: %3.").arg(source, destination, why));
}

quint32 IPExport::CopyNew(const QString &source, const QString &destination, quint32 failure)
{
    QString why;
    if (CopyToNewFile(source, destination, &why))
        return 0;
    return Failed(failure, QStringLiteral("Cannot copy %1 to %2: %3.").arg(source, destination, why));
}

quint32 IPExport::CopyScriptFiles()
{
    const QString instance = m_runSettings->IpInstanceName();
    for (const char *suffix : {"pinout.tcl", "timing.sdc"}) {
        const QString name = QStringLiteral("%1_%2").arg(instance, QLatin1String(suffix));
        const QString source = QStringLiteral("%1/%2").arg(m_scriptsFolder, name);
        // The first file that cannot be copied ends the loop, so a failed pinout script means the
        // timing file is not tried.
        if (const quint32 status = CopyReplacing(source, QStringLiteral("%1/%2").arg(m_runSettings->OutputPath(), name),
                                                 ExportFailed))
            return status;
    }
    return 0;
}

bool IPExport::EndIfCancelled(uint step, quint32 status, quint32 &result)
{
    // result is written only when a cancel was seen; otherwise the step stays open and the caller
    // goes on.
    if (!m_cancelled)
        return false;
    emit ProgressUpdate(step, ProgressRange);
    EndStep(EndCancelled);
    result = status;
    return true;
}

quint32 IPExport::Export(const QString &cachedPath)
{
    const uint step = uint(ExportFilesStepId.load());
    m_failure.clear();
    StartStep(step);
    EmitLog(QStringLiteral("Exporting files..."), 0, false);
    emit ProgressUpdate(step, ProgressBusy);

    quint32 result = 0;
    // The cancel flag is not reset here, so a request made before the call ends the step before
    // any file is copied.
    if (EndIfCancelled(step, 0, result))
        return result;
    // The parts in their order; each is followed by a cancel check.
    const QList<std::function<quint32()>> parts{
        [&] { return CopyScriptFiles(); },
        [&] { return Run(cachedPath); },
        [&] { return Written(*m_component); },
        [&] { return Written(*m_module); },
        [&] { return Written(*m_vhdlTemplate); },
        [&] { return Written(*m_verilogTemplate); },
    };
    // False means either a failed part or a cancel after a good one; status tells them apart,
    // being nonzero only for the failure. In the second case EndIfCancelled has already ended the
    // step.
    auto runPart = [&](const std::function<quint32()> &part, quint32 &status) {
        status = part();
        if (status != 0)
            return false;
        return !EndIfCancelled(step, 0, result);
    };
    quint32 status = 0;
    bool going = true;
    for (const auto &part : parts) {
        // The assignment is intended: going keeps the outcome of the last part for the checks
        // after the loop.
        if (!(going = runPart(part, status)))
            break;
    }
    // Runs last and only if a vendor writer was given; after an earlier stop it is skipped, so
    // status still belongs to the part that stopped the chain.
    if (going && m_vendorSpecific)
        going = runPart([&] { return Written(*m_vendorSpecific); }, status);
    if (going) {
        emit ProgressUpdate(step, ProgressDone);
        EndStep(EndDone);
        return 0;
    }
    // The step must not be ended a second time here.
    if (status == 0) // ended as cancelled after a part that succeeded
        return result;
    // A cancel outranks the failure: the step ends as cancelled and no error is logged, yet the
    // caller still gets the failed part's status.
    if (EndIfCancelled(step, status, result))
        return result;
    emit ProgressUpdate(step, ProgressStopped);
    EmitLog(ReturnMessages::instance()->GetMessageWithId(status, m_failure), 2, true);
    EndStep(EndError);
    return status;
}
