/*
 * Builds the About box without showing it and checks its heading, title, size and picture.
 */
#include "app/About.h"

#include <QLabel>
#include <QtTest>

class TestAbout : public QObject
{
    Q_OBJECT

private slots:
    void heading();
};

void TestAbout::heading()
{
    About about;
    const QString text = about.findChild<QLabel *>("text_label")->text();
    QVERIFY(text.contains("Dashboard for Zevod"));
    QVERIFY(text.contains("Version 1.10.3 (Build 230109)"));
    // Fails if the version is left at zeros; the next check fails if the product name is followed
    // by a second "for".
    QVERIFY(!text.contains("0.0.0"));
    QVERIFY(!text.contains("Dashboard for Zevod for"));
    QCOMPARE(about.size(), QSize(405, 305));
    // Equal minimum and maximum sizes keep the user from resizing the box.
    QCOMPARE(about.minimumSize(), QSize(405, 305));
    QCOMPARE(about.maximumSize(), QSize(405, 305));
    QCOMPARE(about.windowTitle(), QStringLiteral("About"));
    const QPixmap chip = about.findChild<QLabel *>("image_label")->pixmap(Qt::ReturnByValue);
    QCOMPARE(chip.size(), QSize(128, 128));
}

QTEST_MAIN(TestAbout)
#include "tst_About.moc"
