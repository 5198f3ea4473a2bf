#pragma once

#include <QObject>

#include <atomic>
#include <mutex>

class ObjectReorder;
class SeparatorAddWorker;
class WavesCfg;

// Adds a named separator after the first selected row. Built on the user-action worker for one
// operation; the name dialog runs on the GUI thread while this thread waits.
class SeparatorAdd : public QObject
{
    Q_OBJECT

public:
    // treeMutex (the panel's refresh mutex) is held while the tree changes, not while the user
    // types the name; null when nothing else reads the tree.
    SeparatorAdd(WavesCfg *cfg, ObjectReorder *reorder, std::recursive_mutex *treeMutex = nullptr);
    ~SeparatorAdd() override;

    // 0 when rows were selected (a separator is added when the name is not empty), -1 when none.
    int Run();
    QString AskName();

signals:
    void RequestName(QString *name, std::atomic<bool> *done);

private:
    WavesCfg *m_cfg;
    ObjectReorder *m_reorder;
    std::recursive_mutex *m_treeMutex;
    SeparatorAddWorker *m_worker;
};
