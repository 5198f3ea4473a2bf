/*
 * Generates the debug core's memories in a fixed order, leaving the vendor files to the virtual
 * generators. SetConfiguration has to come first, because Run and CaptureMemoryWidth follow the
 * raw pointers it takes from the project; the folder from SetOutputFolder is where the ROM content
 * goes. Run stops at the first non-zero code and closes the row with an error.
 */
#include "insertion/memories/IPGenMemories.h"

#include "capture/layout/CaptureUnitWidths.h"
#include "insertion/base/InsertionStepIds.h"
#include "project/CfgDB.h"
#include "project/CfgDBCaptureUnit.h"

IPGenMemories::IPGenMemories() = default;

void IPGenMemories::SetConfiguration(CfgDB *project, IPCache *cache)
{
    CfgDBCoreInsertion *core = project->CoreInsertion();
    m_linkSettings = core->LinkSettings();
    m_downstream = m_linkSettings->Downstream();
    m_upstream = m_linkSettings->Upstream();
    m_refClock = m_linkSettings->RefClock();
    m_captureUnits = core->CaptureUnits();
    m_runInsertion = core->RunInsertion();
    m_idRom.SetConfiguration(project);
    m_cache = cache;
}

void IPGenMemories::SetOutputFolder(const QString &folder)
{
    m_sourceFolder = QStringLiteral("%1/src").arg(folder);
}

int IPGenMemories::CaptureMemoryWidth() const
{
    return m_upstream->GtDataWidthForLineRate(m_refClock->LineRate());
}

int IPGenMemories::PointerFifoWidth(int depth)
{
    return NrOfBits(quint32(depth)) + 12;
}

quint32 IPGenMemories::WriteIdRomContent(QString *path)
{
    *path = QStringLiteral("%1/%2.mif").arg(m_sourceFolder, QStringLiteral("vdr_ipir"));
    m_idRom.SetVendor(IPGenIdRom::Quartus);
    QString why;
    return LogWriteFailure(m_idRom.WriteFile(*path, &why), why);
}

quint32 IPGenMemories::Run()
{
    const bool transceiverLink = m_downstream->LinkType() == 1;
    // Three stages without the transceiver link give 33 and 66 before Done; the fourth stage, the
    // message RAM, makes it 25, 50 and 75.
    const qint64 increment = transceiverLink ? 25 : 33;
    const uint id = uint(MemoriesStepId.load());
    StartStep(id);
    emit ProgressUpdate(id, ProgressBusy);

    const auto fail = [this](quint32 code) {
        EndStep(EndError);
        return code;
    };

    quint32 code = 0;
    QList<int> memories;
    for (int i = 0; i < m_captureUnits->NrOfCaptureUnits() && code == 0; ++i) {
        const int depth = m_captureUnits->CaptureUnit(i)->FifoDepth();
        // Units with equal depths share one memory. The generator appends the depth itself once it
        // has succeeded, which is what this test relies on.
        if (!memories.contains(depth))
            code = GenerateCaptureMemory(depth, &memories);
    }
    if (code != 0)
        return fail(code);

    QList<int> fifos;
    // The pointer depth is a sixteenth of the capture depth, in integer division: 4096 gives 256.
    // There is no check for repeats here, so equal depths generate the same module name again.
    for (int i = 0; i < m_captureUnits->NrOfCaptureUnits() && code == 0; ++i)
        code = GeneratePointerFifo(m_captureUnits->CaptureUnit(i)->FifoDepth() / 16, &fifos);
    emit ProgressUpdate(id, ProgressValue, increment);
    if (code != 0)
        return fail(code);

    code = GenerateIdRom();
    emit ProgressUpdate(id, ProgressValue, 2 * increment);
    if (code != 0)
        return fail(code);

    if (transceiverLink) {
        code = GenerateRxMsgRam();
        emit ProgressUpdate(id, ProgressValue, 3 * increment);
        if (code != 0)
            return fail(code);
    }
    emit ProgressUpdate(id, ProgressDone);
    EndStep(EndDone);
    return 0;
}
