/*
 * Turns the SdfAction elements of an XML file into action objects and arranges them in a
 * dependency tree. ReadFile loads and parses the file and passes each SdfActionList directly under
 * the root to ReadActionList, which builds the actions, keeps them in m_actions and refills
 * m_tree. GetActions then reads one level of that tree, so ReadFile has to run first. The pointers
 * it hands out stay valid only as long as this object lives.
 */
#include "sigdb/actions/TolvexCfg.h"

#include "sigdb/actions/ActionTree.h"
#include "sigdb/actions/TolvexCfgAction.h"
#include "foundation/files/XmlInputGuard.h"

#include <QDebug>
#include <QDomDocument>
#include <QFile>

TolvexCfg::TolvexCfg(const QList<qint32> &signalIds, const QString &fileName)
    : m_fileName(fileName), m_signalIds(signalIds), m_tree(new ActionTree)
{
}

TolvexCfg::~TolvexCfg()
{
    // The tree was filled with pointers to these actions, so it goes before them.
    delete m_tree;
    qDeleteAll(m_actions);
}

bool TolvexCfg::Exists() const
{
    return QFile::exists(m_fileName);
}

qint32 TolvexCfg::ReadFile()
{
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    // Asking for one byte more than the limit makes an oversized file show: it yields MaxFileBytes
    // + 1 bytes, over the limit given to the gate below, and the rest is never loaded.
    const QByteArray content = file.read(MaxFileBytes + 1);
    file.close();
    // QFile::read also returns an empty array on an error, so this covers a failed read as well.
    if (content.isEmpty())
        return -1;
    // The file lies beside the capture and may come from anywhere: its size and nesting are bounded
    // before QDom, whose parser recurses once per level.
    QDomDocument document;
    if (!XmlInputGuard::SetContent(&document, content, {MaxFileBytes}))
        return -1;
    const QDomElement root = document.documentElement();
    for (QDomElement element = root.firstChildElement(); !element.isNull();
         element = element.nextSiblingElement()) {
        qDebug() << "TolvexCfg::ReadFile, element.tagName() =" << element.tagName();
        if (element.tagName() == QLatin1String("SdfActionList"))
            ReadActionList(element);
    }
    return 0;
}

void TolvexCfg::ReadActionList(const QDomElement &element)
{
    QList<TolvexCfgAction *> actions;
    for (QDomElement child = element.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        qDebug() << "TolvexCfg::ReadActionList, child.tagName() =" << child.tagName();
        if (child.tagName() != QLatin1String("SdfAction"))
            continue;
        auto *action = new TolvexCfgAction;
        const QString type = child.attribute(QStringLiteral("Type"));
        QString sources;
        QString destinations;
        if (type == QLatin1String("CreateBus")) {
            action->SetType(TolvexCfgAction::CreateBus);
            sources = child.attribute(QStringLiteral("SrcIds"));
            destinations = child.attribute(QStringLiteral("DstId"));
        } else if (type == QLatin1String("ExpandBus") || type == QLatin1String("SplitBus")) {
            action->SetType(type == QLatin1String("ExpandBus") ? TolvexCfgAction::ExpandBus
                                                                 : TolvexCfgAction::SplitBus);
            sources = child.attribute(QStringLiteral("SrcId"));
            destinations = child.attribute(QStringLiteral("DstIds"));
        } else if (type == QLatin1String("SwapBus")) {
            action->SetType(TolvexCfgAction::SwapBus);
            sources = child.attribute(QStringLiteral("SrcId"));
            destinations = child.attribute(QStringLiteral("DstId"));
        }
        // An unknown Type leaves both strings empty: the action keeps type -1 and empty id lists
        // but is still stored and inserted. TolvexCfgAction::IsValid turns such an action down.
        action->SetSrcIds(ParseIdList(sources));
        action->SetDstIds(ParseIdList(destinations));
        actions.append(action);
    }
    // A later list replaces the tree of an earlier one; its actions stay owned here.
    m_actions += actions;
    m_tree->Clear();
    m_tree->Insert(m_signalIds, actions);
}

void TolvexCfg::GetActions(qint32 level, QList<TolvexCfgAction *> &out) const
{
    m_tree->CollectLevel(level, out);
}

QList<qint32> TolvexCfg::ParseIdList(const QString &text)
{
    QList<qint32> ids;
    const QStringList parts = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    // For example "4, 5,,x" gives 4, 5 and 0: the empty part is dropped, while "x" fails to
    // convert and toUInt returns 0.
    for (const QString &part : parts)
        ids.append(qint32(part.trimmed().toUInt()));
    return ids;
}
