/*
 * Carries out one add-separator operation in three steps: the selection is captured under the tree
 * mutex, the name is asked with that mutex free, and the new object is pasted under the mutex
 * again. The prompt travels by signal to a worker object moved to the application's thread, while
 * the caller waits for its flag. An empty name ends the operation before the tree is touched.
 */
#include "viewer/panel/edit/SeparatorAdd.h"

#include "viewer/config/document/ObjectReorder.h"
#include "viewer/config/document/SeparatorCfg.h"
#include "viewer/config/document/WavesCfg.h"
#include "viewer/panel/edit/NameRequest.h"
#include "viewer/panel/edit/SeparatorAddWorker.h"

#include "viewer/views/drawing/GuiThreadMutexLocker.h"

#include <QCoreApplication>
#include <QPointer>

SeparatorAdd::SeparatorAdd(WavesCfg *cfg, ObjectReorder *reorder, std::recursive_mutex *treeMutex)
    : m_cfg(cfg), m_reorder(reorder), m_treeMutex(treeMutex), m_worker(new SeparatorAddWorker)
{
    NameRequest::RegisterTypes();
    m_worker->moveToThread(QCoreApplication::instance()->thread());
    connect(this, &SeparatorAdd::RequestName, m_worker, &SeparatorAddWorker::RequestName);
}

SeparatorAdd::~SeparatorAdd()
{
    // The worker belongs to the application's thread, so its deletion is left to that thread's
    // event loop.
    m_worker->deleteLater();
}

QString SeparatorAdd::AskName()
{
    return NameRequest::Wait([this](QString *name, std::atomic<bool> *done) { emit RequestName(name, done); });
}

int SeparatorAdd::Run()
{
    // A QPointer turns null when its object is destroyed, which is how a row deleted during the
    // prompt is noticed.
    QVector<QPointer<CfgObject>> selected;
    {
        std::unique_lock<std::recursive_mutex> lock;
        if (m_treeMutex != nullptr)
            lock = GuiThreadMutexLocker::Acquire(*m_treeMutex);
        for (CfgObject *object : m_cfg->GetSelectedObjects())
            selected.append(object);
    }
    if (selected.isEmpty())
        return -1;
    const QString name = AskName();
    if (name.isEmpty())
        return 0;

    std::unique_lock<std::recursive_mutex> lock;
    if (m_treeMutex != nullptr)
        lock = std::unique_lock<std::recursive_mutex>(*m_treeMutex);
    // The first selected row may have gone while the user typed: the separator then goes to the end.
    CfgObject *target = selected.first().data();
    auto *separator = new SeparatorCfg;
    separator->SetIdCounter(m_cfg->GetIdCounter());
    separator->SetObjectId(separator->GetNextObjectId());
    separator->SetObjectType(CfgObject::Separator);
    separator->SetIndentLevel(0);
    separator->SetName(name);
    m_reorder->SetObjects({separator}, true);
    m_reorder->PasteAt(target, false);
    m_cfg->UpdateTextWidths();
    return 0;
}
