/*
 * Converts an .hdf database to an .sdf file and returns only when the result is there. Run picks
 * the target, has it checked, starts a converter and spins an event loop until ConversionDone
 * stores the result and quits that loop. m_mutex guards the converter pointer, through which Abort
 * reaches a running conversion.
 */
#include "import/ImportHdf.h"

#include "import/ImportHdfGuiWorker.h"
#include "import/legacy/Wdf2Sdf.h"
#include "sigdb/encode/PoolThreadWait.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>

ImportHdf::ImportHdf(QObject* parent) : ImportFrontEnd(parent, new ImportHdfGuiWorker) {}

ImportHdf::~ImportHdf()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    delete m_converter;
}

// /data/run1/top.hdf gives /data/run1.sdf, while a header in the root folder, /top.hdf, gives
// /top.sdf.
QString ImportHdf::TargetPath(const QString& hdfPath)
{
    // The folder that holds the header is the database; its name gives the target beside it.
    const QString folder = QFileInfo(hdfPath).absolutePath();
    const QFileInfo folderInfo(folder);
    if (QDir(folder).isRoot() || folderInfo.fileName().isEmpty()) {
        QString target = hdfPath;
        if (target.endsWith(QLatin1String(".hdf")))
            target.chop(4);
        return target + QStringLiteral(".sdf");
    }
    QString parent = folderInfo.path();
    // A folder directly under the root has "/" as its parent path, which must not get a second
    // slash.
    if (!parent.endsWith(QLatin1Char('/')))
        parent += QLatin1Char('/');
    return parent + QStringLiteral("%1.%2").arg(folderInfo.fileName(), QStringLiteral("sdf"));
}

qint32 ImportHdf::Run(const QString& hdfPath, QString* sdfPath, QString* errorText)
{
    (void)errorText;
    *sdfPath = TargetPath(hdfPath);
    // CheckFiles may change *sdfPath, so the converter gets the path only after it.
    const qint32 checked = CheckFiles(hdfPath, sdfPath);
    if (checked != 0)
        return checked;

    auto* converter = new Wdf2Sdf(this);
    connect(converter, SIGNAL(Progress(quint8)), this, SIGNAL(ProgressValue(quint8)));
    connect(converter, SIGNAL(ProgressText(QString)), this, SIGNAL(ProgressText(QString)));
    connect(converter, SIGNAL(ProgressBusy(bool)), this, SIGNAL(ProgressBusy(bool)));
    connect(converter, SIGNAL(ConversionDone(qint32)), this, SLOT(ConversionDone(qint32)));
    converter->SetHdfFile(hdfPath);
    converter->SetSdfFile(*sdfPath);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_converter = converter;
    }
    // Reset before Start, so a conversion that ends within Start leaves it true and the wait is
    // skipped.
    m_done = false;
    QEventLoop loop;
    m_loop = &loop;
    converter->Start();
    if (!m_done) {
        PoolThreadWait lend;
        while (!m_done)
            loop.exec();
    }
    m_loop = nullptr;
    return m_result;
}

void ImportHdf::ConversionDone(qint32 result)
{
    m_result = result;
    m_done = true;
    Wdf2Sdf* converter = nullptr;
    {
        // Only the pointer is taken under the lock: the delete waits, and holding the lock for
        // that would block Abort. Once the pointer is null, Abort does nothing.
        std::lock_guard<std::mutex> lock(m_mutex);
        converter = m_converter;
        m_converter = nullptr;
    }
    delete converter; // waits for the pool task to have returned
    if (m_loop)
        m_loop->quit();
}

void ImportHdf::Abort()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_converter)
        m_converter->Abort();
}
