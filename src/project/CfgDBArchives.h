/*
 * Declares a list that hands out plain pointers but keeps ownership, so a pointer from Archive is
 * good until that archive is removed or its list is cleared, assigned to or destroyed.
 */
#pragma once

#include <QList>
#include <QStringList>

class CfgDB;
class CfgDBArchive;
class QDomDocument;
class QDomElement;

// The project's archives, in list order; owns them.
class CfgDBArchives
{
public:
    CfgDBArchives() = default;
    // A memberwise copy would make two lists delete the same archives; assignment makes new ones
    // instead.
    CfgDBArchives(const CfgDBArchives &) = delete;
    CfgDBArchives &operator=(const CfgDBArchives &other);
    ~CfgDBArchives();

    // Exchanges the archives of two lists.
    void Swap(CfgDBArchives &other) { m_archives.swap(other.m_archives); }

    int NrOfArchives() const { return m_archives.size(); }
    // Gives null for an index outside the list.
    CfgDBArchive *Archive(int index) const;
    void AddArchive(const CfgDB *project, bool implemented);
    void RemoveArchive(int index);
    void Clear();

    bool operator==(const CfgDBArchives &other) const;
    bool operator!=(const CfgDBArchives &other) const { return !(*this == other); }

    void WriteXml(QDomDocument &doc, QDomElement &parent) const;
    int ReadXml(const QDomElement &element, QStringList *warnings = nullptr);

private:
    QList<CfgDBArchive *> m_archives; // owned
};
