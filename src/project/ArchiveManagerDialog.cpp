/*
 * Lists configuration archives in a tree and lets the user add, rename, delete or restore them.
 * SetMode fills the list, either with the project's archives (full mode) or with a given choice,
 * from which one can only be restored. Rows carry no pointer to their archive: the row position is
 * the index into the project's archives or into m_choices, so rows and archives must be added and
 * removed in step. Renaming puts a line edit into the name cell, with m_editor and m_editingItem
 * set and cleared together.
 */
#include "project/ArchiveManagerDialog.h"

#include "ui_ArchiveManagerDialog.h"

#include "foundation/app/ImageResources.h"
#include "foundation/messages/VelMsgBox.h"
#include "project/CfgDB.h"
#include "project/CfgDBArchive.h"
#include "project/CfgDBArchives.h"
#include "project/CfgDBCoreInsertion.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <algorithm>

namespace {

QIcon StatusIcon(bool good)
{
    return QIcon(good ? QStringLiteral(":/images/Status/Good.png")
                      : QStringLiteral(":/images/Status/NotGood.png"));
}

} // namespace

ArchiveManagerDialog::ArchiveManagerDialog(CfgDB *project, QWidget *parent)
    : QDialog(parent), ui(new Ui::ArchiveManagerDialog), m_project(project)
{
    ImageResources::Load();
    ui->setupUi(this);
    setWindowIcon(QIcon(QStringLiteral(":/images/VeldrixIcon-I.png")));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    FitColumns();
}

ArchiveManagerDialog::~ArchiveManagerDialog()
{
    delete ui;
}

int ArchiveManagerDialog::exec()
{
    return QDialog::exec();
}

// To be called once per dialog, before it is shown: rows are added to those already there, and a
// second call in full mode would connect the signals twice. The pointer to the choices may be
// null, which gives an empty list.
void ArchiveManagerDialog::SetMode(int mode, const QList<CfgDBArchive *> *choices)
{
    m_mode = mode;
    // The list is copied but the archives are not, so they have to live as long as the dialog uses
    // them.
    m_choices = choices ? *choices : QList<CfgDBArchive *>();
    if (mode == FullMode) {
        ui->useArchive_label->hide();
        connect(ui->treeWidget, &QTreeWidget::itemDoubleClicked, this,
                &ArchiveManagerDialog::ItemDoubleClicked);
        setContextMenuPolicy(Qt::CustomContextMenu);
        connect(this, &QWidget::customContextMenuRequested, this,
                &ArchiveManagerDialog::ShowContextMenu);
        for (int i = 0; i < m_project->Archives()->NrOfArchives(); ++i)
            AddRow(m_project->Archives()->Archive(i));
    } else {
        ui->useArchive_label->show();
        for (const CfgDBArchive *archive : m_choices)
            AddRow(archive);
    }
    ui->archiveCurrent_pushButton->setEnabled(mode == FullMode);
    ui->deleteArchive_ushButton->setEnabled(mode == FullMode);
}

// Describes an archive for the log message. The quoted name and its comma are left out when the
// archive has no name, so the text then starts with the date.
QString ArchiveManagerDialog::ArchiveText(const CfgDBArchive *archive)
{
    QString text;
    if (!archive->Name().isEmpty())
        text += QLatin1Char('"') + archive->Name() + QStringLiteral("\", ");
    return text + tr("dated ") + DateTimeText(archive) + QLatin1Char(' ') + tr("with IP uuid ") +
           archive->CoreInsertion()->Uuid().toString(QUuid::WithoutBraces);
}

QString ArchiveManagerDialog::DateTimeText(const CfgDBArchive *archive)
{
    return QStringLiteral("%1 - %2").arg(archive->Date().toString(QStringLiteral("yyyy.MM.dd")),
                                        archive->Time().toString(Qt::TextDate));
}

void ArchiveManagerDialog::AddRow(const CfgDBArchive *archive)
{
    // Building the item with the tree as parent already appends it, so the count below includes it
    // and the first row gets number 1.
    auto *item = new QTreeWidgetItem(ui->treeWidget);
    item->setText(NrColumn, QString::number(ui->treeWidget->topLevelItemCount()));
    item->setText(DateColumn, DateTimeText(archive));
    item->setIcon(InsertedColumn, StatusIcon(archive->Implemented()));
    // The current configuration is recognised by its core's uuid; other rows keep this cell
    // without an icon.
    if (archive->CoreInsertion()->Uuid() == m_project->CoreInsertion()->Uuid())
        item->setIcon(CurrentColumn, StatusIcon(true));
    item->setText(UuidColumn, archive->CoreInsertion()->Uuid().toString());
    item->setText(NameColumn, archive->Name());
    for (int column = NrColumn; column < NameColumn; ++column)
        item->setTextAlignment(column, Qt::AlignCenter);
    item->setTextAlignment(NameColumn, Qt::AlignLeft | Qt::AlignVCenter);
    FitColumns();
}

void ArchiveManagerDialog::FitColumns()
{
    // Every column as wide as its title and texts (an empty list's titles too), and the list,
    // with it the dialog, as wide as all columns: nothing lies beyond the dialog.
    QTreeWidget *list = ui->treeWidget;
    for (int column = 0; column < list->columnCount(); ++column)
        list->resizeColumnToContents(column);
    // Room for the vertical scroll bar is added even while it is hidden, so that its appearance
    // does not cover the last column.
    list->setMinimumWidth(list->header()->length() + 2 * list->frameWidth() + list->verticalScrollBar()->sizeHint().width());
}

// Writes the row numbers anew, because they are plain text and keep their old values when a row
// above is removed.
void ArchiveManagerDialog::Renumber()
{
    for (int i = 0; i < ui->treeWidget->topLevelItemCount(); ++i)
        ui->treeWidget->topLevelItem(i)->setText(NrColumn, QString::number(i + 1));
    ui->treeWidget->doItemsLayout();
}

void ArchiveManagerDialog::on_archiveCurrent_pushButton_clicked()
{
    if (m_mode != FullMode)
        return;
    m_project->ArchiveCurrent(false);
    CfgDBArchives *archives = m_project->Archives();
    // Relies on ArchiveCurrent having put the new archive at the end, which also keeps it in step
    // with the row appended below.
    CfgDBArchive *added = archives->Archive(archives->NrOfArchives() - 1);
    bool implemented = false;
    for (int i = 0; i < archives->NrOfArchives(); ++i) {
        const CfgDBArchive *other = archives->Archive(i);
        // Compares the core insertions by value, not by pointer: the new archive counts as
        // implemented when an equal core is found in another archive that is.
        if (other != added && other->Implemented() &&
            *other->CoreInsertion() == *added->CoreInsertion())
            implemented = true;
    }
    added->SetImplemented(implemented);
    AddRow(added);
    // Opens the name editor on the new row at once, so the user can type a name directly.
    StartEditing(ui->treeWidget->topLevelItem(ui->treeWidget->topLevelItemCount() - 1));
}

void ArchiveManagerDialog::on_deleteArchive_ushButton_clicked()
{
    if (m_mode != FullMode)
        return;
    const QList<QTreeWidgetItem *> selected = ui->treeWidget->selectedItems();
    if (selected.isEmpty())
        return;
    // The edited row may be among those deleted, which would leave m_editingItem pointing at a
    // freed item.
    StopEditing();
    // Positions are kept instead of items, since the same number addresses both the row and the
    // archive.
    QList<int> positions;
    for (QTreeWidgetItem *item : selected)
        positions << ui->treeWidget->indexOfTopLevelItem(item);
    const QUuid current = m_project->CoreInsertion()->Uuid();
    for (int i = 0; i < positions.size(); ++i) {
        const CfgDBArchive *archive = m_project->Archives()->Archive(positions.at(i));
        if (archive && archive->CoreInsertion()->Uuid() == current) {
            positions.removeAt(i);
            VelMsgBox::information(this, tr("Current Configuration Selected"),
                                   tr("The current configuration will not be deleted."),
                                   QMessageBox::Ok);
            break;
        }
    }
    if (VelMsgBox::question(this, tr("Confirm Delete"),
                            tr("Are you sure you want to delete the selected archives?."),
                            QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton) !=
        QMessageBox::Yes)
        return;
    // Deleting from the highest position down keeps the lower ones valid. With rows 1 and 3
    // selected, removing 1 first would move row 3 to position 2, and the wrong archive would go.
    std::sort(positions.begin(), positions.end(), std::greater<int>());
    for (const int position : positions) {
        // Taking the item out of the tree hands it to the caller, who has to delete it. The
        // archive at the same position goes in the same step, so the two lists stay aligned.
        delete ui->treeWidget->takeTopLevelItem(position);
        m_project->Archives()->RemoveArchive(position);
    }
    Renumber();
}

void ArchiveManagerDialog::on_restoreArchive_pushButton_clicked()
{
    const QList<QTreeWidgetItem *> selected = ui->treeWidget->selectedItems();
    if (selected.size() != 1) {
        VelMsgBox::information(this, QString(), tr("Please select a single archive to restore."),
                               QMessageBox::Ok);
        return;
    }
    QTreeWidgetItem *item = selected.first();
    const int position = ui->treeWidget->indexOfTopLevelItem(item);
    CfgDBArchive *archive = nullptr;
    // In full mode the row number addresses the project's own archives. In choice mode it
    // addresses m_choices, where value() returns null for a position out of range.
    if (m_mode == FullMode) {
        archive = m_project->RestoreArchive(position);
    } else {
        archive = m_choices.value(position);
        if (archive)
            m_project->RestoreMatchingArchives(archive);
    }
    // Without an archive nothing is signalled and the dialog stays open for another try.
    if (!archive)
        return;
    emit UpdateCfg();
    emit Log(tr("Successfully restored archive ") + ArchiveText(archive) + QLatin1Char('.'), 0, true);
    // Set after both signals, so a slot they call directly does not see the new value yet.
    m_restored = archive;
    close();
}

void ArchiveManagerDialog::on_close_pushButton_clicked()
{
    close();
}

void ArchiveManagerDialog::ItemDoubleClicked(QTreeWidgetItem *item, int column)
{
    if (m_mode == FullMode && column == NameColumn)
        StartEditing(item);
}

// Starts a rename for the F2 key and for the context menu alike; it needs exactly one selected
// row, as there is only one editor.
void ArchiveManagerDialog::HandleF2()
{
    if (m_mode != FullMode)
        return;
    const QList<QTreeWidgetItem *> selected = ui->treeWidget->selectedItems();
    if (selected.size() == 1)
        StartEditing(selected.first());
}

void ArchiveManagerDialog::ShowContextMenu(const QPoint &position)
{
    if (ui->treeWidget->selectedItems().size() != 1)
        return;
    // popup() returns before the user has chosen, so the menu lives on the heap and deletes itself
    // when it closes.
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(tr("Edit Name"), this, &ArchiveManagerDialog::HandleF2);
    // The position comes from the dialog's own signal, hence the mapping through the dialog and
    // not through the tree.
    menu->popup(mapToGlobal(position));
}

void ArchiveManagerDialog::StartEditing(QTreeWidgetItem *item)
{
    // Ends an edit still open in another row, whose text is dropped, so that the two editing
    // members never describe more than one editor.
    StopEditing();
    m_editingItem = item;
    m_editor = new QLineEdit(item->text(NameColumn));
    // The tree takes ownership of the line edit, so no code here deletes it.
    ui->treeWidget->setItemWidget(item, NameColumn, m_editor);
    m_editor->setFocus();
    connect(m_editor, &QLineEdit::editingFinished, this, &ArchiveManagerDialog::LineEditingFinished);
}

// Removes the editor without storing its text; whoever wants the text has to read it first, as
// LineEditingFinished does.
void ArchiveManagerDialog::StopEditing()
{
    if (!m_editingItem)
        return;
    QLineEdit *editor = m_editor;
    QTreeWidgetItem *item = m_editingItem;
    // Cleared before the widget is removed, so a call that arrives during the removal finds no
    // edit and returns.
    m_editor = nullptr;
    m_editingItem = nullptr;
    // The editor's focus loss while it goes must not end the edit a second time.
    editor->disconnect(this);
    ui->treeWidget->removeItemWidget(item, NameColumn);
    ui->treeWidget->doItemsLayout();
}

void ArchiveManagerDialog::LineEditingFinished()
{
    if (!m_editingItem || !m_editor)
        return;
    // Read before StopEditing, after which the editor must no longer be used.
    const QString name = m_editor->text();
    QTreeWidgetItem *item = m_editingItem;
    item->setText(NameColumn, name);
    StopEditing();
    // Usable as an archive index because editing starts only in full mode, where rows follow the
    // project's archives.
    const int position = ui->treeWidget->indexOfTopLevelItem(item);
    if (CfgDBArchive *archive = m_project->Archives()->Archive(position))
        archive->SetName(name);
}

void ArchiveManagerDialog::LineEditingCancelled()
{
    StopEditing();
}

void ArchiveManagerDialog::keyPressEvent(QKeyEvent *event)
{
    // No key reaches QDialog in this mode, so Escape does not close the dialog.
    if (m_mode == ChoiceMode) {
        event->ignore();
        return;
    }
    if (event->key() == Qt::Key_F2) {
        HandleF2();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // The first Escape only drops the name edit and keeps the old name; a further one goes to
        // QDialog and closes the dialog.
        if (m_editingItem) {
            LineEditingCancelled();
            return;
        }
        QDialog::keyPressEvent(event);
        return;
    }
    // Enter is held back from QDialog as well, whose handler would press the default button when
    // Enter was only meant to finish a name.
    event->ignore();
}
