/*
 * Turns the version file into a tree by recursion, one node for each element. ParseFile loads the
 * document under size and depth limits, empties the tree and hands the top element to ParseNode,
 * which fills the node it is given and calls itself for the children. The first status other than
 * 0 ends the whole walk.
 */
#include "app/version/VersionFileParser.h"

#include "app/version/VersionFileDownload.h"
#include "app/version/VersionItem.h"
#include "app/version/VersionTree.h"
#include "foundation/files/XmlInputGuard.h"

#include <QDomDocument>
#include <QDomElement>
#include <QFile>

VersionFileParser::VersionFileParser(VersionTree *tree)
    : m_tree(tree),
      m_attributes({QStringLiteral("Name"), QStringLiteral("Version"), QStringLiteral("Release"),
                    QStringLiteral("Build")})
{
}

quint32 VersionFileParser::ParseFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return FileNotFound;
    // The file comes from a server: no larger than a download may be, no deeper than a version
    // file goes, before QDom builds anything of it.
    QDomDocument document;
    if (!XmlInputGuard::SetContent(&document, &file, {VersionFileDownload::MaxBodyBytes, MaxDepth}))
        return NotLoaded;
    // Cleared only after the document has loaded, so a file that cannot be read leaves the earlier
    // tree in place.
    m_tree->Clear();
    m_depth = 0;
    return ParseNode(document.firstChildElement(), m_tree->Root(), VersionItem());
}

// The item is passed by value: a child starts from its parent's attributes and overrides its own
// copy, so siblings do not affect each other.
quint32 VersionFileParser::ParseNode(const QDomNode &element, VersionTreeNode *node,
                                     VersionItem item)
{
    if (m_depth >= MaxDepth)
        return NotLoaded;
    const QDomElement self = element.toElement();
    item.SetItemType(self.tagName());
    for (const QString &name : m_attributes)
        if (self.hasAttribute(name))
            item.SetAttribute(name, self.attribute(name));
    node->SetItem(item);
    for (QDomElement child = self.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        auto *childNode = new VersionTreeNode;
        // Attached before it is filled, so the tree already owns the node if the recursion fails.
        node->AddChild(childNode);
        ++m_depth;
        const quint32 result = ParseNode(child, childNode, item);
        --m_depth;
        if (result != 0)
            return result;
    }
    return 0;
}
