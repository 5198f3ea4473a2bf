/*
 * Opens the key editor for the current row on a double click or key press and stores the result in
 * the shown set's entry. A built-in set only gets a message. After an applied edit ListChanged is
 * emitted so that the owner can rebuild the rows.
 */
#include "viewer/shell/settings/ShortcutsList.h"

#include "foundation/messages/VelMsgBox.h"
#include "viewer/shell/shortcuts/ShortcutEntry.h"
#include "viewer/shell/shortcuts/ShortcutSet.h"
#include "viewer/shell/settings/ShortcutEditDialog.h"

#include <QKeyEvent>
#include <QMouseEvent>

ShortcutsList::ShortcutsList(QWidget *parent) : QTreeWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void ShortcutsList::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    EditCurrent();
}

void ShortcutsList::keyPressEvent(QKeyEvent *event)
{
    event->accept();
    EditCurrent();
}

void ShortcutsList::ShowDefaultSetMessage()
{
    VelMsgBox::information(
        nullptr, QStringLiteral("Default Shortcut Set"),
        QStringLiteral("The current shortcut set is the default one and can not be changed.\n"
                       "To create a new set, click on the 'Clone' button."));
}

void ShortcutsList::EditCurrent()
{
    if (shortcutSet != nullptr && shortcutSet->IsBuiltIn()) {
        ShowDefaultSetMessage();
        return;
    }
    const QTreeWidgetItem *item = currentItem();
    if (shortcutSet == nullptr || item == nullptr)
        return;
    const QList<ShortcutEntry *> entries = shortcutSet->Entries();
    // The row number will not do: a filtered list may show entry 7 in row 0, so the item carries
    // its position in the full entry list.
    const int index = item->data(0, EntryIndexRole).toInt();
    if (index < 0 || index >= entries.size())
        return;
    ShortcutEntry *entry = entries[index];

    ShortcutEditDialog dialog(nullptr);
    dialog.SetKeys(entry->Keys());
    dialog.exec();
    if (!dialog.Applied())
        return;
    entry->ClearKeys();
    entry->SetKeys(dialog.Keys());
    // Emitted last: ShortcutsWidget answers by clearing the tree, which deletes item.
    emit ListChanged();
}
