/*
 * Fills Platform Designer templates by setting named parameters in their XML and saves the results
 * under the names the HDL uses. Each generator loads a fresh copy of its template, sets two
 * parameters through SetParameter and writes through Save, returning its own code for the step
 * that failed. SetOutputFolder has to run first, since it provides both the template folder and
 * the source folder.
 */
#include "insertion/memories/IPGenMemoriesAltQStd.h"

#include "insertion/base/XmlFile.h"

namespace {

// One set per memory, so that the returned status tells both which memory failed and at which
// step.
struct Codes
{
    quint32 read, parameter, write;
};
constexpr Codes IdRomCodes{0x8003042c, 0x8003042d, 0x8003042e};
constexpr Codes CaptureMemoryCodes{0x8003042f, 0x80030430, 0x80030431};
constexpr Codes PointerFifoCodes{0x80030432, 0x80030433, 0x80030434};

} // namespace

void IPGenMemoriesAltQStd::SetOutputFolder(const QString &folder)
{
    IPGenMemories::SetOutputFolder(folder);
    // The template folder is fixed, so unlike the Pro variant this needs no link settings.
    m_templateFolder = QStringLiteral("%1/src/aa10").arg(folder);
}

quint32 IPGenMemoriesAltQStd::Save(const XmlFile &file, const QString &path, quint32 failure)
{
    QString why;
    // Any non-zero result of the file's own Save is replaced by the caller's code; the reason
    // survives only in the log.
    return file.Save(path, &why) == 0 ? 0 : LogWriteFailure(failure, why);
}

bool IPGenMemoriesAltQStd::SetParameter(XmlFile &file, const QString &name, const QString &value)
{
    // The three names are the element path in the .qsys file. A false result makes the generators
    // give up before saving.
    return file.SetValue({QStringLiteral("system"), QStringLiteral("module"), QStringLiteral("parameter")}, name, value);
}

quint32 IPGenMemoriesAltQStd::GenerateIdRom()
{
    QString content;
    if (const quint32 code = WriteIdRomContent(&content))
        return code;
    XmlFile file;
    if (file.Load(QStringLiteral("%1/%2_x.qsys").arg(m_templateFolder, QStringLiteral("vdr_ipir"))) != 0)
        return IdRomCodes.read;
    const bool named = SetParameter(file, QStringLiteral("GUI_MIFfilename"), content);
    const bool sized = SetParameter(file, QStringLiteral("GUI_NUMWORDS_A"), QString::number(m_idRom.Depth()));
    if (!named || !sized)
        return IdRomCodes.parameter;
    // The result goes into the source folder, not beside the template, and drops the "_x" from the
    // name.
    return Save(file, QStringLiteral("%1/%2.qsys").arg(m_sourceFolder, QStringLiteral("vdr_ipir")), IdRomCodes.write);
}

quint32 IPGenMemoriesAltQStd::GenerateCaptureMemory(int depth, QList<int> *done)
{
    XmlFile file;
    if (file.Load(m_templateFolder + QStringLiteral("/vdr_mem_cu_x.qsys")) != 0)
        return CaptureMemoryCodes.read;
    const bool words = SetParameter(file, QStringLiteral("GUI_MEMSIZE_WORDS"), QString::number(depth));
    const bool width = SetParameter(file, QStringLiteral("GUI_QB_WIDTH"), QString::number(CaptureMemoryWidth()));
    if (!words || !width)
        return CaptureMemoryCodes.parameter;
    if (const quint32 code = Save(file, QStringLiteral("%1/vdr_mem_cu_%2.qsys").arg(m_sourceFolder).arg(depth),
                                  CaptureMemoryCodes.write))
        return code;
    // Reached only after a successful save; Run uses this list to skip a capture depth it already
    // has, so a second unit with depth 1024 writes nothing.
    done->append(depth);
    return 0;
}

quint32 IPGenMemoriesAltQStd::GeneratePointerFifo(int depth, QList<int> *done)
{
    XmlFile file;
    if (file.Load(m_templateFolder + QStringLiteral("/vdr_pointer_fifo_x.qsys")) != 0)
        return PointerFifoCodes.read;
    // The width follows from the pointer depth, not from the link: it is NrOfBits(depth) plus 12.
    if (!SetParameter(file, QStringLiteral("GUI_Depth"), QString::number(depth)) ||
        !SetParameter(file, QStringLiteral("GUI_Width"), QString::number(PointerFifoWidth(depth))))
        return PointerFifoCodes.parameter;
    if (const quint32 code = Save(file, QStringLiteral("%1/vdr_pointer_fifo_%2.qsys").arg(m_sourceFolder).arg(depth),
                                  PointerFifoCodes.write))
        return code;
    done->append(depth);
    return 0;
}
