/*
 * Holds what the kinds of recorded bus edit share: comparing two edits, finding the highest source
 * id and turning ids into text and back. Writing an edit starts with NewElement, which stamps the
 * type text that IsMine checks when the element is read again.
 */
#include "viewer/config/actions/SdfAction.h"

#include "viewer/config/file/CfgXmlNode.h"

#include <QStringList>

#include <typeinfo>

SdfAction::SdfAction(SdfIntf *sdfIntf) : m_sdfIntf(sdfIntf) {}

SdfAction::~SdfAction() = default;

// Without an override, a recorded action stands for no other.
bool SdfAction::Merge(SdfAction *, bool *)
{
    return false;
}

bool SdfAction::IsEqual(const SdfAction *other) const
{
    // The exact class counts, so a split and an expand with the same ids differ.
    return other != nullptr && typeid(*other) == typeid(*this) && other->SrcIds() == SrcIds()
           && other->DstIds() == DstIds();
}

int SdfAction::MaxSrcId() const
{
    int highest = -1;
    bool any = false;
    for (quint32 id : SrcIds()) {
        // Signed order makes 4294967295 count as -1, so {3, 4294967295, 7} gives 7. The flag lets
        // the first id in even when it lies below the starting -1.
        if (!any || qint32(id) > highest)
            highest = qint32(id);
        any = true;
    }
    return any ? highest : -1;
}

QVector<quint32> SdfAction::ParseIds(const QString &text)
{
    QVector<quint32> ids;
    // "3, 5,,x" gives 3, 5 and 0.
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        ids.append(part.trimmed().toUInt());
    return ids;
}

QString SdfAction::IdsText(const QVector<quint32> &ids)
{
    QStringList parts;
    for (quint32 id : ids)
        parts.append(QString::number(qint32(id)));
    return parts.join(QLatin1Char(','));
}

CfgXmlNode &SdfAction::NewElement(CfgXmlNode &list) const
{
    CfgXmlNode &element = list.AppendChild(QStringLiteral("SdfAction"));
    element.SetAttribute(QStringLiteral("Type"), TypeText());
    return element;
}

bool SdfAction::IsMine(const CfgXmlNode &element) const
{
    return element.Attribute(QStringLiteral("Type")) == TypeText();
}
