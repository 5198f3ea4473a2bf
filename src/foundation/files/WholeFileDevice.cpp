/*
 * Feeds a QIODevice's writes into m_file, whose new file replaces the target only through Commit,
 * since close and the destructor both go through Cancel.
 */
#include "foundation/files/WholeFileDevice.h"

WholeFileDevice::WholeFileDevice(const QString &target, QObject *parent) : QIODevice(parent), m_file(target) {}

WholeFileDevice::~WholeFileDevice()
{
    Cancel();
}

bool WholeFileDevice::open(OpenMode mode)
{
    if (isOpen() || (mode & ReadOnly) || !(mode & WriteOnly) || (mode & Append)) {
        setErrorString(QStringLiteral("A whole file is opened write-only, once."));
        return false;
    }
    if (!m_file.Open()) {
        TakeReason();
        return false;
    }
    setErrorString(QString());
    return QIODevice::open(mode | Unbuffered);
}

void WholeFileDevice::close()
{
    Cancel();
}

bool WholeFileDevice::Commit()
{
    if (!isOpen()) {
        setErrorString(QStringLiteral("The file is not open."));
        return false;
    }
    // The base close is named because this class's own close() would cancel the file. It runs
    // before m_file.Commit() so that a QTextStream still attached flushes its pending text into
    // the file.
    QIODevice::close();
    const bool committed = m_file.Commit();
    // QIODevice::close() clears the error string, so the reason is set again afterwards.
    TakeReason();
    return committed;
}

void WholeFileDevice::Cancel()
{
    m_file.Cancel();
    if (isOpen())
        QIODevice::close();
}

qint64 WholeFileDevice::readData(char *, qint64)
{
    return -1;
}

qint64 WholeFileDevice::writeData(const char *data, qint64 size)
{
    if (m_file.Write(data, size))
        return size;
    TakeReason();
    return -1;
}

void WholeFileDevice::TakeReason()
{
    if (m_file.Failed())
        setErrorString(m_file.ErrorString());
}
