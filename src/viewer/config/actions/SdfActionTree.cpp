/*
 * Keeps the recorded bus edits of a wave configuration as a tree with this object as its root.
 * ReadXml makes an action from each element of a known type, and BuildTree hangs it below the node
 * that makes its sources, or below the root when the database alone has them; what fits nowhere
 * goes to m_unplaced. ApplyActions runs the pending actions level by level, so that sources are
 * made before they are used, and WriteXml saves what is in the tree. MergeAction tells whether a
 * new edit's result is known already.
 */
#include "viewer/config/actions/SdfActionTree.h"

#include "sigdb/actions/ProducerFirstOrder.h"
#include "sigdb/actions/SdfActionsEngine.h"
#include "viewer/config/file/CfgXmlNode.h"
#include "viewer/config/actions/SdfAction.h"
#include "viewer/config/actions/SdfActionCreateBus.h"
#include "viewer/config/actions/SdfActionExpandBus.h"
#include "viewer/config/actions/SdfActionSplitBus.h"
#include "viewer/config/actions/SdfActionSwapBus.h"
#include "viewer/config/SdfIntf.h"


SdfActionTree::SdfActionTree(SdfIntf *sdfIntf) : m_sdfIntf(sdfIntf) {}

SdfActionTree::~SdfActionTree()
{
    // Placed actions are freed by their nodes; these have no node, so the tree frees them itself.
    qDeleteAll(m_unplaced);
}

bool SdfActionTree::MergeAction(SdfAction *action, bool *sameSource)
{
    if (SdfActionNode::MergeAction(action, sameSource))
        return true;
    // No recorded action matches, but the database may hold the result all the same. From here on
    // sameSource is not written, so the caller must give it a starting value.
    if (auto *bits = dynamic_cast<SdfActionBits *>(action))
        return !bits->GetDstIds().isEmpty() && SignalsExist(bits->GetDstIds());
    if (auto *create = dynamic_cast<SdfActionCreateBus *>(action)) {
        quint32 id = 0;
        // The existing bus takes the place of a new one, and its id goes back through the caller's
        // action.
        if (FindBusOfMembers(create->GetSrcIds(), id)) {
            create->SetDstId(id);
            return true;
        }
    }
    return false;
}

bool SdfActionTree::SignalsExist(const QVector<quint32> &ids) const
{
    // With nothing to look for, the answer needs no lock.
    if (ids.isEmpty())
        return true;
    m_sdfIntf->Lock(false);
    const bool exist = m_sdfIntf->AllSignalsExist(ids);
    m_sdfIntf->Unlock();
    return exist;
}

bool SdfActionTree::FindBusOfMembers(const QVector<quint32> &ids, quint32 &id) const
{
    m_sdfIntf->Lock(false);
    const bool found = m_sdfIntf->FindBusOfMembers(ids, id);
    m_sdfIntf->Unlock();
    return found;
}

bool SdfActionTree::SignalsInDatabase(const QVector<quint32> &ids) const
{
    return m_sdfIntf->AllSignalsExist(ids);
}

bool SdfActionTree::SignalsInTree(const QVector<quint32> &ids) const
{
    // One id that no node makes is enough to fail; an empty list passes.
    for (quint32 id : ids) {
        if (FindNodeByDst(id) == nullptr)
            return false;
    }
    return true;
}

bool SdfActionTree::SignalsInDatabaseOrTree(const QVector<quint32> &ids) const
{
    for (quint32 id : ids) {
        // Each id may come from either place: with 5 in the database and 12 made by a recorded
        // action, {5, 12} passes here although it fails both checks above.
        if (!m_sdfIntf->AllSignalsExist({id}) && FindNodeByDst(id) == nullptr)
            return false;
    }
    return true;
}

void SdfActionTree::ReadXml(const CfgXmlNode &list)
{
    QList<SdfAction *> actions;
    for (const CfgXmlNode &element : list.Children()) {
        if (element.Tag() != QLatin1String("SdfAction"))
            continue;
        const QString type = element.Attribute(QStringLiteral("Type"));
        SdfAction *action = nullptr;
        if (type == QLatin1String("SwapBus"))
            action = new SdfActionSwapBus(m_sdfIntf);
        else if (type == QLatin1String("ExpandBus"))
            action = new SdfActionExpandBus(m_sdfIntf);
        else if (type == QLatin1String("SplitBus"))
            action = new SdfActionSplitBus(m_sdfIntf);
        else if (type == QLatin1String("CreateBus"))
            action = new SdfActionCreateBus(m_sdfIntf);
        // An element of unknown type makes no action, so it is not in the list that WriteXml saves
        // later.
        if (action == nullptr)
            continue;
        action->ReadXml(element);
        actions.append(action);
    }
    // From here on each action is owned by a tree node or by m_unplaced.
    BuildTree(actions);
}

QString SdfActionTree::RecordFault(const SdfAction *action)
{
    const QVector<quint32> sources = action->SrcIds();
    // Reading turns an id that is no number into 0, so a garbled record is caught here as well.
    if (sources.contains(0) || action->DstIds().contains(0))
        return QStringLiteral("it names signal 0, which no signal is");
    // A bus of exactly the maximum width still passes.
    if (sources.size() > SdfActionsEngine::MaxCreatedBusWidth)
        return QStringLiteral("its bus would have %1 bits, more than %2")
            .arg(sources.size())
            .arg(SdfActionsEngine::MaxCreatedBusWidth);
    return QString();
}

void SdfActionTree::BuildTree(QList<SdfAction *> actions)
{
    // Records no edit can have made stay out of the tree (and out of the next file).
    for (int i = 0; i < actions.size();) {
        const QString fault = RecordFault(actions[i]);
        if (fault.isEmpty()) {
            // The index moves on only past a record that stays, because takeAt below brings the
            // next record to the same index.
            ++i;
            continue;
        }
        // The message has to come before takeAt, while actions[i] is still the faulty record. A
        // long source list is cut to 40 characters.
        emit Log(QStringLiteral("A recorded bus edit of the wave configuration (%1 of signal %2) "
                                "is dropped: %3.")
                     .arg(actions[i]->TypeText(), SdfAction::IdsText(actions[i]->SrcIds()).left(40), fault),
                 VelLog::Warning, false);
        // Dropped records are kept here only to be freed with the tree.
        m_unplaced.append(actions.takeAt(i));
    }
    // Producers first, in a stable order; actions on a cycle are not placed.
    const QVector<int> order = ProducerFirstOrder<quint32>(
        actions.size(), [&](int i) { return actions[i]->SrcIds(); },
        [&](int i) { return actions[i]->DstIds(); });
    // Marks the actions the order contains; the ones still false after the loop lie on a cycle.
    QVector<bool> placed(actions.size(), false);
    for (int index : order) {
        SdfAction *action = actions[index];
        placed[index] = true;
        const QVector<quint32> sources = action->SrcIds();
        // Stays null, and leaves the action unplaced, when it has no sources or when one of them
        // is neither in the database nor made by a node.
        SdfActionNode *parent = nullptr;
        if (!sources.isEmpty()) {
            const bool inDatabase = SignalsInDatabase(sources);
            if (inDatabase || SignalsInDatabaseOrTree(sources)) {
                // Sources that the database has and that not all come from recorded edits need no
                // producer, so the action goes below the root. Otherwise it goes below the maker
                // of its highest source id: with 5 in the database and 12 made by a node, {5, 12}
                // hangs below the node of 12.
                if (inDatabase && !SignalsInTree(sources))
                    parent = this;
                else
                    parent = FindNodeByDst(quint32(action->MaxSrcId()));
            }
        }
        if (parent == nullptr) {
            m_unplaced.append(action);
            continue;
        }
        // Adding in producer order matters, because FindNodeByDst can only return nodes that are
        // already in the tree.
        SdfActionNode *node = parent->AddChild(action);
        // A new node starts as pending; results that are in the database already take it off the
        // work of ApplyActions.
        if (SignalsInDatabase(action->DstIds()))
            node->SetPending(0);
    }
    // An action on a cycle waits for its own result, so no place in the tree would suit it.
    for (int i = 0; i < actions.size(); ++i) {
        if (!placed[i])
            m_unplaced.append(actions[i]);
    }
}

int SdfActionTree::ApplyActions(qint8 *progress, bool *changed)
{
    // A node's level is one more than its parent's, so finishing a level first means that parents
    // have had their turn before their children.
    for (int level = 0;; ++level) {
        QList<SdfActionNode *> nodes;
        NodesAtLevel(level, nodes);
        // An empty level has nothing below it, so this is the end of the tree. The return value is
        // 0 even if single actions failed; those are reported through Log.
        if (nodes.isEmpty())
            return 0;
        bool applied = false;
        for (SdfActionNode *node : qAsConst(nodes)) {
            if (!node->IsPending())
                continue;
            SdfAction *action = node->GetAction();
            emit ShowProgressBusDialog(QStringLiteral("%1...").arg(action->ProgressText()), true);
            // The job's own changed flag is not asked for, because this method reports through
            // applied that an action was run.
            const int result = action->Apply(progress, nullptr);
            // The database is reopened after each job, a failed one included, before the next job
            // starts.
            m_sdfIntf->Reopen();
            applied = true;
            // A failure does not stop the loop: the remaining actions still get their turn.
            if (result != 0) {
                QStringList ids;
                for (quint32 id : action->DstIds())
                    ids << QString::number(id);
                emit Log(QStringLiteral("A recorded bus edit could not be applied again (%1 of "
                                        "signal %2 into %3, result %4); its waves stay in the "
                                        "configuration.")
                             .arg(action->TypeText())
                             .arg(SdfAction::IdsText(action->SrcIds()))
                             .arg(ids.join(QLatin1Char(',')))
                             .arg(result),
                         VelLog::Warning, false);
            }
        }
        emit ShowProgressBusDialog(QString(), false);
        // changed is set to true but not reset, so the caller has to start it at false.
        if (applied && changed != nullptr)
            *changed = true;
    }
}

void SdfActionTree::WriteXml(CfgXmlNode &parent) const
{
    QList<SdfAction *> actions;
    // Only placed actions are collected, so those in m_unplaced are not saved. The order in the
    // file is free, as BuildTree sorts the actions again when they are read.
    CollectDescendantActions(actions);
    // Without actions the parent gets no empty list element.
    if (actions.isEmpty())
        return;
    CfgXmlNode &list = parent.AppendChild(QStringLiteral("SdfActionList"));
    for (const SdfAction *action : qAsConst(actions))
        action->WriteXml(list);
}
