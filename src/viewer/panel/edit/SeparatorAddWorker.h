#pragma once

#include <QObject>

#include <atomic>

// Asks the user for a separator name; lives on the GUI thread.
class SeparatorAddWorker : public QObject
{
    Q_OBJECT

public slots:
    // The name is the dialog's text whichever button closed it.
    void RequestName(QString *name, std::atomic<bool> *done);
};
