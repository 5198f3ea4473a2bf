#pragma once

#include <QDomNode>
#include <QString>
#include <QStringList>

class VersionItem;
class VersionTree;
class VersionTreeNode;

// Reads the version file into a VersionTree: every element becomes a node whose item carries the
// element's tag and the attributes Name, Version, Release and Build it has or inherits from its
// nearest ancestor that has them.
class VersionFileParser
{
public:
    static constexpr quint32 FileNotFound = 0x80010801;
    static constexpr quint32 NotLoaded = 0x80010803;
    // Deeper nesting is not a version file (and would only cost stack).
    static constexpr int MaxDepth = 64;

    explicit VersionFileParser(VersionTree *tree);

    quint32 ParseFile(const QString &fileName);
    quint32 ParseNode(const QDomNode &element, VersionTreeNode *node, VersionItem item);

private:
    VersionTree *m_tree;
    QStringList m_attributes;
    int m_depth = 0;
};
