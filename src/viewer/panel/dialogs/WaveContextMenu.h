#pragma once

#include <QKeySequence>
#include <QList>
#include <QMenu>

class KeyMapStore;
class ShortcutSet;
class UserAction;
class WavesCfg;

// The right-click menu of the signal rows: offers the edits of the selected objects, each entry
// enabled by what is selected and showing the keys of the current shortcut set. Choosing an entry
// only emits its user action.
class WaveContextMenu : public QMenu
{
    Q_OBJECT

public:
    WaveContextMenu(QWidget *parent, WavesCfg *cfg);
    ~WaveContextMenu() override;

    // The entry of an id, null when the menu has none (tests and the panel's checks).
    QAction *Entry(int id) const;

signals:
    void UserActionEvent(UserAction *action);

public slots:
    void TriggeredSlot(QAction *action);

private:
    void Build();
    void LoadShortcutSet();
    QList<QKeySequence> KeysOf(const char *shortcutId) const;
    QAction *AddEntry(QMenu *target, const QString &text, const QList<QKeySequence> &keys, int id, bool enabled);

    WavesCfg *m_cfg;
    KeyMapStore *m_store = nullptr;
    ShortcutSet *m_set = nullptr;
};
