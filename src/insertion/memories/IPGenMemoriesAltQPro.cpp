/*
 * Turns Tcl templates into one script per memory. The four generators differ in their tags, file
 * names and failure codes and share FillTemplate, which loads, replaces and saves. SetOutputFolder
 * must have run before them, as it sets the folder that is both read and written.
 */
#include "insertion/memories/IPGenMemoriesAltQPro.h"

#include "insertion/base/QuartusVersion.h"
#include "insertion/base/TemplateText.h"
#include "project/CfgDBLinkSettings.h"

void IPGenMemoriesAltQPro::SetOutputFolder(const QString &folder)
{
    IPGenMemories::SetOutputFolder(folder);
    // The family code comes from the project's FPGA, so SetConfiguration has to be called before
    // this method.
    m_templateFolder = QStringLiteral("%1/src/").arg(folder) + QuartusFamilyCode(*m_linkSettings->Fpga());
}

quint32 IPGenMemoriesAltQPro::FillTemplate(const QString &base, const QString &module,
                                          const QVector<QPair<QString, QVariant>> &tags, const Codes &codes)
{
    TemplateText text;
    if (text.Load(QStringLiteral("%1/%2_x.tcl").arg(m_templateFolder, base)) != 0)
        return codes.read;
    // Tags are replaced in list order, and the first one that fails ends the work before anything
    // is saved.
    QVector<QPair<QString, QVariant>> all;
    all << qMakePair(QStringLiteral("<DEVICE>"), QVariant(m_linkSettings->Fpga()->Part()));
    all << tags;
    all << qMakePair(QStringLiteral("<IP_FILE_PATH>"), QVariant(m_templateFolder));
    for (const auto &tag : all) {
        // The variant's type picks the replacement: an int goes in as a number, anything else as
        // its text. A new numeric tag must therefore be passed as int to take the first way.
        const int rc = tag.second.type() == QVariant::Int ? text.ReplaceUInt(tag.first, tag.second.toInt())
                                                          : text.Replace(tag.first, tag.second.toString());
        if (rc != 0)
            return codes.tag;
    }
    QString why;
    // The base names the template and the module names the result: a capture depth of 1024 reads
    // vdr_mem_cu_x.tcl and writes vdr_mem_cu_1024.tcl, so the template stays intact for the next
    // depth.
    if (text.Save(QStringLiteral("%1/%2.tcl").arg(m_templateFolder, module), &why) != 0)
        return LogWriteFailure(codes.write, why);
    return 0;
}

quint32 IPGenMemoriesAltQPro::GenerateIdRom()
{
    QString content;
    // The content file is written first because the script refers to it by path.
    if (const quint32 code = WriteIdRomContent(&content))
        return code;
    return FillTemplate(QStringLiteral("vdr_ipir"), QStringLiteral("vdr_ipir"),
                        {{QStringLiteral("<MIF_FILE_PATH>"), content}, {QStringLiteral("<NUM_WORDS>"), m_idRom.Depth()}},
                        {0x8003045d, 0x8003045e, 0x8003045f});
}

quint32 IPGenMemoriesAltQPro::GenerateCaptureMemory(int depth, QList<int> *done)
{
    const quint32 code = FillTemplate(QStringLiteral("vdr_mem_cu"), QStringLiteral("vdr_mem_cu_%1").arg(depth),
                                      {{QStringLiteral("<WORD_COUNT>"), depth}, {QStringLiteral("<OUT_WIDTH>"), CaptureMemoryWidth()}},
                                      {0x80030454, 0x80030455, 0x80030456});
    // A depth is recorded only after its script is saved, so the list never names a memory that
    // failed.
    if (code == 0)
        done->append(depth);
    return code;
}

quint32 IPGenMemoriesAltQPro::GeneratePointerFifo(int depth, QList<int> *done)
{
    const quint32 code =
        FillTemplate(QStringLiteral("vdr_pointer_fifo"), QStringLiteral("vdr_pointer_fifo_%1").arg(depth),
                     {{QStringLiteral("<FIFO_DEPTH>"), depth}, {QStringLiteral("<FIFO_WIDTH>"), PointerFifoWidth(depth)}},
                     {0x80030457, 0x80030458, 0x80030459});
    if (code == 0)
        done->append(depth);
    return code;
}

quint32 IPGenMemoriesAltQPro::GenerateRxMsgRam()
{
    return FillTemplate(QStringLiteral("vdr_rx_msg_ram"), QStringLiteral("vdr_rx_msg_ram"), {},
                        {0x80030464, 0x80030465, 0x80030466});
}
