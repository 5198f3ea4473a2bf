#pragma once

// The generated core for the GHDL suites: the Quartus HDL-configuration step run on a project, and
// models of the vendor memory cores beside its sources.

#include "../HdlProjects.h"
#include "GhdlBench.h"
#include "capture/layout/CaptureUnitWidths.h"
#include "coregen/IPGenVhdlAlt.h"
#include "insertion/base/TclFile.h"
#include "support/StepRecorder.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

// Runs the Quartus HDL-configuration step for `project` into dir/run/src (returned).
inline QString Generate(CfgDB &project, const QTemporaryDir &dir, const QString &toolVersion, bool errorGenerator)
{
    if (errorGenerator)
        TestFiles::Write(dir.filePath("DbgCfg.ini"), "InsertVioErrGen = true\n");
    TclFile script;
    script.Open(dir.filePath("project.tcl"));
    IPGenVhdlAlt step(&script, dir.filePath("DbgCfg.ini"));
    StepRecorder recorder;
    IpInsertBase::ConnectToProgress(&step, &recorder, &recorder);
    step.SetConfiguration(&project);
    step.SetToolVersion(QStringLiteral("Zevod"), toolVersion);
    step.SetOutputFolder(dir.filePath("run"));
    if (step.ExtractVendorScripts() != 0 || step.ConfigureSources() != 0)
        return {};
    return dir.filePath("run/src");
}

// The read mode the pointer-FIFO IP template of the generated sources asks for: "true" for
// show-ahead, "false" for normal mode, empty when no template is there or it does not set the
// mode. A Standard run leaves its system (.qsys) in its family folder beside the Pro folders; a
// Pro run leaves only its family's script (.tcl).
inline QByteArray PointerFifoShowAhead(const QString &src)
{
    static const QRegularExpression mode(
        QStringLiteral("(?:\\{GUI_LegacyRREQ\\}\\s*\\{(\\d)\\}|name=\"GUI_LegacyRREQ\"\\s+value=\"(\\d)\")"));
    const QStringList folders = QDir(src).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const char *name : {"vdr_pointer_fifo_x.qsys", "vdr_pointer_fifo_x.tcl"}) {
        for (const QString &folder : folders) {
            const QString path = src + QLatin1Char('/') + folder + QLatin1Char('/') + QLatin1String(name);
            if (!QFile::exists(path))
                continue;
            const QRegularExpressionMatch m = mode.match(QString::fromUtf8(TestFiles::Read(path)));
            if (!m.hasMatch())
                return {};
            return m.captured(1) + m.captured(2) == QLatin1String("1") ? "false" : "true";
        }
    }
    return {};
}

// One model file per depth that a memory or pointer-FIFO wrapper names, as wide as the memory
// generation makes the cores, the pointer FIFO in the read mode its IP template asks for; false
// when the model template is missing or the IP template sets no read mode.
inline bool WriteMemoryModels(const QString &src, const CfgDB &project)
{
    static const QRegularExpression wrapper(QStringLiteral("^vdr_(?:mem_cu|pointer_fifo)_(\\d+)_wrapper\\.vhd$"));
    const QByteArray models = TestFiles::Read(GhdlBench::Source(QStringLiteral("tests/coregen/hdl/vdr_mem_models.vhd")));
    const QByteArray showAhead = PointerFifoShowAhead(src);
    if (models.isEmpty() || showAhead.isEmpty())
        return false;
    QStringList depths;
    for (const QString &f : QDir(src).entryList({"*.vhd"}, QDir::Files, QDir::Name)) {
        const QRegularExpressionMatch m = wrapper.match(f);
        if (m.hasMatch() && !depths.contains(m.captured(1)))
            depths << m.captured(1);
    }
    const CfgDBLinkSettings *link = const_cast<CfgDB &>(project).CoreInsertion()->LinkSettings();
    const int wordBits = link->Upstream()->GtDataWidthForLineRate(link->RefClock()->LineRate());
    if (wordBits != 32 && wordBits != 64)
        return false;
    for (const QString &depth : depths)
        TestFiles::Write(src + "/model_" + depth + ".vhd",
                         QByteArray(models)
                             .replace("<Depth>", depth.toLatin1())
                             .replace("<Width>", QByteArray::number(wordBits))
                             .replace("<PtrWidth>", QByteArray::number(NrOfBits(depth.toUInt()) + 12))
                             .replace("<ShowAhead>", showAhead));
    return true;
}

// The models of the ROM and transceiver cores and an empty ROM image beside the sources.
inline bool CopyCoreModels(const QString &src)
{
    for (const char *model : {"vdr_xcvr_models.vhd", "vdr_ipir.vhd"})
        if (!QFile::copy(GhdlBench::Source(QStringLiteral("tests/coregen/hdl/") + QLatin1String(model)),
                         src + QLatin1Char('/') + QLatin1String(model)))
            return false;
    return TestFiles::Write(src + "/vdr_ipir.mif", "DEPTH = 128;\nWIDTH = 8;\nCONTENT\nBEGIN\nEND\n");
}
