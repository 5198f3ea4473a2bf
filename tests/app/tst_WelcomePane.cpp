/*
 * Checks the welcome page and the banner by sending them mouse clicks and watching what comes out:
 * signals from the page, opened web addresses from the banner. A table of label names and expected
 * signals drives the page's clicks, one fresh page per row. An https handler set before the first
 * test collects opened addresses in a recorder that the whole test class shares. The banner test
 * compares that recorder's running total, so it needs the list to be empty when it starts.
 */
#include "app/Banner.h"
#include "app/WelcomePane.h"
#include "foundation/widgets/ClickableLabel.h"

#include <QDesktopServices>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

// Takes the place of the desktop's browser. Qt calls the slot by its name, so it must stay a slot
// named as registered and taking a QUrl.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

class TestWelcomePane : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void clicks_data();
    void clicks();
    void texts();
    void bannerOpensTheWebSite();

private:
    UrlRecorder m_urls;
};

void TestWelcomePane::initTestCase()
{
    // Only https goes to the recorder; an address with another scheme would still reach the
    // desktop.
    QDesktopServices::setUrlHandler("https", &m_urls, "open");
}

void TestWelcomePane::clicks_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("signal"); // empty: none

    // An icon and its text are separate labels that must give the same signal. The second string
    // is looked up as a signal name, so it must match the page's spelling exactly.
    const QList<QPair<const char *, const char *>> rows = {
        {"createNewProjectIcon_label", "NewProjectFile"},
        {"createNewProject_label", "NewProjectFile"},
        {"openProjectIcon_label", "OpenProjectFile"},
        {"openProject_label", "OpenProjectFile"},
        {"openRecentIcon_label", "OpenRecentProjectFile"},
        {"openRecent_label", "OpenRecentProjectFile"},
        {"userGuideIcon_label", "UserGuide"},
        {"userGuide_label", "UserGuide"},
        {"gettingStarted_label", "GettingsStarted"},
        {"knowledgeBaseIcon_label", "KnowledgeBase"},
        {"knowledgeBase_label", "KnowledgeBase"},
        {"separator_label", ""},
        {"label_3", ""},
        {"label_12", ""},
        {"label_6", ""},
        {"label_15", ""},
        {"label_9", ""},
    };
    for (const auto &row : rows)
        QTest::newRow(row.first) << QString(row.first) << QString(row.second);
    // The empty label name makes the click go to the page itself.
    QTest::newRow("empty space") << QString() << QString();
}

void TestWelcomePane::clicks()
{
    QFETCH(QString, label);
    QFETCH(QString, signal);

    WelcomePane page;
    // The size decides where the empty-space click lands: 800 - 5 and 450 - 5 give (795, 445).
    page.resize(800, 450);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    const QStringList signalNames = {"NewProjectFile", "OpenProjectFile", "OpenRecentProjectFile",
                                     "UserGuide",      "GettingsStarted", "KnowledgeBase"};
    QList<QSignalSpy *> spies;
    for (const QString &name : signalNames) {
        // The lookup needs the full signature, hence the "()"; a renamed signal gives -1 and fails
        // here.
        const int index = page.metaObject()->indexOfSignal(qPrintable(name + "()"));
        QVERIFY(index >= 0);
        spies << new QSignalSpy(&page, page.metaObject()->method(index));
    }
    QWidget *target = label.isEmpty() ? static_cast<QWidget *>(&page)
                                      : page.findChild<QLabel *>(label);
    QVERIFY(target);
    // Empty space: the page's bottom right corner.
    const QPoint at = label.isEmpty() ? QPoint(page.width() - 5, page.height() - 5)
                                      : target->rect().center();
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, at);
    // Every signal is counted, not just the expected one: for "userGuide_label" that means
    // "UserGuide:1" and 0 for the other five. The name is part of the compared text so that a
    // failure shows which signal was wrong.
    for (int i = 0; i < signalNames.size(); ++i)
        QCOMPARE(signalNames[i] + ":" + QString::number(spies[i]->count()),
                 signalNames[i] + ":" + QString::number(signalNames[i] == signal ? 1 : 0));
    qDeleteAll(spies);
}

void TestWelcomePane::texts()
{
    WelcomePane page;
    QCOMPARE(page.sizeHint(), QSize(750, 375));
    QCOMPARE(page.findChild<QLabel *>("label_9")->text(),
             QStringLiteral("<html><head/><body><p>Open an recently used project.</p></body></html>"));
    QCOMPARE(page.findChild<QLabel *>("openRecent_label")->text(),
             QStringLiteral("<html><head/><body><p><span style=\" text-decoration: underline; "
                            "color:#0000ff;\">Open Recent Project</span></p></body></html>"));
    for (const char *picture : {"createNewProjectIcon_label", "openProjectIcon_label",
                                "openRecentIcon_label", "userGuideIcon_label",
                                "knowledgeBaseIcon_label"}) {
        auto *label = page.findChild<QLabel *>(picture);
        QVERIFY2(!label->pixmap(Qt::ReturnByValue).isNull(), picture);
        // Equal minimum and maximum pin the icon at 64 x 64 whatever the layout does.
        QCOMPARE(label->minimumSize(), QSize(64, 64));
        QCOMPARE(label->maximumSize(), QSize(64, 64));
    }
}

void TestWelcomePane::bannerOpensTheWebSite()
{
    Banner banner;
    banner.resize(1200, 100);
    // The clicks below go to the native window, so Qt itself picks the widget under the point;
    // that window handle exists only once the banner is shown.
    banner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&banner));
    QCOMPARE(banner.LeftPicture()->pixmap(Qt::ReturnByValue).size(), QSize(549, 100));
    // Each picture opens the site, also the one on the lower layer; elsewhere nothing happens.
    QTest::mouseClick(banner.window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      banner.LeftPicture()->mapTo(&banner, QPoint(100, 50)));
    QCOMPARE(m_urls.urls.size(), 1);
    QTest::mouseClick(banner.window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      banner.RightPicture()->mapTo(&banner, QPoint(500, 50)));
    QCOMPARE(m_urls.urls.size(), 2);
    QTest::mouseClick(banner.window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(600, 50));
    // The total is still 2, so this click opened nothing.
    QCOMPARE(m_urls.urls.size(), 2);
    for (const QUrl &url : m_urls.urls)
        QCOMPARE(url, QUrl("https://www.veldrix.example/"));
}

QTEST_MAIN(TestWelcomePane)
#include "tst_WelcomePane.moc"
