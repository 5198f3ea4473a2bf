/*
 * Turns the selected rows into a named group, or replaces a group by its children. The tree is
 * read and changed under the panel's mutex, which is released while the user types a name. The
 * name request travels by signal to a worker object living on the GUI thread.
 */
#include "viewer/panel/edit/GroupMake.h"

#include "viewer/config/document/GroupCfg.h"
#include "viewer/config/document/ObjectReorder.h"
#include "viewer/config/document/WavesCfg.h"
#include "viewer/panel/edit/GroupMakeGuiWorker.h"
#include "viewer/panel/edit/NameRequest.h"

#include "viewer/views/drawing/GuiThreadMutexLocker.h"

#include <QCoreApplication>
#include <QPointer>

namespace {
std::unique_lock<std::recursive_mutex> LockTree(std::recursive_mutex *mutex)
{
    // Without a mutex the returned lock is empty and owns nothing, so the callers need no case of
    // their own.
    return mutex != nullptr ? GuiThreadMutexLocker::Acquire(*mutex) : std::unique_lock<std::recursive_mutex>();
}
} // namespace

GroupMake::GroupMake(WavesCfg *cfg, ObjectReorder *reorder, std::recursive_mutex *treeMutex)
    : m_cfg(cfg), m_reorder(reorder), m_treeMutex(treeMutex), m_worker(new GroupMakeGuiWorker)
{
    NameRequest::RegisterTypes();
    // Possible because the worker has no parent; Qt refuses to move a child object.
    m_worker->moveToThread(QCoreApplication::instance()->thread());
    connect(this, &GroupMake::RequestName, m_worker, &GroupMakeGuiWorker::RequestName);
}

GroupMake::~GroupMake()
{
    // The worker belongs to the GUI thread, so its deletion is left to that thread's event loop.
    m_worker->deleteLater();
}

QString GroupMake::AskName()
{
    return NameRequest::Wait([this](QString *name, std::atomic<bool> *done) { emit RequestName(name, done); });
}

int GroupMake::MakeGroup()
{
    {
        auto lock = LockTree(m_treeMutex);
        if (m_cfg->GetSelectedObjects().isEmpty())
            return -1;
    }
    // An empty name (also after Cancel) still makes the group.
    const QString name = AskName();
    auto lock = LockTree(m_treeMutex);
    // Read anew, since the selection may have changed while the mutex was free.
    const QVector<CfgObject *> selected = m_cfg->GetSelectedObjects();
    if (selected.isEmpty())
        return -1;
    m_reorder->MakeGroup(name, selected);
    m_reorder->DeleteObjects(selected, false, false);
    return 0;
}

int GroupMake::SplitGroup()
{
    auto lock = LockTree(m_treeMutex);
    const QVector<CfgObject *> selected = m_cfg->GetSelectedObjects();
    if (selected.isEmpty())
        return -1;
    // A shortcut reaches this with any selection: only a group is split.
    auto *group = qobject_cast<GroupCfg *>(selected.first());
    if (group == nullptr)
        return -1;
    // The group marks the place where its children are pasted, so it is deleted last.
    m_reorder->SetObjects(group->Children(), true);
    m_reorder->PasteAt(group, true);
    m_reorder->DeleteObjects({group}, false, false);
    return 0;
}
