/*
 * Runs the configuration check for Quartus: the family and edition tests come first, and the
 * shared checks of the base class follow only when those return 0. FamilyRefusal only answers with
 * text, so it can be asked outside a run; CheckEdition turns that text, or an edition mismatch,
 * into a reported code, and CheckConfiguration ends the step with the code that came out.
 */
#include "insertion/check/IPInsertAlt.h"

#include "devices/EditionFamilies.h"
#include "devices/FpgaDb.h"
#include "insertion/base/InsertionStepIds.h"
#include "insertion/base/QuartusVersion.h"
#include "project/CfgDBFpga.h"

quint32 IPInsertAlt::CheckConfiguration()
{
    StartStep(CheckConfigurationStepId);
    EmitLog(QStringLiteral("Checking configuration..."), 0);
    emit ProgressUpdate(StepId(), ProgressBusy);

    quint32 rc = m_cancelled ? 0 : CheckEdition();
    if (rc == 0)
        rc = IPInsert::CheckConfiguration();
    return EndCheckStep(rc);
}

QString IPInsertAlt::FamilyRefusal(const CfgDBFpga &fpga)
{
    // No family, or one the database does not know, is the device check's to report.
    if (fpga.Family().isEmpty() || EditionFamilies::Contains(fpga.Family()) || !FpgaDb::Instance()->FindFamily(fpga.Family()))
        return QString();
    // Both values go in through one arg call, so a percent sign in the first cannot be taken for
    // the second's placeholder.
    return QStringLiteral("Quartus builds the VELDRIX IP for %1 devices only, not for the %2 family of the "
                          "project's device.\nPlease choose an FPGA of one of these families on the link "
                          "configuration page.\n")
        .arg(EditionFamilies::Listed(), fpga.Family());
}

quint32 IPInsertAlt::CheckEdition()
{
    // m_fpga has to be set before the check runs.
    const QString refusal = FamilyRefusal(*m_fpga);
    if (!refusal.isEmpty())
        return ReportCheck(refusal, EditionFamilyError);
    // A failed version read is reported by the generation; it says nothing about the edition.
    QString version;
    // The tests run left to right, so the version is examined only after a successful read. Pro
    // passes with whatever family got this far, Standard only with an Arria 10.
    if (QuartusVersion(version, false) != 0 || IsQuartusPro(version) || m_fpga->IsArria10())
        return 0;
    return ReportCheck(QStringLiteral("Quartus Standard builds the VELDRIX IP for Arria 10 devices only, not for "
                                      "the %1 family of the project's device.\nPlease use Quartus Pro or an Arria 10 "
                                      "device.\n")
                           .arg(m_fpga->Family()),
                       EditionFamilyError);
}

quint32 IPInsertAlt::Insert(const QString &coreNetlist)
{
    Q_UNUSED(coreNetlist)
    return 0;
}

void IPInsertAlt::SetCancelled(bool cancelled)
{
    Q_UNUSED(cancelled)
}
