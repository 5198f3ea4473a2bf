/*
 * Owns the import's progress dialog and changes it in slots that run on the GUI thread when the
 * importing thread's signals are queued to them; Create and Destroy report back through a flag.
 */
#include "viewer/panel/database/ImportGuiWorker.h"

#include "foundation/widgets/VelProgressDialog.h"

ImportGuiWorker::~ImportGuiWorker()
{
    delete m_dialog;
}

void ImportGuiWorker::Create(int minimumDurationMs, std::atomic<bool> *done)
{
    delete m_dialog;
    m_dialog = new VelProgressDialog(QStringLiteral("Importing file..."), QStringLiteral("Cancel"), 0, 100, nullptr,
                                     Qt::WindowFlags());
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(minimumDurationMs);
    connect(m_dialog, &VelProgressDialog::canceled, this, &ImportGuiWorker::Canceled);
    // Set last: the waiting thread goes on at once, and its flag may then be gone.
    done->store(true);
}

void ImportGuiWorker::Destroy(std::atomic<bool> *done)
{
    delete m_dialog;
    // Progress still queued after this finds null and is ignored.
    m_dialog = nullptr;
    done->store(true);
}

void ImportGuiWorker::SetValue(int percent)
{
    if (m_dialog != nullptr)
        m_dialog->setValue(percent);
}

void ImportGuiWorker::SetLabelText(const QString &text)
{
    if (m_dialog != nullptr)
        m_dialog->setLabelText(text);
}

void ImportGuiWorker::SetBusy(bool busy)
{
    if (m_dialog != nullptr)
        m_dialog->setBusy(busy);
}
