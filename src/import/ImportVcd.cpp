#include "import/ImportVcd.h"

#include "import/PoolJob.h"

#include "import/ImportVcdGuiWorker.h"
#include "import/VcdReader.h"
#include "sigdb/encode/PoolThreadWait.h"

#include <QEventLoop>
#include <QFile>
#include <QThreadPool>

ImportVcd::ImportVcd(QObject* parent) : ImportFrontEnd(parent, new ImportVcdGuiWorker) {}

// Run returns only after the import task has deleted its reader.
ImportVcd::~ImportVcd() = default;

QString ImportVcd::TargetPath(const QString& vcdPath)
{
    static const QString kVcd = QStringLiteral(".vcd");
    static const QString kSdf = QStringLiteral(".sdf");
    if (vcdPath.endsWith(kVcd) && !vcdPath.endsWith(QStringLiteral("/") + kVcd))
        return vcdPath.left(vcdPath.size() - kVcd.size()) + kSdf;
    return vcdPath + kSdf;
}

qint32 ImportVcd::Run(const QString& vcdPath, QString* sdfPath, QString* errorText)
{
    *sdfPath = TargetPath(vcdPath);
    const qint32 checked = CheckFiles(vcdPath, sdfPath);
    if (checked != 0)
        return checked;

    // The task runs on the global pool while this thread keeps all its events turning, so that
    // the progress dialog's Cancel reaches Abort. The task wakes the loop when it has finished.
    TaskResult task;
    QEventLoop loop;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        task.wakeUp = &loop;
    }
    {
        const QString source = vcdPath;
        const QString target = *sdfPath;
        PoolJob::Start(QThreadPool::globalInstance(), [this, source, target, &task] {
            ImportTask(this, source, target, &task);
        });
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
