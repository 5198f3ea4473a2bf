#pragma once

#include <QObject>

#include <atomic>

class VelProgressDialog;

// The import's progress dialog, kept on the GUI thread for an import that runs on another one.
class ImportGuiWorker : public QObject
{
    Q_OBJECT

public:
    ~ImportGuiWorker() override;
    VelProgressDialog *Dialog() const { return m_dialog; }

signals:
    void Canceled();

public slots:
    // "Importing file..." with Cancel, 0..100, window-modal, shown once the import has reported
    // progress for minimumDurationMs.
    void Create(int minimumDurationMs, std::atomic<bool> *done);
    void Destroy(std::atomic<bool> *done);
    void SetValue(int percent);
    void SetLabelText(const QString &text);
    void SetBusy(bool busy);

private:
    VelProgressDialog *m_dialog = nullptr;
};
