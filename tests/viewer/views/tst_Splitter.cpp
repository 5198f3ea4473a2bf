#include "viewer/shell/actions/UserAction.h"
#include "viewer/views/widgets/Splitter.h"
#include "viewer/views/widgets/SplitterHandle.h"

#include <QLabel>
#include <QtTest>

// The column splitter: which column keeps its width in a drag and which action a move reports.
class tst_Splitter : public QObject
{
    Q_OBJECT
private slots:
    void moveTypes_data();
    void moveTypes();
    void pressFixesOrReleasesValueColumn();
};

namespace {
struct Columns {
    Splitter splitter{Qt::Horizontal};
    QLabel *names = new QLabel;
    QLabel *values = new QLabel;
    QLabel *samples = new QLabel;
    Columns()
    {
        splitter.addWidget(names);
        splitter.addWidget(values);
        splitter.addWidget(samples);
        splitter.resize(600, 100);
        splitter.show();
    }
};
} // namespace

void tst_Splitter::moveTypes_data()
{
    QTest::addColumn<int>("handle");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<int>("type");
    QTest::newRow("name/value") << 1 << false << 18;
    QTest::newRow("name/value shift") << 1 << true << 16;
    QTest::newRow("value/wave") << 2 << false << 17;
    QTest::newRow("value/wave shift") << 2 << true << 18;
}

void tst_Splitter::moveTypes()
{
    QFETCH(int, handle);
    QFETCH(bool, shift);
    QFETCH(int, type);
    Columns c;
    QCOMPARE(c.splitter.Handles().size(), 3);
    QList<int> types;
    connect(&c.splitter, &Splitter::UserActionEvent, [&](UserAction *a) {
        QCOMPARE(a->getSource(), 0x30000000);
        QCOMPARE(a->getThreadType(), 0);
        types << a->getType();
        delete a;
    });
    c.splitter.HandlePressed(c.splitter.Handles().at(handle), shift);
    c.splitter.Moved(c.splitter.Handles().at(handle));
    QCOMPARE(types, QList<int>{type});
}

void tst_Splitter::pressFixesOrReleasesValueColumn()
{
    Columns c;
    const int w = c.values->width();
    // Without Shift the value/wave handle resizes the value column: released.
    c.splitter.HandlePressed(c.splitter.Handles().at(2), false);
    QCOMPARE(c.values->minimumWidth(), 0);
    QCOMPARE(c.values->maximumWidth(), QWIDGETSIZE_MAX);
    // With Shift the value column keeps its width.
    c.splitter.HandlePressed(c.splitter.Handles().at(2), true);
    QCOMPARE(c.values->minimumWidth(), w);
    QCOMPARE(c.values->maximumWidth(), w);
    QVERIFY(c.splitter.ShiftAtPress());
    // Without Shift the name/value handle moves the value column as a block.
    c.splitter.HandlePressed(c.splitter.Handles().at(1), false);
    QCOMPARE(c.values->maximumWidth(), w);
}

QTEST_MAIN(tst_Splitter)
#include "tst_Splitter.moc"
