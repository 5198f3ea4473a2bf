#pragma once

#include <QObject>

#include <atomic>

// Asks the user for a group name; lives on the GUI thread.
class GroupMakeGuiWorker : public QObject
{
    Q_OBJECT

public slots:
    // An empty name when the dialog is cancelled.
    void RequestName(QString *name, std::atomic<bool> *done);
};
