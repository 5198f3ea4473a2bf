/*
 * Edits named parameters of an XML document held in memory: Load parses a file into it, SetValue
 * changes one element per call, and Save writes the result out.
 */
#include "insertion/base/XmlFile.h"

#include "foundation/files/WholeFile.h"
#include "foundation/files/XmlInputGuard.h"

#include <QFile>
#include <QTextStream>

int XmlFile::Load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    XmlInputGuard::Limits limits;
    limits.maxBytes = MaxFileBytes;
    // Parsed into a local document, so a failed load leaves the held one as it was.
    QDomDocument document;
    const bool parsed = XmlInputGuard::SetContent(&document, &file, limits);
    file.close();
    if (!parsed)
        return -2;
    m_document = document;
    return 0;
}

int XmlFile::Save(const QString &path, QString *why) const
{
    QByteArray bytes;
    {
        QTextStream stream(&bytes, QIODevice::WriteOnly);
        stream.setCodec("UTF-8");
        m_document.save(stream, 1);
    }
    QString reason;
    if (WholeFile::Save(path, bytes, &reason))
        return 0;
    if (why != nullptr)
        *why = QStringLiteral("Cannot write %1: %2.").arg(path, reason);
    return -1;
}

// The node's own tag is not compared. For the path a, b, c the parent must be b and its parent a;
// what lies above a is not looked at, and a path of one entry matches at once.
bool XmlFile::MatchesTagPath(const QDomNode &node, const QStringList &tagPath)
{
    QDomNode ancestor = node.parentNode();
    for (int i = tagPath.size() - 2; i >= 0; --i) {
        if (ancestor.isNull() || !ancestor.isElement()
            || ancestor.toElement().tagName() != tagPath.at(i))
            return false;
        ancestor = ancestor.parentNode();
    }
    return true;
}

bool XmlFile::SetValue(const QStringList &tagPath, const QString &name, const QString &value)
{
    if (tagPath.isEmpty())
        return false;
    const QDomNodeList candidates = m_document.elementsByTagName(tagPath.last());
    for (int i = 0; i < candidates.size(); ++i) {
        QDomElement element = candidates.at(i).toElement();
        if (!MatchesTagPath(element, tagPath) || !element.hasAttribute(QStringLiteral("name"))
            || element.attribute(QStringLiteral("name")) != name)
            continue;
        if (element.hasAttribute(QStringLiteral("value"))) {
            element.setAttribute(QStringLiteral("value"), value);
            return true;
        }
        // The new text takes the place of the first text child only, so other children keep their
        // order; an element without text gets it as its last child.
        const QDomText text = m_document.createTextNode(value);
        for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling()) {
            if (child.isText()) {
                element.replaceChild(text, child);
                return true;
            }
        }
        element.appendChild(text);
        return true;
    }
    return false;
}
