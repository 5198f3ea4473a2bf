#pragma once

#include <QDialog>
#include <QModelIndex>
#include <QString>

class IPCacheBounds;
class QFileSystemModel;
namespace Ui {
class IPCacheManagerDialog;
}

// One path of the IP cache, classified by its place in the cache's folder layout.
struct IPCachePath
{
    QString fullPath;
    // -1 not recognised; 0 tool version; 1 part; 2 IP folder; 3 entry; 4 inside an entry; 5 RAM
    // folder; 6/8/10 the local, pointer and SFP RAM folders; 7/9/11 inside one of them.
    int level = -1;
    QString toolVersion;
    QString part;
    QString third;
};

// Browses the IP cache's folder tree, shows what a folder or netlist is and when it was created
// and last reused, and deletes selected items or the whole cache. It writes nothing into the cache.
class IPCacheManagerDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr const char *Edition = "Zevod";

    explicit IPCacheManagerDialog(QWidget *parent = nullptr);
    ~IPCacheManagerDialog() override;

    // <application data>/ipcache/<edition>
    static QString CacheRoot();
    // Classifies the path into the current item record and returns it.
    const IPCachePath &ParsePath(const QString &path);
    QString PaneHtml() const;
    QFileSystemModel *Model() const { return m_model; }

public slots:
    void on_deleteCache_pushButton_clicked();
    void on_deleteSelected_pushButton_clicked();
    void on_close_pushButton_clicked();
    void CurrentModelItemChanged(const QModelIndex &current, const QModelIndex &previous);

private:
    QString FileInformation(const QString &name) const;
    // Removes a folder with its content; a link is removed itself, never what it points to, except
    // a tool-version folder linked to another disk, whose content goes while the link stays. A path
    // that a link inside the cache leads out of it is not touched: it goes to kept.
    void RemoveFolder(const QString &path, const IPCacheBounds &bounds, QStringList &kept) const;
    // Removes a RAM netlist and its information file, as RemoveFolder keeps what lies outside.
    void RemoveRamNetlist(const QString &path, const IPCacheBounds &bounds, QStringList &kept) const;
    // Tells the user which items were left because they lie outside the cache.
    void ReportKept(const QStringList &kept);

    Ui::IPCacheManagerDialog *ui;
    QString m_root;
    QFileSystemModel *m_model = nullptr;
    IPCachePath m_current;
};
