#pragma once

#include "insertion/base/IpInsertBase.h"

#include <QByteArray>
#include <QString>

class CfgDB;
class CfgDBCaptureUnits;
class CfgDBCoreInsertion;
class CfgDBDesignDebugging;
class CfgDBSystemDevice;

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
    virtual quint32 FillTransceiverTemplates(QByteArray &wrapper);
    virtual quint32 WriteStartupClock();
    virtual QString WrapperAttributes(int indent) = 0;

    static void ReplacePlaceholder(QByteArray &text, const QByteArray &tag, const QByteArray &value);
    // The name padded with spaces to at least `width` characters, behind `indent` spaces.
    static QString PadPortName(QString name, int width, int indent);
    static void RemoveTrailingNewline(QString &text);

    QString ToolVersion() const { return m_toolVersion; }
    QString TemplateVersion() const { return m_templateVersion; }
    QString SourceFolder() const { return m_sourceFolder; }
    bool ErrorGenerator() const { return m_errorGenerator; }

protected:
    // Logs the code's text with its message id as an error line and returns the code.
    quint32 LogError(quint32 code);

    QString m_toolVersion;
    QString m_templateVersion;
    const CfgDBSystemDevice *m_device = nullptr;
    CfgDBCoreInsertion *m_coreInsertion = nullptr;
    CfgDBCaptureUnits *m_captureUnits = nullptr;
    CfgDBDesignDebugging *m_designDebugging = nullptr;
    QString m_sourceFolder;
    bool m_errorGenerator = false;

private:
    QString m_dbgCfgPath;

    // The archive path after the "ZipFileName" switch.
    QString ArchivePath(const QString &archive);
};
