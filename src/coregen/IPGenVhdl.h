#pragma once

#include "insertion/base/IpInsertBase.h"

#include <QByteArray>
#include <QString>

class CfgDB;
class CfgDBCaptureUnits;
class CfgDBCoreInsertion;
class CfgDBDesignDebugging;
class CfgDBSystem;
class CfgDBSystemDevice;
class ZipDirectory;

// The HDL-configuration step: the base of the vendor steps that turn the project's core-insertion
// settings into the debug core's VHDL. It binds the project records and folders, unpacks the
// vendor's template archive into the run's source folder and holds the helpers the writers share.
class IPGenVhdl : public IpInsertBase
{
    Q_OBJECT

public:
    // Unpacking failed: the archive could not be read, was empty, held an entry that leads out of
    // the source folder, or a folder or file could not be written.
    static constexpr quint32 ExtractFailed = 0x80030408;
    // The largest archive entry unpacked, the most entries and the largest archive, packed or
    // unpacked: a bigger one is refused rather than held in memory.
    static constexpr qint64 MaxEntryBytes = qint64(64) << 20;
    static constexpr int MaxEntries = 0xFFFF;
    static constexpr qint64 MaxArchiveBytes = qint64(256) << 20;
    // Writer errors: a template that cannot be read, an output that cannot be written.
    static constexpr quint32 TopOpenFailed = 0x80030418;
    static constexpr quint32 TopWriteFailed = 0x80030419;
    static constexpr quint32 PackageOpenFailed = 0x8003040a;
    static constexpr quint32 PackageWriteFailed = 0x8003040c;
    static constexpr quint32 FrontendOpenFailed = 0x8003040d;
    static constexpr quint32 FrontendWriteFailed = 0x8003040e;
    // The downstream receive transceiver is not one of the enabled upstream transceivers.
    static constexpr quint32 RxPositionInvalid = 0x80030417;
    // Column widths of the generated port lists.
    static constexpr int PortColumn = 21;
    static constexpr int ConnectionColumn = 15;
    static constexpr int AttributeColumn = 45;
    // The embedded template archives of the Quartus and the Vivado flow.
    static constexpr const char *QuartusArchive = ":/vhdl/vhdl/vhdl_zevod.zip";
    static constexpr const char *VivadoArchive = ":/vhdl/vhdl/vhdl_xilinx.zip";

    // The engineering switches come from DbgCfg.ini beside the program, or from the given file.
    IPGenVhdl();
    explicit IPGenVhdl(const QString &dbgCfgPath);

    void SetConfiguration(CfgDB *project);
    // The version text is kept whole; the template version is the text before its last "_" with
    // every "ir" removed (the form of the version folders of the archive).
    void SetToolVersion(const QString &edition, const QString &version);
    // The source folder becomes "<folder>/src".
    void SetOutputFolder(const QString &folder);

    virtual quint32 Run(bool cacheHit) = 0;
    // Unpacks the archive (or the local one that "ZipFileName" of DbgCfg.ini names) into the source
    // folder: 0, or ExtractFailed, logged with its message id.
    virtual quint32 ExtractTemplates(const QString &archive);
    // The digest of the core sources that ExtractTemplates would unpack from the archive (after
    // the same "ZipFileName" switch): SHA-256 in hexadecimal over every entry's name, kind and
    // contents in archive order, so that the packing time does not count. Empty when the archive
    // cannot be read.
    QString TemplateDigest(const QString &archive);
    // The digest of the core's sources as this configuration makes them: the archive unpacked
    // into a WorkFolder of its own and filled by MakeSources, SHA-256 in hexadecimal over every
    // file's path and contents in path order. It is taken from the very texts the core is built
    // from, so every value written into the core (a lane index, a divider, a port width) is in it.
    // Nothing is reported and the run's source folder is not touched; empty when the sources
    // cannot be made (the run then fails making them too) or no work folder can be made (the
    // program is ending).
    QString SourcesDigest(const QString &archive);
    // Makes the core's sources from the unpacked templates in the source folder, as Run does; 0
    // or the first failure (logged).
    virtual quint32 MakeSources() = 0;
    virtual quint32 FillTransceiverTemplates(QByteArray &wrapper);
    virtual quint32 WriteStartupClock();
    virtual QString WrapperAttributes(int indent) = 0;
    // The link constants of the configuration package; 0.
    virtual quint32 FillLinkPackage(QByteArray &package);

    // The file writers, in the order the vendor steps call them. Each reads its template from the
    // source folder, deletes it, fills the tags and writes the result there; an error is logged
    // with its message id and returned.
    // The wrapper the user instantiates, "<instance>_wrapper.vhd". An instance name that is not a
    // VHDL basic identifier is refused before anything is read or written (TopWriteFailed).
    quint32 WriteWrapper(const QString &templateName);
    quint32 WriteTop(const QString &templateName);
    quint32 WriteConfigurationPackage();
    // One "vdr_frontend_<unit>.vhd" per capture unit.
    quint32 WriteFrontends();
    // One wrapper per distinct capture-memory depth (FIFO depth) and pointer-FIFO depth (FIFO
    // depth / 16), named after the template with "_x_" replaced by "_<depth>_".
    quint32 WriteMemoryWrappers(const QString &templateName);
    quint32 WritePointerFifoWrappers(const QString &templateName);
    // The position of the downstream receive transceiver among the enabled upstream ones: 0, or
    // RxPositionInvalid (not logged) with index set to the receive transceiver itself.
    quint32 DownstreamLinkIndex(int &index);

    // letter { [underline] letter_or_digit } with ASCII letters.
    static bool IsVhdlBasicIdentifier(const QString &name);

    // The generated blocks that fill the templates.
    QString CaptureUnitPorts(int indent) const;
    QString CaptureUnitPortMap(int indent) const;
    QString TopConnections(int indent) const;
    QString I2cPorts(int indent) const;
    QString I2cWrapperPortMap(int indent) const;
    QString I2cTopPortMap(int indent) const;
    QString I2cAttributes(int indent) const;

    static void ReplacePlaceholder(QByteArray &text, const QByteArray &tag, const QByteArray &value);
    // The name padded with spaces to at least `width` characters, behind `indent` spaces.
    static QString PadPortName(QString name, int width, int indent);
    static void RemoveTrailingNewline(QString &text);

    QString ToolVersion() const { return m_toolVersion; }
    QString TemplateVersion() const { return m_templateVersion; }
    QString SourceFolder() const { return m_sourceFolder; }
    bool ErrorGenerator() const { return m_errorGenerator; }
    QString DbgCfgPath() const { return m_dbgCfgPath; }

protected:
    // Logs the code's text (followed by the reason, when given) with its message id as an error
    // line and returns the code.
    quint32 LogError(quint32 code, const QString &reason = QString());
    // Reads the source folder's template whole and deletes it: 0, or openError (logged).
    quint32 ReadTemplate(const QString &name, quint32 openError, QByteArray &text);
    // Writes the bytes to the source folder's file; nothing is left behind when it fails: 0, or
    // writeError (logged).
    quint32 WriteSource(const QString &name, const QByteArray &text, quint32 writeError);
    // The capture-unit count, 0 before a configuration is bound.
    int NrOfCaptureUnits() const;
    qint64 LineRate() const;
    // The line rate of the downstream link (line rate / division; a division of 0 counts as 1).
    qint64 DownstreamLineRate() const;
    // The per-depth wrapper writer of WriteMemoryWrappers and WritePointerFifoWrappers.
    quint32 WriteDepthWrappers(const QString &templateName, const QByteArray &tag, int divisor);

    QString m_toolVersion;
    QString m_templateVersion;
    const CfgDBSystemDevice *m_device = nullptr;
    const CfgDBSystem *m_system = nullptr;
    CfgDBCoreInsertion *m_coreInsertion = nullptr;
    CfgDBCaptureUnits *m_captureUnits = nullptr;
    CfgDBDesignDebugging *m_designDebugging = nullptr;
    QString m_sourceFolder;
    bool m_errorGenerator = false;

private:
    QString m_dbgCfgPath;

    // The archive path after the "ZipFileName" switch; announced on the step's row when asked.
    QString ArchivePath(const QString &archive, bool announce = true);
    // The archive's checked entries: false when it cannot be read or holds none.
    bool ReadArchive(const QString &archive, bool announce, ZipDirectory *directory);
};
