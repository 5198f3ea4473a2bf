/*
 * Lets the user browse the IP cache folder in a tree, read details of the current item and delete
 * items or the whole cache. ParsePath turns a path into a level and its components in m_current,
 * which PaneHtml and FileInformation then read, so it must run before them. The delete slots use
 * the same levels to choose between removing a folder and removing a single RAM netlist.
 * IPCacheBounds decides what may go, and whatever it holds back is gathered in a list and reported
 * at the end.
 */
#include "ui/coreinsertion/run/IPCacheManagerDialog.h"

#include "ui_IPCacheManagerDialog.h"

#include "foundation/files/FolderEntry.h"
#include "foundation/messages/VelMsgBox.h"
#include "insertion/base/IPCacheBounds.h"
#include "insertion/base/IPCacheFileInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QStandardPaths>

namespace {

const QString IpName = QStringLiteral("VELDRIX IP");
// The tool whose versions name the cache's top folders in this edition, which builds the core for
// the edition's parts.
const QString ToolName = QStringLiteral("Quartus");

// The user's name of a RAM kind folder.
QString KindName(const QString &kind)
{
    if (kind == QLatin1String("local"))
        return QStringLiteral("Local RAM");
    if (kind == QLatin1String("ptr"))
        return QStringLiteral("Pointer RAM");
    if (kind == QLatin1String("sfp"))
        return QStringLiteral("SFP RAM");
    return QString();
}

// Takes the next component off the front of rest.
QString TakeComponent(QString &rest)
{
    const int slash = rest.indexOf(QLatin1Char('/'));
    if (slash < 0) {
        const QString all = rest;
        rest.clear();
        return all;
    }
    const QString component = rest.left(slash);
    rest.remove(0, slash + 1);
    return component;
}

QString Paragraph(int margin, const QString &text)
{
    return QStringLiteral("<p style=\"margin-left: %1px;\">%2</p>").arg(margin).arg(text);
}

} // namespace

// Each edition has its own folder below the user's application data, so editions do not share a
// cache.
QString IPCacheManagerDialog::CacheRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/ipcache/") +
           QLatin1String(Edition);
}

IPCacheManagerDialog::IPCacheManagerDialog(QWidget *parent) : QDialog(parent), ui(new Ui::IPCacheManagerDialog)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    m_root = CacheRoot();
    // Created if absent, so that the model has a folder to show.
    if (!QDir(m_root).exists())
        QDir().mkpath(m_root);

    m_model = new QFileSystemModel(this);
    m_model->setNameFilters({QStringLiteral("*.edn"), QStringLiteral("*.edf")});
    // Files other than netlists stay listed but disabled, so they can't be selected for deletion.
    m_model->setNameFilterDisables(true);
    m_model->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
    const QModelIndex root = m_model->setRootPath(m_root);

    ui->dir_treeView->setModel(m_model);
    ui->dir_treeView->setRootIndex(root);
    ui->dir_treeView->header()->setStretchLastSection(false);
    ui->dir_treeView->setColumnWidth(0, 500);
    for (int c = 1; c < m_model->columnCount(); ++c)
        ui->dir_treeView->hideColumn(c);
    // Must follow setModel, which gives the view a new selection model, and precede
    // setCurrentIndex below, which fills the text pane through this connection.
    connect(ui->dir_treeView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &IPCacheManagerDialog::CurrentModelItemChanged);

    // The file system model reads folders in the background and delivers them through events.
    // Without this step the root would have no rows yet; if they are still not there, no item
    // becomes current.
    QCoreApplication::processEvents();
    const QModelIndex first = m_model->index(0, 0, root);
    if (first.isValid())
        ui->dir_treeView->setCurrentIndex(first);
    ui->splitter->setStretchFactor(0, 4);
    ui->splitter->setStretchFactor(1, 6);
}

IPCacheManagerDialog::~IPCacheManagerDialog()
{
    delete ui;
}

// Levels: 0 tool version, 1 part, 2 folder starting with "ip", 3 an entry in it, 4 anything
// deeper, 5 "rams", 6, 8 and 10 the local, ptr and sfp folders, 7, 9 and 11 what lies in them. For
// example, "v1/p1/ip/c1/a.edf" below the root is level 4. Other paths keep the level of a fresh
// IPCachePath. The result refers to m_current, so the next call overwrites it.
const IPCachePath &IPCacheManagerDialog::ParsePath(const QString &path)
{
    m_current = IPCachePath();
    // Only what lies below the cache root is part of the cache.
    if (!path.startsWith(m_root + QLatin1Char('/')))
        return m_current;
    m_current.fullPath = path;
    QString rest = path.mid(m_root.size() + 1);

    m_current.toolVersion = TakeComponent(rest);
    if (rest.isEmpty()) {
        m_current.level = 0;
        return m_current;
    }
    m_current.part = TakeComponent(rest);
    if (rest.isEmpty()) {
        m_current.level = 1;
        return m_current;
    }
    m_current.third = TakeComponent(rest);
    if (m_current.third.startsWith(QLatin1String("ip"))) {
        if (rest.isEmpty()) {
            m_current.level = 2;
            return m_current;
        }
        // The entry's own name is dropped: only whether something follows it matters for the
        // level.
        TakeComponent(rest);
        m_current.level = rest.isEmpty() ? 3 : 4;
        return m_current;
    }
    if (m_current.third == QLatin1String("rams")) {
        if (rest.isEmpty()) {
            m_current.level = 5;
            return m_current;
        }
        const QString kind = TakeComponent(rest);
        const int base = kind == QLatin1String("local") ? 6 : kind == QLatin1String("ptr") ? 8 : kind == QLatin1String("sfp") ? 10 : -1;
        // The folder itself has the even level and its content the next odd one: "rams/ptr" is 8,
        // "rams/ptr/r1.edn" is 9.
        if (base >= 0)
            m_current.level = rest.isEmpty() ? base : base + 1;
    }
    return m_current;
}

QString IPCacheManagerDialog::FileInformation(const QString &name) const
{
    IPCacheFileInfo info;
    // An information file is read only where the cache itself would read it.
    const QString infoPath = IPCacheFileInfo::InfoFilePath(m_current.fullPath);
    if (!IPCacheBounds::WithAllVersions(m_root).LeadsOutside(infoPath))
        info.Read(infoPath);
    QString html = QStringLiteral("<p><strong>%1 Information</strong></p>").arg(name);
    // A stamp that is not valid shows "-" on each of its three lines, so the layout stays the
    // same.
    const auto stamp = [&html](const char *title, const IPCacheFileInfo::Stamp &s) {
        const QString none = QStringLiteral("-");
        html += Paragraph(30, QLatin1String(title));
        html += Paragraph(60, QStringLiteral("Project : %1").arg(s.valid ? s.project : none));
        html += Paragraph(60, QStringLiteral("Date : %1").arg(s.valid ? s.date.toString(QStringLiteral("ddd MMMM d yy")) : none));
        html += Paragraph(60, QStringLiteral("Time : %1").arg(s.valid ? s.time.toString(QStringLiteral("H:m:s")) : none));
    };
    stamp("Creation", info.Creation());
    stamp("Access", info.Access());
    return html;
}

// Sections add up with depth: the tool version is shown for each valid level, the part from level
// 1, then either the IP or the RAM section. A negative level means a path that ParsePath could not
// place.
QString IPCacheManagerDialog::PaneHtml() const
{
    const int level = m_current.level;
    if (level < 0)
        return QStringLiteral("<p><strong>Invalid Cache Path</strong></p>");
    const QString vendor = QLatin1String(Edition);
    QString html = QStringLiteral("<p><strong>%1 Version</strong></p>").arg(ToolName) +
                   Paragraph(30, QStringLiteral("The target %1 version %2").arg(ToolName, m_current.toolVersion));
    if (level >= 1)
        html += QStringLiteral("<p><strong>%1 Part</strong></p>").arg(vendor) +
                Paragraph(30, QStringLiteral("The target %1 part is %2").arg(vendor, m_current.part));
    if (level >= 2 && level <= 4) {
        html += QStringLiteral("<p><strong>IP Folder</strong></p>") +
                Paragraph(30, QStringLiteral("This folder contains generated %1s.").arg(IpName));
        if (level >= 3)
            html += FileInformation(IpName);
    } else if (level >= 5) {
        html += QStringLiteral("<p><strong>RAM Folder</strong></p>") +
                Paragraph(30, QStringLiteral("This folder contains generated RAMs."));
        // Each kind covers two levels: 6 and 7 local, 8 and 9 ptr, 10 and 11 sfp. Level 5 also
        // falls to local here, but the branches below do not use it.
        const QString kind = level >= 10 ? QStringLiteral("sfp") : level >= 8 ? QStringLiteral("ptr") : QStringLiteral("local");
        if (level == 7 || level == 9 || level == 11) {
            html += FileInformation(KindName(kind));
        } else if (level != 5) {
            const QString folder = m_root + QLatin1Char('/') + m_current.toolVersion + QLatin1Char('/') + m_current.part +
                                   QStringLiteral("/rams/") + kind;
            // Counts netlists only, so the information files beside them do not add to the number.
            const int count = QDir(folder).entryList({QStringLiteral("*.edn")}, QDir::Files).size();
            html += QStringLiteral("<p><strong>%1 Information</strong></p>").arg(KindName(kind)) +
                    Paragraph(30, QStringLiteral("RAM count : %1").arg(count));
        }
    }
    return html;
}

void IPCacheManagerDialog::CurrentModelItemChanged(const QModelIndex &current, const QModelIndex &)
{
    const QString path = m_model->filePath(current);
    ParsePath(path);
    // A core's folder has no details of its own, so the pane describes the first netlist found in
    // it, which moves the level to 4. Without an .edf file the folder's own path stays current.
    if (m_current.level == 3) {
        const QStringList netlists = QDir(path).entryList({QStringLiteral("*.edf")}, QDir::Files, QDir::Unsorted);
        if (!netlists.isEmpty())
            ParsePath(path + QLatin1Char('/') + netlists.first());
    }
    ui->textBrowser->setHtml(PaneHtml());
}

void IPCacheManagerDialog::RemoveFolder(const QString &path, const IPCacheBounds &bounds, QStringList &kept) const
{
    if (bounds.IsLinkedVersionFolder(path)) {
        // A tool version kept on another disk is the cache there: what it holds goes (links in it
        // as links), the folder and the link to it stay, so the cache stays where the user put it.
        for (const QFileInfo &item :
             QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            RemoveFolderEntry(item);
        return;
    }
    const QFileInfo info(path);
    // A plain file or a missing path is passed over silently. The link test comes separately
    // because a link whose target is gone is no folder, yet must still be removable.
    if (!info.isSymLink() && !info.isDir())
        return;
    // Below a link that leads out of the cache (a part folder kept elsewhere) lies what the user
    // keeps there, not the cache.
    if (!bounds.RemovalStaysInside(path)) {
        kept << path;
        return;
    }
    RemoveFolderEntry(info);
}

// A netlist and its hidden information file go together: "r1.edn" gives the base "r1" and the
// files "r1.edn" and ".r1.info". If either would be removed outside the cache, both stay and the
// path is added to kept.
void IPCacheManagerDialog::RemoveRamNetlist(const QString &path, const IPCacheBounds &bounds, QStringList &kept) const
{
    const QFileInfo info(path);
    QString base = info.fileName();
    if (base.startsWith(QLatin1Char('.')))
        base.remove(0, 1);
    const int edn = base.lastIndexOf(QLatin1String(".edn"));
    if (edn >= 0)
        base.truncate(edn);
    const QString folder = info.absolutePath();
    const QStringList files{QStringLiteral("%1/%2.edn").arg(folder, base), QStringLiteral("%1/.%2.info").arg(folder, base)};
    if (!bounds.RemovalStaysInside(files.first()) || !bounds.RemovalStaysInside(files.last())) {
        kept << path;
        return;
    }
    for (const QString &file : files)
        QFile::remove(file);
}

// One message for the whole run, shown after the deletions; with nothing kept there is none.
void IPCacheManagerDialog::ReportKept(const QStringList &kept)
{
    if (kept.isEmpty())
        return;
    QString text = tr("These items lie outside the IP cache, where a link in it leads; they were not deleted:\n\n");
    for (const QString &path : kept)
        text += QStringLiteral("%1\n").arg(QDir::toNativeSeparators(path));
    text += tr("\nDelete the link to take them out of the cache.");
    VelMsgBox::warning(this, tr("Not Deleted"), text);
}

void IPCacheManagerDialog::on_deleteCache_pushButton_clicked()
{
    if (VelMsgBox::question(this, tr("Confirm Delete"), tr("Are you sure you want to completely delete the IP cache?"),
                            QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton) != QMessageBox::Yes)
        return;
    // Taken once before the first removal, so the same bounds apply to each folder in the loop.
    const IPCacheBounds bounds = IPCacheBounds::WithAllVersions(m_root);
    QStringList kept;
    // Hidden folders are included, although the tree does not list them.
    for (const QString &name : QDir(m_root).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        RemoveFolder(QStringLiteral("%1/%2").arg(m_root, name), bounds, kept);
    ReportKept(kept);
}

void IPCacheManagerDialog::on_deleteSelected_pushButton_clicked()
{
    const QString shownRoot = m_model->filePath(ui->dir_treeView->rootIndex());
    QStringList paths;
    for (const QModelIndex &index : ui->dir_treeView->selectionModel()->selectedIndexes()) {
        const QString path = m_model->filePath(index);
        // A selected row can yield one index per column, each with the same path. Paths are kept
        // instead of indexes because removals change the model and make indexes stale.
        if (!paths.contains(path))
            paths << path;
    }
    QString text = tr("Are you sure you want to delete following items:\n\n");
    // Shows each path relative to the tree's root; the extra 1 skips the slash after it.
    for (const QString &path : qAsConst(paths))
        text += QStringLiteral("%1\n").arg(path.mid(shownRoot.size() + 1));
    text += QLatin1Char('\n');
    if (VelMsgBox::question(this, tr("Confirm Delete"), text, QMessageBox::Yes | QMessageBox::No,
                            QMessageBox::NoButton) != QMessageBox::Yes)
        return;

    // The cache's bounds as they were when the user asked: a link removed on the way changes
    // nothing about where the other items lie.
    const IPCacheBounds bounds = IPCacheBounds::WithAllVersions(m_root);
    QStringList kept;
    for (const QString &path : qAsConst(paths)) {
        const QFileInfo info(path);
        // An item is already gone when a folder above it was selected too and removed first. A
        // link without a target does not count as existing, so it is tested separately and still
        // removed.
        if (!info.exists() && !info.isSymLink())
            continue;
        // The level is copied at once, as ParsePath reuses m_current for the next item.
        const int level = ParsePath(path).level;
        // A file inside a core's folder stands for the whole core, so the folder that holds it is
        // removed.
        if (level == 4)
            RemoveFolder(info.absolutePath(), bounds, kept);
        else if (level == 7 || level == 9 || level == 11)
            RemoveRamNetlist(path, bounds, kept);
        else
            RemoveFolder(path, bounds, kept);
    }
    ReportKept(kept);
}

void IPCacheManagerDialog::on_close_pushButton_clicked()
{
    close();
}
