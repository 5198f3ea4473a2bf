#pragma once

#include "viewer/panel/search/ValueSearch.h"

#include <QDialog>
#include <QTimer>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

class SdfIntf;
class UserAction;
class WavesCfg;

namespace Ui {
class FindValue;
}

// The find-value dialog: searches the first selected wave's values for a text from the current
// marker. The search runs on a thread of its own with its progress and a Cancel button; a hit moves
// the marker through the user-action queue. The running search is cancelled and awaited before
// the dialog closes or is deleted, and by StopSearch, which the panel calls before it closes or
// opens a database.
class FindValue : public QDialog
{
    Q_OBJECT

public:
    static constexpr int MessageMs = 2000;
    static constexpr int ProgressMs = 100;
    // The current marker's sample, -1 when there is none.
    using MarkerSampleFn = std::function<qint64()>;

    FindValue(WavesCfg *cfg, SdfIntf *sdf, MarkerSampleFn marker, QWidget *parent = nullptr);
    ~FindValue() override;

    // The mutex held by whoever changes the tree (the panel's refresh mutex).
    void SetTreeMutex(std::recursive_mutex *mutex) { m_treeMutex = mutex; }
    void StopSearch();
    bool IsSearching() const { return m_searchPending; }
    quint64 CurrentSample() const { return m_currentSample; }
    void done(int result) override;

signals:
    void ShowMessage(const QString &text);
    void UserActionEvent(UserAction *action);
    // A search ended (found, not found, cancelled or without database).
    void SearchEnded(int outcome);

public slots:
    void UpdateSignal();
    void on_findNext_pushButton_clicked();
    void on_findPrevious_pushButton_clicked();
    void on_cancel_pushButton_clicked();
    void on_close_pushButton_clicked();
    void ShowMessageSlot(const QString &text);
    void EraseMessage();

private slots:
    // Posted by the search thread when it ended (found, not found, cancelled).
    void SearchFinished();

private:
    void LoadSettings();
    void SaveSettings();
    void Search();
    // deliver: act on the outcome (marker move or message); else report a cancelled search.
    void FinishSearch(bool deliver);
    void ShowProgress();

    Ui::FindValue *m_form;
    WavesCfg *m_cfg;
    SdfIntf *m_sdf;
    MarkerSampleFn m_marker;
    std::recursive_mutex *m_treeMutex = nullptr;
    bool m_forward = true;
    quint64 m_currentSample = 0;
    quint64 m_endSample = 0;
    QString m_searchText;
    bool m_matchWholeWord = true;
    int m_radix = 2;
    std::atomic<bool> m_cancelRequested{false};
    std::atomic<quint64> m_position{0};
    quint64 m_hit = 0;
    bool m_searchPending = false;
    // The search thread: it stores its outcome and the number of its search, clears m_running and
    // posts SearchFinished; the GUI thread joins it before it reads m_hit and the outcome.
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::atomic<int> m_outcome{0};
    std::atomic<int> m_finished{0};
    int m_generation = 0;
    QTimer m_progressTimer;
};
