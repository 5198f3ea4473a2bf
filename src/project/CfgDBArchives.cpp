/*
 * Manages an owned list of archives: it adds snapshots of a project, copies the list deeply and
 * moves it to and from XML. Removal, clearing and destruction delete the archives, so pointers
 * handed out earlier end there.
 */
#include "project/CfgDBArchives.h"

#include "project/CfgDBArchive.h"
#include "project/CfgDBOwnedList.h"
#include "project/CfgDBXml.h"

#include <QDomDocument>
#include <QDomElement>

CfgDBArchives &CfgDBArchives::operator=(const CfgDBArchives &other)
{
    if (this == &other)
        return *this;
    // The old archives go first; the self-assignment test above keeps this from emptying the
    // source.
    Clear();
    for (const CfgDBArchive *a : other.m_archives) {
        auto *copy = new CfgDBArchive;
        *copy = *a;
        m_archives.append(copy);
    }
    return *this;
}

CfgDBArchives::~CfgDBArchives()
{
    Clear();
}

CfgDBArchive *CfgDBArchives::Archive(int index) const
{
    return index >= 0 && index < m_archives.size() ? m_archives.at(index) : nullptr;
}

void CfgDBArchives::AddArchive(const CfgDB *project, bool implemented)
{
    auto *archive = new CfgDBArchive;
    // The new archive's date and time come from its constructor, as the snapshot does not set
    // them.
    archive->TakeSnapshot(project);
    archive->SetImplemented(implemented);
    m_archives.append(archive);
}

void CfgDBArchives::RemoveArchive(int index)
{
    if (index >= 0 && index < m_archives.size())
        delete m_archives.takeAt(index);
}

void CfgDBArchives::Clear()
{
    while (!m_archives.isEmpty())
        delete m_archives.takeFirst();
}

bool CfgDBArchives::operator==(const CfgDBArchives &o) const
{
    return CfgDBOwnedList::Equal(m_archives, o.m_archives);
}

void CfgDBArchives::WriteXml(QDomDocument &doc, QDomElement &parent) const
{
    // An empty list leaves no element in the document.
    if (m_archives.isEmpty())
        return;
    QDomElement e = doc.createElement(QStringLiteral("Archives"));
    for (const CfgDBArchive *a : m_archives)
        a->WriteXml(doc, e);
    parent.appendChild(e);
}

int CfgDBArchives::ReadXml(const QDomElement &element, QStringList *warnings)
{
    int result = 0;
    for (QDomElement c = element.firstChildElement(QStringLiteral("Archive")); !c.isNull();
         c = c.nextSiblingElement(QStringLiteral("Archive"))) {
        auto *archive = new CfgDBArchive;
        result = archive->ReadXml(c, warnings);
        if (result != 0) {
            // A failed archive does not enter the list, and reading goes on with the next. The
            // warning takes the name from the element, because the archive's reader returns before
            // it reaches that attribute.
            delete archive;
            CfgDBXml::Warn(warnings, QStringLiteral("Archive \"%1\" could not be read and is left out.")
                                         .arg(c.attribute(QStringLiteral("Name"))));
            continue;
        }
        m_archives.append(archive);
    }
    return result;
}
