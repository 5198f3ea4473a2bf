#pragma once

#include <QByteArray>
#include <QDomElement>
#include <QString>
#include <QStringList>

class QDomDocument;

// Reading and writing conventions shared by every record of the project file.
//
// Numbers are decimal text; an absent or non-numeric attribute converts to 0. Flags are written as
// "1" or "0" and read as "not 0". Readers never fail; what they cannot keep as read they report as
// a warning text through an optional list.
namespace CfgDBXml {

qint32 ToInt(const QString &text);
quint32 ToUInt(const QString &text);
qint64 ToInt64(const QString &text);
quint64 ToUInt64(const QString &text);

qint32 IntAttr(const QDomElement &e, const QString &name);
quint32 UIntAttr(const QDomElement &e, const QString &name);
qint64 Int64Attr(const QDomElement &e, const QString &name);
quint64 UInt64Attr(const QDomElement &e, const QString &name);
// Decimal value not 0.
bool FlagAttr(const QDomElement &e, const QString &name);

QString FlagText(bool flag);

// Appends a warning when a list is given.
void Warn(QStringList *warnings, const QString &text);

// Removes from every attribute value and text of the node and its descendants the characters an
// XML file cannot hold (controls other than tab, line feed and carriage return, U+FFFE, U+FFFF and
// halves of surrogate pairs standing alone). A lenient parse keeps them, but the writer drops
// them, so a model read with them would not read back as it was.
void DropUnwritableCharacters(QDomNode node);

// Serialises a document as UTF-8 with an XML declaration, one blank of indentation per level and
// the attributes of every element sorted by name, so that the same model always gives the same bytes.
QByteArray Serialize(const QDomDocument &doc);

} // namespace CfgDBXml
