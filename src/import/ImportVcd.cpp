#include "import/ImportVcd.h"

#include "foundation/VelMsgBox.h"
#include "import/ImportVcdGuiWorker.h"
#include "import/VcdReader.h"
#include "sigdb/encode/PoolThreadWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>

#include <sys/stat.h>

ImportVcd::ImportVcd(QObject* parent) : QObject(parent)
{
    qRegisterMetaType<QString*>("QString*");
    qRegisterMetaType<qint32*>("qint32*");
    qRegisterMetaType<std::atomic<bool>*>("std::atomic<bool>*");
    m_guiThread = QCoreApplication::instance()->thread();
    m_guiWorker = new ImportVcdGuiWorker;
    m_guiWorker->moveToThread(m_guiThread);
    connect(this, &ImportVcd::CheckSdfFile, m_guiWorker, &ImportVcdGuiWorker::CheckSdfFile);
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
        QEventLoop loop;
        connect(m_guiWorker, &ImportVcdGuiWorker::SdfFileChecked, &loop, &QEventLoop::quit,
                Qt::QueuedConnection);
        emit CheckSdfFile(sdfPath, &result, &done);
        if (!done.load()) {
            PoolThreadWait lend;
            while (!done.load())
                loop.exec(QEventLoop::ExcludeUserInputEvents);
        }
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

    TaskResult task;
    QEventLoop loop;
    QFutureWatcher<void> watcher;
    connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(QtConcurrent::run(QThreadPool::globalInstance(), &ImportVcd::ImportTask, this,
                                        vcdPath, *sdfPath, &task));
    if (!task.done.load()) {
        PoolThreadWait lend;
        while (!task.done.load())
            loop.exec();
    }
    watcher.waitForFinished();
    if (task.failed) {
        *errorText = task.errorText;
        return -1;
    }
    return 0;
}

void ImportVcd::ImportTask(ImportVcd* self, const QString& vcdPath, const QString& sdfPath,
                           TaskResult* result)
{
    auto* reader = new VcdReader;
    {
        std::lock_guard<std::mutex> lock(self->m_readerMutex);
        self->m_reader = reader;
    }
    connect(reader, &VcdReader::ProgressValue, self, &ImportVcd::ProgressValue);
    connect(reader, &VcdReader::ProgressText, self, &ImportVcd::ProgressText);
    connect(reader, &VcdReader::ProgressBusy, self, &ImportVcd::ProgressBusy);
    reader->SetFiles(vcdPath, sdfPath);
    const int status = reader->Import();
    if (status != 0 || reader->IsAborted()) {
        QFile::remove(sdfPath);
        result->errorText = reader->ErrorText();
        result->failed = true;
    }
    {
        std::lock_guard<std::mutex> lock(self->m_readerMutex);
        self->m_reader = nullptr;
    }
    delete reader;
    result->done.store(true);
}

void ImportVcd::Abort()
{
    std::lock_guard<std::mutex> lock(m_readerMutex);
    if (m_reader)
        m_reader->Abort();
}
