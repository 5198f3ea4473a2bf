/*
 * Runs the file interface over its local and its remote implementation, the remote one against an
 * in-memory service. Calls on a VelFileRemote go to the service, whose results come back as
 * messages; the tests check how these turn into return values and Log signals. The fake is a
 * member of the test object, so a test can preload files or scripted messages, act through the
 * file object, then look into the fake's maps. It is replaced before each test function and data
 * row, so nothing stored there carries over, while the temporary folder is shared by the whole
 * run.
 */
#include "foundation/files/RemoteFileService.h"
#include "foundation/files/VelFileLocal.h"
#include "foundation/files/VelFileRemote.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// A remote file service that keeps its files in memory. Each operation can be given extra
// messages to return (by operation name), and reads can be cut short.
class FakeFileService : public RemoteFileService
{
public:
    // Position and name belong to the handle, the bytes to the files map. Two handles on one name
    // therefore see each other's writes but move independently.
    struct OpenFile
    {
        QString name;
        qint64 pos = 0;
    };
    QMap<QString, QByteArray> files;
    QMap<int, OpenFile> handles;
    // Keyed by the operation names passed to result(), such as "open" or "read". Scripted messages
    // are put into the result before the ones the fake adds itself.
    QMap<QString, QList<VelResMessage>> extra;
    qint64 readLimit = -1; // most bytes one read returns; -1 no limit
    // Pointers handed to unmap(), in call order. They are kept for comparison and are not
    // dereferenced or freed here.
    QList<uchar *> unmapped;
    int nextHandle = 1;

    // Opening without WriteOnly requires an existing file; on that failure the handle is left as
    // the caller passed it. Any mode that writes creates a missing file.
    VelRes open(const QString &fileName, QIODevice::OpenMode mode, int &handle) override
    {
        VelRes r = result("open");
        if (!(mode & QIODevice::WriteOnly) && !files.contains(fileName)) {
            r.AddMessage(VelResMessage(1, "no such file " + fileName, VelResMessage::Error, false, false));
            return r;
        }
        // Follows QIODevice's rule that plain WriteOnly empties the file. ReadWrite contains both
        // bits, so the masked comparison is false and "abcdef" survives opening with ReadWrite;
        // WriteOnly with Append keeps the content too.
        const bool truncate = (mode & QIODevice::Truncate) ||
                              ((mode & QIODevice::ReadWrite) == QIODevice::WriteOnly &&
                               !(mode & QIODevice::Append));
        if (truncate)
            files[fileName].clear();
        else if (!files.contains(fileName))
            files[fileName];
        handle = nextHandle++;
        // Appending starts at the current size, so this must come after the truncation above: with
        // both flags set the position is then 0, not the old length.
        handles[handle] = {fileName, (mode & QIODevice::Append) ? files[fileName].size() : 0};
        return r;
    }
    VelRes close(int handle) override
    {
        handles.remove(handle);
        return result("close");
    }
    VelRes flush(int) override { return result("flush"); }
    // For a missing file the output argument stays untouched, so a caller has to go by the error
    // message and not by the number.
    VelRes size(const QString &fileName, qint64 &size) override
    {
        VelRes r = result("size");
        if (!files.contains(fileName))
            r.AddMessage(VelResMessage(2, "no such file", VelResMessage::Error, false, false));
        else
            size = files[fileName].size();
        return r;
    }
    // The flag is set even when a scripted error goes along with it, so the result can carry a
    // failure and a usable value together.
    VelRes exists(const QString &fileName, bool &exists) override
    {
        exists = files.contains(fileName);
        return result("exists");
    }
    VelRes remove(const QString &fileName) override
    {
        VelRes r = result("remove");
        if (!files.remove(fileName))
            r.AddMessage(VelResMessage(3, "cannot remove", VelResMessage::Error, false, false));
        return r;
    }
    // length is the wish on entry and the number of bytes delivered on return. Coming up short is
    // not an error: with ten bytes, position 4 and a limit of 4, asking for 10 gives 4 bytes and
    // moves to 8.
    VelRes read(int handle, char *data, qint64 &length) override
    {
        VelRes r = result("read");
        OpenFile &f = handles[handle];
        const QByteArray &bytes = files[f.name];
        qint64 n = qMin(length, bytes.size() - f.pos);
        if (readLimit >= 0)
            n = qMin(n, readLimit);
        memcpy(data, bytes.constData() + f.pos, size_t(n));
        f.pos += n;
        length = n;
        return r;
    }
    VelRes write(int handle, const char *data, qint64 &length) override
    {
        VelRes r = result("write");
        OpenFile &f = handles[handle];
        QByteArray &bytes = files[f.name];
        // Overwrites in place and grows the array where the data runs past its end: ten bytes at 0
        // and then six at 10 give 16. length is left alone, meaning that everything was written.
        bytes.replace(int(f.pos), int(length), QByteArray(data, int(length)));
        f.pos += length;
        return r;
    }
    // Copies the range into memory the caller provides, independent of the handle's position. A
    // range ending exactly at the file's end is accepted; one going past it gives an error and
    // leaves the buffer as it was.
    VelRes map(int handle, qint64 offset, qint64 size, uchar *buffer) override
    {
        VelRes r = result("map");
        const QByteArray &bytes = files[handles[handle].name];
        if (offset + size > bytes.size())
            r.AddMessage(VelResMessage(4, "beyond the end", VelResMessage::Error, false, false));
        else
            memcpy(buffer, bytes.constData() + offset, size_t(size));
        return r;
    }
    VelRes unmap(int, uchar *buffer) override
    {
        unmapped << buffer;
        return result("unmap");
    }

private:
    // Builds a new result for each call, so whatever a caller does to it does not change the
    // script, and the same messages come again next time.
    VelRes result(const char *op) const
    {
        VelRes r;
        for (const VelResMessage &m : extra.value(QLatin1String(op)))
            r.AddMessage(m);
        return r;
    }
};

using LogSpy = QSignalSpy;

// Log is overloaded, so the signal has to be chosen by its argument types. The spy comes in a
// unique_ptr because a QSignalSpy can be neither copied nor moved. Its arguments are text, type
// and box flag, in this order.
std::unique_ptr<LogSpy> spyLog(VelFileRemote &file)
{
    return std::make_unique<LogSpy>(
        &file, qOverload<const QString &, VelLog::MessageType, bool>(&VelFileRemote::Log));
}

// Makes a message that is not yet handled. Severities used in this file run from 1 (debug) over 3
// (warning) and 4 (error) to 5 (critical).
VelResMessage msg(int id, const QString &text, int severity, bool box = false)
{
    return VelResMessage(id, text, severity, false, box);
}

} // namespace

// Lets QList<VelResMessage> be a test data column. The macro has to stand outside any namespace
// and before the first use of the type in a QVariant.
Q_DECLARE_METATYPE(VelResMessage)

class tst_VelFile : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    FakeFileService m_service;

    // Any kind but "local" gives the remote file, which works on the address of m_service.
    // Assigning a new service in init() keeps that address and swaps the contents.
    std::unique_ptr<VelFile> make(const QString &kind)
    {
        if (kind == QLatin1String("local"))
            return std::make_unique<VelFileLocal>();
        return std::make_unique<VelFileRemote>(&m_service);
    }

private slots:
    // Qt Test calls this before each data row too, so handles, scripts and the read limit start
    // from their defaults every time.
    void init() { m_service = FakeFileService(); }

    void roundTripThroughTheInterface_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("local") << "local";
        QTest::newRow("remote") << "remote";
    }

    // Runs the same steps on both implementations, so a difference in behaviour shows up as one
    // failing row.
    void roundTripThroughTheInterface()
    {
        QFETCH(QString, kind);
        const QString name = m_dir.filePath(kind + ".sdf");
        const QByteArray content("0123456789abcdef");

        std::unique_ptr<VelFile> file = make(kind);
        QVERIFY(file->setFileName(name));
        QCOMPARE(file->fileName(), name);
        QVERIFY(!file->exists());
        QVERIFY(file->open(QIODevice::WriteOnly));
        QCOMPARE(file->write(content.constData(), 10), qint64(10));
        // Continues where the first write ended; the size of 16 checked below would be wrong if
        // the position were lost between the calls.
        QCOMPARE(file->write(content.constData() + 10, 6), qint64(6));
        file->close();
        QVERIFY(file->exists());
        QCOMPARE(file->size(), qint64(16));

        QVERIFY(file->open(QIODevice::ReadOnly));
        char head[4];
        QCOMPARE(file->read(head, 4), qint64(4));
        QCOMPARE(QByteArray(head, 4), content.left(4));
        file->close();
        // Opening again returns to the start. Without it readAll() would begin after the four
        // bytes already read.
        QVERIFY(file->open(QIODevice::ReadOnly));
        QCOMPARE(file->readAll(), content);
        // The position is at the end by now, so this also shows that mapping counts its offset
        // from the start of the file: 4 and 8 give "456789ab".
        const uchar *mapped = file->map(4, 8);
        QVERIFY(mapped);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(mapped), 8), content.mid(4, 8));
        file->close();

        QVERIFY(file->remove());
        QVERIFY(!file->exists());
    }

    void localFailuresAreQFiles()
    {
        VelFileLocal file;
        file.setFileName(m_dir.filePath("absent.sdf"));
        QVERIFY(!file.exists());
        QVERIFY(!file.open(QIODevice::ReadOnly));
        QVERIFY(!file.remove());
        QCOMPARE(file.map(0, 4), static_cast<uchar *>(nullptr));
        QVERIFY(file.readAll().isEmpty());

        file.setFileName(m_dir.filePath("small.sdf"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("abc", 3);
        file.close();
        QCOMPARE(file.map(0, 3), static_cast<uchar *>(nullptr)); // not open
        QVERIFY(file.open(QIODevice::ReadOnly));
        char buf[8];
        // Asking for more than the file holds is no failure: the three bytes there are returned,
        // not -1.
        QCOMPARE(file.read(buf, 8), qint64(3));
    }

    void remoteFailuresBecomeResultsAndOneLog_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("text");
        QTest::newRow("open") << "open" << "no such file ";
        QTest::newRow("size") << "size" << "no such file";
        QTest::newRow("remove") << "remove" << "cannot remove";
        QTest::newRow("exists") << "exists" << "service down";
    }

    void remoteFailuresBecomeResultsAndOneLog()
    {
        QFETCH(QString, operation);
        QFETCH(QString, text);
        // Set on every row, so an open, size or remove that also reported an exists() call would
        // break the check for a single log entry.
        m_service.extra["exists"] = {msg(9, "service down", VelResMessage::Critical)};
        VelFileRemote file(&m_service);
        file.setFileName("f");
        auto logs = spyLog(file);
        if (operation == "open")
            QVERIFY(!file.open(QIODevice::ReadOnly));
        else if (operation == "size")
            QCOMPARE(file.size(), qint64(-1));
        else if (operation == "remove")
            QVERIFY(!file.remove());
        else
            QVERIFY(!file.exists());
        QCOMPARE(logs->count(), 1);
        QVERIFY((*logs)[0][0].toString().startsWith(text));
    }

    void reportCollectsUnhandledMessagesOnce_data()
    {
        QTest::addColumn<QList<VelResMessage>>("messages");
        QTest::addColumn<bool>("allowBox");
        QTest::addColumn<QString>("text"); // empty: no Log at all
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("box");

        // Nothing is logged unless a message of severity 4 or more is present. Once there is one,
        // the lower ones are included as well, as the rows with "dbg" and "w" show.
        QTest::newRow("only warnings and lower: nothing")
            << QList<VelResMessage>{msg(1, "w", 3), msg(2, "d", 1)} << true << QString() << 0 << false;
        QTest::newRow("same id reported once")
            << QList<VelResMessage>{msg(5, "first", 4), msg(5, "second", 4)} << true
            << "first" << int(VelLog::Error) << false;
        QTest::newRow("error and debug: type of the error")
            << QList<VelResMessage>{msg(1, "err", 4), msg(2, "dbg", 1)} << true << "err\ndbg"
            << int(VelLog::Error) << false;
        // The type follows the highest severity, the text the order of adding: severities 4, 5, 3
        // give CriticalError with "e", "c", "w".
        QTest::newRow("critical wins")
            << QList<VelResMessage>{msg(1, "e", 4), msg(2, "c", 5), msg(3, "w", 3)} << true
            << "e\nc\nw" << int(VelLog::CriticalError) << false;
        // The handled message asks for a box, yet none is expected: a skipped message adds neither
        // its text nor its box flag.
        QTest::newRow("handled messages are skipped")
            << QList<VelResMessage>{VelResMessage(1, "old", 4, true, true), msg(2, "new", 4)}
            << true << "new" << int(VelLog::Error) << false;
        QTest::newRow("box when a message and the result allow it")
            << QList<VelResMessage>{msg(1, "a", 4), msg(2, "b", 4, true)} << true << "a\nb"
            << int(VelLog::Error) << true;
        QTest::newRow("no box when the result forbids it")
            << QList<VelResMessage>{msg(1, "a", 4, true)} << false << "a" << int(VelLog::Error)
            << false;
    }

    void reportCollectsUnhandledMessagesOnce()
    {
        QFETCH(QList<VelResMessage>, messages);
        QFETCH(bool, allowBox);
        QFETCH(QString, text);
        QFETCH(int, type);
        QFETCH(bool, box);

        // A service whose close returns the scripted result.
        struct Scripted : FakeFileService
        {
            VelRes scripted;
            VelRes close(int) override { return scripted; }
        } service;
        for (const VelResMessage &m : messages)
            service.scripted.AddMessage(m);
        service.scripted.SetAllowMessageBox(allowBox);

        VelFileRemote file(&service);
        auto logs = spyLog(file);
        // The file was not opened. close() is used because it passes the service's result on to
        // the report, whatever the handle.
        file.close();
        if (text.isEmpty()) {
            QCOMPARE(logs->count(), 0);
            return;
        }
        QCOMPARE(logs->count(), 1);
        QCOMPARE((*logs)[0][0].toString(), text);
        QCOMPARE(int((*logs)[0][1].value<VelLog::MessageType>()), type);
        QCOMPARE((*logs)[0][2].toBool(), box);
        // The service's own result is untouched: a later call holding it reports it again.
        file.close();
        QCOMPARE(logs->count(), 2);
    }

    void readAllOfAShortReadIsEmpty()
    {
        m_service.files["f"] = "0123456789";
        m_service.readLimit = 4;
        VelFileRemote file(&m_service);
        file.setFileName("f");
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The service delivered 4 of 10 bytes, and readAll() returns nothing rather than a part
        // that could pass for the whole file. Those four bytes are consumed all the same, so the
        // next read starts at "4".
        QVERIFY(file.readAll().isEmpty());
        char buf[10];
        QCOMPARE(file.read(buf, 10), qint64(4)); // a plain read returns what the service read
        QCOMPARE(QByteArray(buf, 4), QByteArray("4567"));
    }

    void failedReadAndWriteReturnMinusOne_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("severity");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("read error") << "read" << 4 << qint64(-1);
        QTest::newRow("read warning") << "read" << 3 << qint64(6);
        QTest::newRow("write critical") << "write" << 5 << qint64(-1);
        QTest::newRow("write warning") << "write" << 3 << qint64(6);
    }

    // The fake moves all six bytes whatever messages are scripted, so -1 can come only from the
    // severity: 4 and 5 fail the call, 3 leaves the count at 6.
    void failedReadAndWriteReturnMinusOne()
    {
        QFETCH(QString, operation);
        QFETCH(int, severity);
        QFETCH(qint64, expected);
        m_service.files["f"] = "abcdef";
        m_service.extra[operation] = {msg(1, "trouble", severity)};
        VelFileRemote file(&m_service);
        file.setFileName("f");
        auto logs = spyLog(file);
        // ReadWrite keeps the six bytes in place; WriteOnly would empty the file, and a read needs
        // the ReadOnly bit.
        QVERIFY(file.open(QIODevice::ReadWrite));
        char buf[6] = {'u', 'v', 'w', 'x', 'y', 'z'};
        const qint64 n = operation == "read" ? file.read(buf, 6) : file.write(buf, 6);
        QCOMPARE(n, expected);
        QCOMPARE(logs->count(), 0); // reads and writes are not reported
    }

    void mapReusesItsBuffer()
    {
        m_service.files["f"] = "0123456789abcdefghij";
        VelFileRemote file(&m_service);
        file.setFileName("f");
        auto logs = spyLog(file);
        QVERIFY(file.open(QIODevice::ReadOnly));

        const uchar *first = file.map(0, 8);
        QVERIFY(first);
        // Reusing the buffer overwrites it, so the bytes seen through the first pointer are now
        // "abcd". A mapping has to be used up before the next map() call.
        const uchar *smaller = file.map(10, 4);
        QCOMPARE(smaller, first); // large enough: kept
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(smaller), 4), QByteArray("abcd"));
        const uchar *larger = file.map(2, 16);
        QVERIFY(larger);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(larger), 16), QByteArray("23456789abcdefgh"));

        // 10 + 16 is 26, beyond the 20 bytes, so the service refuses and one entry is logged. The
        // mapping of "ij" further down shows that a failed or empty request does not block later
        // ones.
        QCOMPARE(file.map(10, 16), static_cast<uchar *>(nullptr));
        QCOMPARE(logs->count(), 1);
        QCOMPARE(file.map(0, 0), static_cast<uchar *>(nullptr));
        const uchar *again = file.map(18, 2);
        QVERIFY(again);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(again), 2), QByteArray("ij"));

        QVERIFY(file.unmap(const_cast<uchar *>(again)));
        QCOMPARE(m_service.unmapped, QList<uchar *>{const_cast<uchar *>(again)});
    }

    void remoteServesAsAQIODevice()
    {
        m_service.files["f"] = "line one\nline two\n";
        VelFileRemote file(&m_service);
        file.setFileName("f");
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        // readAll() and readLine() are not virtual in QIODevice, so calls through this pointer run
        // the base class code, which gets its bytes from the reading functions VelFileRemote
        // supplies.
        QIODevice *device = &file;
        QCOMPARE(device->readLine(), QByteArray("line one\n"));
        QCOMPARE(device->readAll(), QByteArray("line two\n"));
        file.close();
        QVERIFY(!device->isOpen());
        QVERIFY(!m_service.handles.contains(file.handle()));
    }

    void withoutAServiceEveryOperationFails()
    {
        // Built without a service. Each of the three calls returns its failure value and logs
        // once, instead of following a null pointer.
        VelFileRemote file;
        file.setFileName("f");
        auto logs = spyLog(file);
        QVERIFY(!file.open(QIODevice::ReadOnly));
        QCOMPARE(file.size(), qint64(-1));
        QVERIFY(!file.exists());
        QCOMPARE(logs->count(), 3);
        QCOMPARE((*logs)[0][0].toString(), QStringLiteral("No remote file service."));
    }
};

// No window system is needed here, a QCoreApplication is enough. The moc file has to be included
// below because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(tst_VelFile)
#include "tst_VelFile.moc"
