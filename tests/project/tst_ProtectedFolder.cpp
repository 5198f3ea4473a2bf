/*
 * Checks which output folders are refused because they are a root folder, or are or hold the home
 * folder or the project folder. The folders and links are made once in initTestCase(), which also
 * sets the project path that the checked function compares with, so that setting has to be in
 * place before the rows run. Each row gives a folder and the end of the expected sentence.
 */
#include "foundation/app/AppRuntimeSettings.h"
#include "project/ProtectedFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The test runner gives every suite a fresh home folder of its own, so the folders below are
// made inside it.
class TestProtectedFolder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void reason_data();
    void reason();

private:
    QString m_home;
    QString m_elsewhere;
};

void TestProtectedFolder::initTestCase()
{
    m_home = QDir::homePath();
    QVERIFY(QDir(m_home).mkpath(QStringLiteral("projects/p1/out")));
    QVERIFY(QDir(m_home).mkpath(QStringLiteral("projects/p2")));
    // The project path is shared by the whole process, so cleanupTestCase() takes it out again.
    AppRuntimeSettings::instance()->setValue(QStringLiteral("Project/Path"),
                                             m_home + QStringLiteral("/projects/p1"));
    // A folder outside home that links to the project folder and to home.
    m_elsewhere = QDir::cleanPath(m_home + QStringLiteral("/../elsewhere"));
    QVERIFY(QDir().mkpath(m_elsewhere));
    QVERIFY(QFile::link(m_home + QStringLiteral("/projects/p1"), m_elsewhere + QStringLiteral("/p1-link")));
    QVERIFY(QFile::link(m_home, m_elsewhere + QStringLiteral("/home-link")));
}

void TestProtectedFolder::cleanupTestCase()
{
    // The links are removed as links: what they point to, the home and project folders, is not
    // followed.
    QDir(m_elsewhere).removeRecursively();
    AppRuntimeSettings::instance()->remove(QStringLiteral("Project/Path"));
}

void TestProtectedFolder::reason_data()
{
    QTest::addColumn<QString>("folder"); // relative to home, or absolute
    QTest::addColumn<QString>("reason"); // "" when the folder may be used
    QTest::newRow("root") << "/" << "is a root folder";
    // The path has to be resolved before it is compared, as its text is not "/".
    QTest::newRow("root spelled otherwise") << "/tmp/.." << "is a root folder";
    QTest::newRow("home") << "." << "is or holds the home folder";
    QTest::newRow("above home") << ".." << "is or holds the home folder";
    QTest::newRow("link to home") << "../elsewhere/home-link" << "is or holds the home folder";
    QTest::newRow("project folder") << "projects/p1" << "is or holds the project folder";
    QTest::newRow("project folder with slash") << "projects/p1/" << "is or holds the project folder";
    QTest::newRow("above the project") << "projects" << "is or holds the project folder";
    QTest::newRow("link to the project") << "../elsewhere/p1-link" << "is or holds the project folder";
    QTest::newRow("inside the project") << "projects/p1/out" << "";
    QTest::newRow("beside the project") << "projects/p2" << "";
    // "p1x" begins with "p1" but is a different folder, so whole path parts must be compared.
    QTest::newRow("name that begins like the project") << "projects/p1x" << "";
    // A folder that does not exist yet has no resolved path of its own and must still be accepted.
    QTest::newRow("not there yet") << "projects/p2/new/out" << "";
    QTest::newRow("empty") << "" << "";
}

void TestProtectedFolder::reason()
{
    QFETCH(QString, folder);
    QFETCH(QString, reason);
    // An empty folder is passed on as empty; prefixed with home it would become the home folder
    // and be refused.
    const QString path = folder.isEmpty() || QDir::isAbsolutePath(folder)
                             ? folder
                             : m_home + QLatin1Char('/') + folder;
    const QString text = ProtectedOutputFolderReason(path);
    if (reason.isEmpty()) {
        QVERIFY2(text.isEmpty(), qPrintable(text));
        return;
    }
    // The sentence quotes the path as it was passed, with ".." or a closing slash kept, and not
    // its resolved form.
    QCOMPARE(text, QStringLiteral("The output folder \"%1\" %2.").arg(path, reason));
}

QTEST_GUILESS_MAIN(TestProtectedFolder)
#include "tst_ProtectedFolder.moc"
