#pragma once

#include <QString>
#include <QStringList>

class CfgDB;
class CfgDBCaptureUnits;
class CfgDBLinkSettings;
class CfgDBRunInsertion;
class QIODevice;
class QTextStream;

// The base of the instantiation templates for the user: snippets that show how to add the core's
// pins to the design's top, declare its signals, instantiate it and wire its transceiver pins. It
// holds the project records the text is computed from, the file's name and extension, the pin
// style and the section lists; the derived writers build the text.
class IPMakeTemplate
{
public:
    static constexpr quint32 TemplateFileFailed = 0x80030425;

    IPMakeTemplate();
    virtual ~IPMakeTemplate();

    // Keeps the project's link settings, capture units and run settings (not owned); they are read
    // again on every write.
    void SetConfiguration(CfgDB *project);

    // Writes "<output>/<name>.<extension>": 0, or TemplateFileFailed when the file cannot be
    // created or written (an earlier file of that name then stays as it was).
    virtual quint32 WriteFile();
    // The file the last write could not write and the system's reason; empty after a good one.
    QString WriteFailure() const { return m_writeFailure; }
    // Builds the section lists and writes the whole text to the device; 0.
    virtual int BuildText(QIODevice &device) = 0;

    QString Name() const { return m_name; }
    QString Extension() const { return m_extension; }
    bool DifferentialPins() const { return m_differentialPins; }

    // The text followed by blanks up to `width` characters; a longer text stays whole.
    static QString PadRight(const QString &text, int width);

protected:
    void SetName(const QString &name) { m_name = name; }
    void SetExtension(const QString &extension) { m_extension = extension; }
    void SetDifferentialPins(bool differential) { m_differentialPins = differential; }
    // The indentation becomes `count` blanks (none for 0 or less).
    void SetIndent(int count);
    // Each line after the indentation when `indented`, then a line end.
    void WriteLines(const QStringList &lines, QTextStream &out, bool indented) const;

    // "p", and "n" with differential pins.
    QStringList Legs() const;
    // "<name>_gt_<kind>_<lane>_<leg>": a lane pin that the user adds to the design.
    QString LanePin(const QString &kind, int lane, const QString &leg) const;

    CfgDBLinkSettings *LinkSettings() const { return m_linkSettings; }
    CfgDBCaptureUnits *CaptureUnits() const { return m_captureUnits; }
    CfgDBRunInsertion *RunSettings() const { return m_runSettings; }

    QStringList m_packageSection;
    QStringList m_portSection;
    QStringList m_declarationSection;
    QStringList m_captureUnitSection;
    QStringList m_instanceSection;
    QStringList m_transceiverSection;

private:
    QString m_name;
    QString m_writeFailure;
    QString m_extension;
    bool m_differentialPins = true;
    CfgDBLinkSettings *m_linkSettings = nullptr;
    CfgDBCaptureUnits *m_captureUnits = nullptr;
    CfgDBRunInsertion *m_runSettings = nullptr;
    QString m_indent;
};
