#pragma once

#include <QMenu>

// The pointer row's menu: add a marker, lock or unlock the current one, remove it.
class WaveMarkerContextMenu : public QMenu
{
    Q_OBJECT
public:
    enum Entry : int { AddNew = 1, ToggleLock = 2, Remove = 3 };

    explicit WaveMarkerContextMenu(QWidget *parent = nullptr);
    void SetLocked(bool locked) { m_locked = locked; }
    void SetRemovable(bool removable) { m_removable = removable; }
    void Build();

private:
    void AddEntry(const QString &text, int data, bool enabled);

    bool m_locked = false;
    bool m_removable = false;
};
