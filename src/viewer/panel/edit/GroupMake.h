#pragma once

#include <QObject>

#include <atomic>
#include <mutex>

class GroupMakeGuiWorker;
class ObjectReorder;
class WavesCfg;

// Makes a group of the selected rows, or splits the selected group. Built on the user-action
// worker for one operation; the name dialog runs on the GUI thread while this thread waits.
class GroupMake : public QObject
{
    Q_OBJECT

public:
    // treeMutex (the panel's refresh mutex) is held while the tree changes, not during the dialog.
    GroupMake(WavesCfg *cfg, ObjectReorder *reorder, std::recursive_mutex *treeMutex = nullptr);
    ~GroupMake() override;

    // 0 when rows were selected, -1 when none (nothing changes).
    int MakeGroup();
    // 0 when the first selected row is a group and was split, -1 otherwise (nothing changes).
    int SplitGroup();
    QString AskName();

signals:
    void RequestName(QString *name, std::atomic<bool> *done);

private:
    WavesCfg *m_cfg;
    ObjectReorder *m_reorder;
    std::recursive_mutex *m_treeMutex;
    GroupMakeGuiWorker *m_worker;
};
