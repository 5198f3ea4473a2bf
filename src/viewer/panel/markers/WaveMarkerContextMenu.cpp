/*
 * Builds the marker menu from two flags, which must be set before Build; the entry's number
 * travels as action data for the receiver.
 */
#include "viewer/panel/markers/WaveMarkerContextMenu.h"

WaveMarkerContextMenu::WaveMarkerContextMenu(QWidget *parent) : QMenu(parent) {}

void WaveMarkerContextMenu::Build()
{
    // Without this a second Build would append the entries again.
    clear();
    AddEntry(QStringLiteral("Add New"), AddNew, true);
    AddEntry(m_locked ? QStringLiteral("Unlock") : QStringLiteral("Lock"), ToggleLock, true);
    addSeparator();
    AddEntry(QStringLiteral("Remove"), Remove, m_removable);
}

void WaveMarkerContextMenu::AddEntry(const QString &text, int data, bool enabled)
{
    auto *action = new QAction(text, this);
    action->setData(QVariant(data));
    action->setEnabled(enabled);
    addAction(action);
}
