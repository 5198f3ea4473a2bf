/*
 * Runs an import on the calling thread while its progress dialog lives on the GUI thread, in an
 * ImportGuiWorker. ImportFile picks the importer by suffix, and Convert creates the dialog, runs
 * the importer, deletes it and takes the dialog down. Requests to the worker travel as signals,
 * and the slots that create and destroy the dialog set a done flag that the caller waits for. A
 * cancel arrives on the GUI thread, so a mutex guards the importer pointers.
 */
#include "viewer/panel/database/Import.h"

#include "foundation/messages/VelMsgBox.h"
#include "import/ImportHdf.h"
#include "import/ImportVcd.h"
#include "viewer/panel/database/ImportGuiWorker.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

Import::Import(QObject *parent) : QObject(parent), m_guiWorker(new ImportGuiWorker)
{
    // A queued signal stores its arguments by registered type; without this, RequestCreate and
    // RequestDestroy could not cross threads.
    qRegisterMetaType<std::atomic<bool> *>("std::atomic<bool>*");
    m_guiWorker->moveToThread(QCoreApplication::instance()->thread());
    connect(this, &Import::RequestCreate, m_guiWorker, &ImportGuiWorker::Create);
    connect(this, &Import::RequestDestroy, m_guiWorker, &ImportGuiWorker::Destroy);
    connect(this, &Import::RequestValue, m_guiWorker, &ImportGuiWorker::SetValue);
    // Cancel reaches the importer at once, from the GUI thread, while this thread waits in Run.
    connect(m_guiWorker, &ImportGuiWorker::Canceled, this, &Import::ImportCanceled, Qt::DirectConnection);
}

Import::~Import()
{
    std::atomic<bool> done{false};
    emit RequestDestroy(&done);
    while (!done.load())
        QThread::usleep(1);
    // The worker belongs to the GUI thread, so its deletion is left to that thread's event loop.
    m_guiWorker->deleteLater();
}

void Import::WaitFor(void (Import::*request)(std::atomic<bool> *))
{
    // The flag lives in this stack frame, so the function must not return before the slot has
    // written to it.
    std::atomic<bool> done{false};
    emit(this->*request)(&done);
    while (!done.load()) {
        // The GUI thread may wait on this thread's events (the importers' questions).
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::usleep(1);
    }
}

int Import::ImportFile(const QString &path, QString *sdfPath)
{
    if (path.isEmpty())
        return 0;
    const QString name = QFileInfo(path).fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // The text after the last dot, compared with case: run.1.vcd gives vcd, while a name without a
    // dot gives an empty suffix and the result 0.
    const QString suffix = dot < 0 ? QString() : name.mid(dot + 1);
    if (suffix == QLatin1String("vcd"))
        return ImportVcdFile(path, sdfPath);
    if (suffix == QLatin1String("hdf"))
        return ImportHdfFile(path, sdfPath);
    return 0;
}

template <class Importer> int Import::Convert(Importer *importer, const QString &path, QString *sdfPath)
{
    std::atomic<bool> done{false};
    // The dialog must exist before the importer reports, because the worker ignores values and
    // texts while it has none.
    emit RequestCreate(MinimumDurationMs, &done);
    while (!done.load())
        QThread::usleep(1);
    connect(importer, &Importer::ProgressValue, this, &Import::ProgressValue);
    connect(importer, &Importer::ProgressText, m_guiWorker, &ImportGuiWorker::SetLabelText);
    connect(importer, &Importer::ProgressBusy, m_guiWorker, &ImportGuiWorker::SetBusy);
    QString errorText;
    const int result = importer->Run(path, sdfPath, &errorText);
    {
        // Cleared under the mutex before the delete, so a late cancel finds null instead of a
        // freed importer. Convert serves both importer classes and clears both pointers.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_vcdImporter = nullptr;
        m_hdfImporter = nullptr;
    }
    delete importer;
    WaitFor(&Import::RequestDestroy);
    if (result != 0 && !errorText.isEmpty())
        VelMsgBox::critical(nullptr, QStringLiteral("Syntax Error"), errorText, QMessageBox::Ok);
    return result;
}

int Import::ImportVcdFile(const QString &path, QString *sdfPath)
{
    auto *importer = new ImportVcd(this);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_vcdImporter = importer;
    }
    return Convert(importer, path, sdfPath);
}

int Import::ImportHdfFile(const QString &path, QString *sdfPath)
{
    auto *importer = new ImportHdf(this);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_hdfImporter = importer;
    }
    return Convert(importer, path, sdfPath);
}

void Import::ProgressValue(quint8 percent)
{
    emit RequestValue(int(percent));
}

void Import::ImportCanceled()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_vcdImporter != nullptr)
        m_vcdImporter->Abort();
    if (m_hdfImporter != nullptr)
        m_hdfImporter->Abort();
}
