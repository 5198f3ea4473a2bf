#pragma once

#include <QDomDocument>
#include <QString>
#include <QStringList>

// A Platform Designer system file (.qsys) of Quartus Standard in which named parameters are set
// in place. A tag path lists element names outermost first; its last entry is the tag of the
// element to change, which is picked by its "name" attribute.
class XmlFile
{
public:
    // Far above any system file.
    static constexpr qint64 MaxFileBytes = qint64(64) << 20;

    // Reads and parses the file (namespace processing off). 0, -1 when it cannot be opened, -2
    // when it is not well-formed XML (or larger than MaxFileBytes). Must not be saved after a
    // failed load.
    int Load(const QString &path);
    // Writes the document with one blank of indent per level as the whole file. 0, or -1 when it
    // cannot be written (an earlier file then stays as it was; why, when given, names the file and
    // the system's reason).
    int Save(const QString &path, QString *why = nullptr) const;

    // Sets the value of the first element, in document order, whose tag is the last entry of the
    // path, whose ancestors match the path (MatchesTagPath) and whose "name" attribute equals the
    // name: its "value" attribute when it has one, else its text. False when no element
    // qualifies; the document is then unchanged.
    bool SetValue(const QStringList &tagPath, const QString &name, const QString &value);
    // The element's parent is an element tagged with the path's second-to-last entry, its
    // grandparent with the one before, and so on up to the first entry.
    static bool MatchesTagPath(const QDomNode &node, const QStringList &tagPath);

    const QDomDocument &Document() const { return m_document; }

private:
    QDomDocument m_document;
};
