#include "import/ImportVcd.h"

#include "foundation/VelMsgBox.h"
#include "import/ImportVcdGuiWorker.h"
#include "import/VcdReader.h"
#include "sigdb/encode/PoolThreadWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QThreadPool>
#include <QRunnable>

#include <sys/stat.h>

ImportVcd::ImportVcd(QObject* parent) : QObject(parent)
{
    qRegisterMetaType<QString*>("QString*");
    qRegisterMetaType<qint32*>("qint32*");
    qRegisterMetaType<std::atomic<bool>*>("std::atomic<bool>*");
    m_guiThread = QCoreApplication::instance()->thread();
    m_guiWorker = new ImportVcdGuiWorker;
    m_guiWorker->moveToThread(m_guiThread);
    // By signature: the connection object of a functor connection made on a worker thread would
    // reach the GUI thread through Qt's event queue, which the thread sanitizer cannot see.
    connect(this, SIGNAL(CheckSdfFile(QString*, qint32*, std::atomic<bool>*)), m_guiWorker,
            SLOT(CheckSdfFile(QString*, qint32*, std::atomic<bool>*)));
    connect(m_guiWorker, &ImportVcdGuiWorker::SdfFileChecked, this, [this] {
        if (m_checkLoop)
            m_checkLoop->quit();
    });
}

ImportVcd::~ImportVcd()
{
    // Run returns only after the import task has deleted its reader.
    m_guiWorker->deleteLater();
}

QString ImportVcd::TargetPath(const QString& vcdPath)
{
    static const QString kVcd = QStringLiteral(".vcd");
    static const QString kSdf = QStringLiteral(".sdf");
    if (vcdPath.endsWith(kVcd) && !vcdPath.endsWith(QStringLiteral("/") + kVcd))
        return vcdPath.left(vcdPath.size() - kVcd.size()) + kSdf;
    return vcdPath + kSdf;
}

bool ImportVcd::IsSourceItself(const QString& vcdPath, const QString& sdfPath)
{
    // The same file under any name: a symbolic or a hard link.
    struct stat source;
    struct stat target;
    return ::stat(QFile::encodeName(vcdPath).constData(), &source) == 0 &&
           ::stat(QFile::encodeName(sdfPath).constData(), &target) == 0 &&
           source.st_dev == target.st_dev && source.st_ino == target.st_ino;
}

qint32 ImportVcd::Run(const QString& vcdPath, QString* sdfPath, QString* errorText)
{
    *sdfPath = TargetPath(vcdPath);
    if (!QFileInfo::exists(vcdPath)) {
        VelMsgBox::information(nullptr, QStringLiteral("File Error"),
                               QStringLiteral("File %1 not found.").arg(vcdPath), QMessageBox::Ok);
        return -1;
    }

    // The user confirms or redirects the overwriting of an existing target on the GUI thread.
    {
        qint32 result = 0;
        std::atomic<bool> done{false};
        // Publishes the target and the result to the companion, which reads the flag first.
        done.store(false);
        QEventLoop loop;
        m_checkLoop = &loop;
        emit CheckSdfFile(sdfPath, &result, &done);
        if (!done.load()) {
            PoolThreadWait lend;
            while (!done.load())
                loop.exec(QEventLoop::ExcludeUserInputEvents);
        }
        m_checkLoop = nullptr;
        if (result != 0)
            return result;
    }
    if (IsSourceItself(vcdPath, *sdfPath)) {
        VelMsgBox::critical(nullptr, QStringLiteral("File Error"),
                            QStringLiteral("File %1 cannot be replaced by its own signal database.")
                                .arg(vcdPath),
                            QMessageBox::Ok);
        return -1;
    }

    // The task runs on the global pool while this thread keeps all its events turning, so that
    // the progress dialog's Cancel reaches Abort. The task wakes the loop when it has finished.
    TaskResult task;
    QEventLoop loop;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        task.wakeUp = &loop;
    }
    {
        // Held until the task is queued; the task takes it first, so that everything written
        // here is seen there (the pool's own queue is invisible to the thread sanitizer).
        std::lock_guard<std::mutex> start(TaskStart());
        const QString source = vcdPath;
        const QString target = *sdfPath;
        QThreadPool::globalInstance()->start(QRunnable::create([this, source, target, &task] {
            { std::lock_guard<std::mutex> started(TaskStart()); }
            ImportTask(this, source, target, &task);
        }));
    }
    if (!task.done.load()) {
        PoolThreadWait lend;
        while (!task.done.load())
            loop.exec();
    }
    {
        // The task may still be posting the wake-up; the loop must outlive that.
        std::lock_guard<std::mutex> lock(m_mutex);
        task.wakeUp = nullptr;
    }
    if (task.failed) {
        *errorText = task.errorText;
        return -1;
    }
    return 0;
}

std::mutex& ImportVcd::TaskStart()
{
    static std::mutex start;
    return start;
}

void ImportVcd::ImportTask(ImportVcd* self, const QString& vcdPath, const QString& sdfPath,
                           TaskResult* result)
{
    auto* reader = new VcdReader;
    {
        std::lock_guard<std::mutex> lock(self->m_mutex);
        self->m_reader = reader;
    }
    // Relayed signal to signal, queued to the caller's thread. Connected by signature: a queued
    // functor connection made on this thread hands its slot object to the caller's thread through
    // Qt's event queue, a hand-over the thread sanitizer cannot see.
    connect(reader, SIGNAL(ProgressValue(quint8)), self, SIGNAL(ProgressValue(quint8)));
    connect(reader, SIGNAL(ProgressText(QString)), self, SIGNAL(ProgressText(QString)));
    connect(reader, SIGNAL(ProgressBusy(bool)), self, SIGNAL(ProgressBusy(bool)));
    reader->SetFiles(vcdPath, sdfPath);
    const int status = reader->Import();
    if (status != 0 || reader->IsAborted()) {
        QFile::remove(sdfPath);
        result->errorText = reader->ErrorText();
        result->failed = true;
    }
    {
        std::lock_guard<std::mutex> lock(self->m_mutex);
        self->m_reader = nullptr;
    }
    delete reader;
    std::lock_guard<std::mutex> lock(self->m_mutex);
    result->done.store(true);
    if (result->wakeUp)
        QMetaObject::invokeMethod(result->wakeUp, "quit", Qt::QueuedConnection);
}

void ImportVcd::Abort()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_reader)
        m_reader->Abort();
}
