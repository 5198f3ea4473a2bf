#pragma once

#include "insertion/base/IpInsertBase.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

class CfgDB;
class CfgDBLinkSettings;
class CfgDBRunInsertion;
class IPMakeVendorSpecificTemplate;
class IPMakeVerilogModule;
class IPMakeVerilogTemplate;
class IPMakeVhdlComponent;
class IPMakeVhdlTemplate;

// The export step of the RTL flow: copies what the user's FPGA project needs from the run's work
// folder (or from the IP-cache entry that matched) into the output folder, then has the writers
// produce the component package, the wrapper module, the instantiation templates and the vendor's
// integration files. The edition's variant supplies the writers and the core's own files (Run).
class IPExport : public IpInsertBase
{
    Q_OBJECT

public:
    static constexpr quint32 ExportFailed = 0x8003041b;

    ~IPExport() override;

    // Keeps the project's link and run settings and binds every writer to the project.
    void SetConfiguration(CfgDB *project);
    // The run's work folder; its "scripts" folder holds the constraint scripts.
    void SetOutputFolder(const QString &folder);
    void SetCancelled(bool cancelled) { m_cancelled = cancelled; }
    bool Cancelled() const { return m_cancelled; }

    // Runs the step on the row "Exporting files": the scripts, the variant's files, then the
    // writers in order; the first failure ends it (logged with its message id) and is returned.
    // A cancel request seen between two parts ends it as cancelled with the status of the part
    // just run (0 when none ran or it succeeded). cachedPath is the partition or netlist of the
    // matching IP-cache entry, or empty.
    quint32 Export(const QString &cachedPath);

    // Copies "<instance>_pinout.tcl" and "<instance>_timing.sdc" from the scripts folder into the
    // output folder, each replacing an earlier file: 0, or ExportFailed.
    quint32 CopyScriptFiles();

    QString ScriptsFolder() const { return m_scriptsFolder; }

public slots:
    // The variant's own files, from the cached path or the work folder.
    virtual quint32 Run(const QString &cachedPath) = 0;

protected:
    IPExport(IPMakeVhdlComponent *component, IPMakeVerilogModule *module, IPMakeVhdlTemplate *vhdlTemplate,
             IPMakeVerilogTemplate *verilogTemplate, IPMakeVendorSpecificTemplate *vendorSpecific);

    // "<output>/<name>" with every "\" turned into "/".
    QString Destination(const QString &name) const;
    // Replaces the destination with a copy of the source; the destination is changed only once
    // the whole copy stands: 0, or `failure` (the source unreadable or the copy not written).
    quint32 CopyReplacing(const QString &source, const QString &destination, quint32 failure);
    // Copies the source to a destination that must not exist yet: 0, or `failure`.
    quint32 CopyNew(const QString &source, const QString &destination, quint32 failure);
    // Keeps what could not be written or copied and the system's reason for the step's failure
    // line; returns status.
    quint32 Failed(quint32 status, const QString &reason);

    CfgDBLinkSettings *m_linkSettings = nullptr;
    CfgDBRunInsertion *m_runSettings = nullptr;
    QString m_scriptsFolder;
    // "edif", "cell", "design", "cellref": the netlist statements that name the core's top cell.
    const QStringList m_edifKeywords{QStringLiteral("edif"), QStringLiteral("cell"), QStringLiteral("design"),
                                     QStringLiteral("cellref")};

private:
    // Runs a writer's WriteFile; a failure keeps the writer's reason.
    template <class Writer>
    quint32 Written(Writer &writer)
    {
        const quint32 status = writer.WriteFile();
        return Failed(status, writer.WriteFailure());
    }
    // Ends the step as cancelled when a cancel request was seen.
    bool EndIfCancelled(uint step, quint32 status, quint32 &result);

    std::unique_ptr<IPMakeVhdlComponent> m_component;
    std::unique_ptr<IPMakeVerilogModule> m_module;
    std::unique_ptr<IPMakeVhdlTemplate> m_vhdlTemplate;
    std::unique_ptr<IPMakeVerilogTemplate> m_verilogTemplate;
    std::unique_ptr<IPMakeVendorSpecificTemplate> m_vendorSpecific;
    std::atomic<bool> m_cancelled{false};
    // What the failed part could not write, and why.
    QString m_failure;
};
