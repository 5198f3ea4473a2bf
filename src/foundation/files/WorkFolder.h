#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A temporary folder a run works in ("VeldrixDashboard-XXXXXX" in the system's temporary folder),
// removed with its content when the object goes. Every work folder is on a process-wide record
// while it exists, so that a program told to end can remove them all (RemoveAll) when the runs
// cannot finish first.
class WorkFolder
{
public:
    // Makes the folder; after RemoveAll none is made (IsValid false).
    WorkFolder();
    ~WorkFolder();

    // False once the folder is gone (RemoveAll); the path stays, so a run still going fails on
    // a missing folder instead of working in the current one.
    bool IsValid() const;
    // Empty when no folder was made.
    QString Path() const;

    // The work folders on the record, sorted.
    static QStringList Paths();
    // Removes every work folder on the record with its content, and refuses every later one.
    // Returns the folders it removed.
    static QStringList RemoveAll();

private:
    WorkFolder(const WorkFolder &) = delete;
    WorkFolder &operator=(const WorkFolder &) = delete;

    QTemporaryDir m_folder;
    // Read by the owner's thread without the record's lock: RemoveAll, on another thread, changes
    // the state of m_folder alone.
    QString m_path;
};
