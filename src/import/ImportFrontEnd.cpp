#include "import/ImportFrontEnd.h"

#include "foundation/messages/VelMsgBox.h"
#include "import/ImportVcdGuiWorker.h"
#include "sigdb/encode/PoolThreadWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <sys/stat.h>

ImportFrontEnd::ImportFrontEnd(QObject* parent, ImportVcdGuiWorker* companion)
    : QObject(parent), m_guiWorker(companion)
{
    qRegisterMetaType<QString*>("QString*");
    qRegisterMetaType<qint32*>("qint32*");
    qRegisterMetaType<std::atomic<bool>*>("std::atomic<bool>*");
    m_guiThread = QCoreApplication::instance()->thread();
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

ImportFrontEnd::~ImportFrontEnd()
{
    m_guiWorker->deleteLater();
}

bool ImportFrontEnd::IsSourceItself(const QString& source, const QString& target)
{
    // The same file under any name: a symbolic or a hard link.
    struct stat a;
    struct stat b;
    return ::stat(QFile::encodeName(source).constData(), &a) == 0 &&
           ::stat(QFile::encodeName(target).constData(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

qint32 ImportFrontEnd::CheckFiles(const QString& source, QString* target)
{
    if (!QFileInfo::exists(source)) {
        VelMsgBox::information(nullptr, QStringLiteral("File Error"),
                               QStringLiteral("File %1 not found.").arg(source), QMessageBox::Ok);
        return -1;
    }
    {
        qint32 result = 0;
        std::atomic<bool> done{false};
        // Publishes the target and the result to the companion, which reads the flag first.
        done.store(false);
        QEventLoop loop;
        m_checkLoop = &loop;
        emit CheckSdfFile(target, &result, &done);
        if (!done.load()) {
            PoolThreadWait lend;
            while (!done.load())
                loop.exec(QEventLoop::ExcludeUserInputEvents);
        }
        m_checkLoop = nullptr;
        if (result != 0)
            return result;
    }
    if (IsSourceItself(source, *target)) {
        VelMsgBox::critical(nullptr, QStringLiteral("File Error"),
                            QStringLiteral("File %1 cannot be replaced by its own signal database.")
                                .arg(source),
                            QMessageBox::Ok);
        return -1;
    }
    return 0;
}
