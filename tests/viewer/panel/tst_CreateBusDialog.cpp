/*
 * Checks how the bus dialog orders the selected signals and what bus name it proposes. The dialog
 * reads the stored order from the persistent settings when it is built and rearranges the caller's
 * vector in place, so the tests set the order first and then compare the vector, the list rows and
 * the name. Ask wraps the dialog in a modal call, and there a callback plays the user. The
 * settings object is shared by the tests, so each test sets what it depends on before it creates a
 * dialog.
 */
#include "viewer/panel/edit/CreateBusDialog.h"


#include "viewer/config/document/WaveCfg.h"
#include "viewer/shell/TolvexPersistentSettings.h"

#include "support/ModalDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

// Holds the waves and the pointer vector that the dialog reorders. owned keeps the order of
// creation, so a test can still tell which object is which after vector has changed.
struct Waves
{
    explicit Waves(const QStringList &names)
    {
        for (const QString &name : names) {
            auto wave = std::make_unique<WaveCfg>();
            wave->SetName(name);
            vector.append(wave.get());
            owned.push_back(std::move(wave));
        }
    }

    // Joins the names in the current order of vector, so one string comparison checks the whole
    // order.
    QString Names() const
    {
        QStringList names;
        for (CfgObject *object : vector)
            names << object->GetName();
        return names.join(QLatin1Char(' '));
    }

    std::vector<std::unique_ptr<WaveCfg>> owned;
    QVector<CfgObject *> vector;
};

// Reads the rows from top to bottom as the user sees them, to compare them with the order in the
// vector.
QStringList ListRows(CreateBusDialog &dialog)
{
    QStringList rows;
    auto *list = dialog.findChild<QListWidget *>(QStringLiteral("signals_listWidget"));
    for (int i = 0; i < list->count(); ++i)
        rows << list->item(i)->text();
    return rows;
}

} // namespace

class TestCreateBusDialog : public QObject
{
    Q_OBJECT

private slots:
    void orders_data();
    void orders();
    void switchingOrderStartsFromTheInitialOrder();
    void draggedRowsDecideTheOrder();
    void dontShowAgain();
};

// Order 0 keeps the selection, 1 reverses it and 2 sorts by bit index, highest first. The plain
// name is the first signal followed by [count-1..0], so three signals led by d[2] give d[2][2..0].
// If order 2 recognises one base with indexes, the name is that base with its highest and lowest
// index, as in q[6..4].
void TestCreateBusDialog::orders_data()
{
    QTest::addColumn<QStringList>("selection");
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("vector");
    QTest::addColumn<QString>("name");

    const QStringList d{"d[0]", "d[1]", "d[2]"};
    QTest::newRow("original") << d << 0 << "d[0] d[1] d[2]" << "d[0][2..0]";
    QTest::newRow("swapped") << d << 1 << "d[2] d[1] d[0]" << "d[2][2..0]";
    QTest::newRow("detected") << d << 2 << "d[2] d[1] d[0]" << "d[2..0]";
    QTest::newRow("two bases keep the original")
        << QStringList{"x[7]", "x[3]", "y[1]"} << 2 << "x[7] x[3] y[1]" << "x[7][2..0]";
    QTest::newRow("text after ] ignored")
        << QStringList{"a[2]_n", "a[0]_n", "a[1]_n"} << 2 << "a[2]_n a[1]_n a[0]_n" << "a[2..0]";
    QTest::newRow("not a bit name keeps the original")
        << QStringList{"a", "b", "c"} << 2 << "a b c" << "a[2..0]";
    QTest::newRow("indexes from 4 up") << QStringList{"q[4]", "q[6]", "q[5]"} << 2 << "q[6] q[5] q[4]" << "q[6..4]";
    QTest::newRow("single, swapped") << QStringList{"s"} << 1 << "s" << "s[0..0]";
    // One signal gets the plain name even though s[3] has an index.
    QTest::newRow("single, detected") << QStringList{"s[3]"} << 2 << "s[3]" << "s[3][0..0]";
    QTest::newRow("order outside 0..2 is the original") << d << 7 << "d[0] d[1] d[2]" << "d[0][2..0]";
}

void TestCreateBusDialog::orders()
{
    QFETCH(QStringList, selection);
    QFETCH(int, order);
    QFETCH(QString, vector);
    QFETCH(QString, name);

    // Has to come before the dialog is built, because the constructor already applies the order.
    TolvexPersistentSettings::Instance()->SetBusSignalOrder(order);
    Waves waves(selection);
    CreateBusDialog dialog(&waves.vector);
    QCOMPARE(waves.Names(), vector);
    QCOMPARE(dialog.GetBusName(), name);
    QCOMPARE(ListRows(dialog).join(QLatin1Char(' ')), vector);
    // Building the dialog reorders the vector, but that does not count as acceptance.
    QVERIFY(!dialog.IsAccepted());
}

// The selection is neither sorted nor reversed, so the three orders give three different results.
void TestCreateBusDialog::switchingOrderStartsFromTheInitialOrder()
{
    TolvexPersistentSettings::Instance()->SetBusSignalOrder(0);
    Waves waves({"d[1]", "d[0]", "d[2]"});
    CreateBusDialog dialog(&waves.vector);
    auto *combo = dialog.findChild<QComboBox *>(QStringLiteral("signalOrder_comboBox"));
    combo->setCurrentIndex(2);
    QCOMPARE(waves.Names(), QStringLiteral("d[2] d[1] d[0]"));
    // Picking an order in the box stores it at once, without Apply.
    QCOMPARE(TolvexPersistentSettings::Instance()->BusSignalOrder(), 2);
    combo->setCurrentIndex(1);
    // Reversing the initial d[1] d[0] d[2] gives this; reversing the sorted order on display would
    // have given d[0] d[1] d[2].
    QCOMPARE(waves.Names(), QStringLiteral("d[2] d[0] d[1]"));
    QCOMPARE(dialog.GetBusName(), QStringLiteral("d[2][2..0]"));
    combo->setCurrentIndex(0);
    QCOMPARE(waves.Names(), QStringLiteral("d[1] d[0] d[2]"));
    QCOMPARE(ListRows(dialog), (QStringList{"d[1]", "d[0]", "d[2]"}));
}

void TestCreateBusDialog::draggedRowsDecideTheOrder()
{
    TolvexPersistentSettings::Instance()->SetBusSignalOrder(2);
    // dontShowAgain turns this off in the shared settings, and Ask would then skip the dialog this
    // test has to operate.
    TolvexPersistentSettings::Instance()->SetBusSignalOrderShowDialog(true);
    // Two rows of one name match the objects of that name in their order in the vector.
    Waves waves({"b[1]", "b[0]", "b[1]"});
    WaveCfg *firstB1 = waves.owned[0].get();
    WaveCfg *secondB1 = waves.owned[2].get();
    ModalDialogs::WhenModal([](QWidget *widget) {
        auto *list = widget->findChild<QListWidget *>(QStringLiteral("signals_listWidget"));
        // The user drags the bottom row to the top.
        list->insertItem(0, list->takeItem(list->count() - 1));
        widget->findChild<QPushButton *>(QStringLiteral("apply_pushButton"))->click();
    });
    QString name;
    QVERIFY(CreateBusDialog::Ask(&waves.vector, &name));
    QCOMPARE(waves.Names(), QStringLiteral("b[0] b[1] b[1]"));
    // Both objects have the same name, so the pointers have to be compared to see that they were
    // not swapped.
    QCOMPARE(waves.vector[1], static_cast<CfgObject *>(firstB1));
    QCOMPARE(waves.vector[2], static_cast<CfgObject *>(secondB1));
    // The name still runs from the highest to the lowest index, although the dragged order starts
    // with b[0].
    QCOMPARE(name, QStringLiteral("b[1..0]"));

    // Cancel: not accepted; the vector keeps the order the dialog proposed.
    Waves again({"c[0]", "c[1]"});
    ModalDialogs::WhenModal([](QWidget *widget) {
        widget->findChild<QPushButton *>(QStringLiteral("cancel_pushButton"))->click();
    });
    QVERIFY(!CreateBusDialog::Ask(&again.vector, &name));
    QCOMPARE(again.Names(), QStringLiteral("c[1] c[0]"));
}

void TestCreateBusDialog::dontShowAgain()
{
    TolvexPersistentSettings::Instance()->SetBusSignalOrder(1);
    TolvexPersistentSettings::Instance()->SetBusSignalOrderShowDialog(true);
    Waves waves({"p", "q"});
    ModalDialogs::WhenModal([](QWidget *widget) {
        widget->findChild<QCheckBox *>(QStringLiteral("dontShowAgain_checkBox"))->setChecked(true);
        widget->findChild<QPushButton *>(QStringLiteral("apply_pushButton"))->click();
    });
    QString name;
    QVERIFY(CreateBusDialog::Ask(&waves.vector, &name));
    QVERIFY(!TolvexPersistentSettings::Instance()->BusSignalOrderShowDialog());

    // The next creation shows nothing and takes the stored order and the proposed name.
    Waves next({"r", "s", "t"});
    bool shown = false;
    // The callback is there to catch a dialog that should not appear. It rejects it, so that Ask
    // would return false and not block the test.
    ModalDialogs::WhenModal([&shown](QWidget *widget) {
        shown = true;
        qobject_cast<QDialog *>(widget)->reject();
    }, nullptr, 50);
    QVERIFY(CreateBusDialog::Ask(&next.vector, &name));
    QCOMPARE(next.Names(), QStringLiteral("t s r"));
    QCOMPARE(name, QStringLiteral("t[2..0]"));
    // Lets pending events run once more before the flag is read.
    QTest::qWait(0);
    QVERIFY(!shown);
}

// Generates main() for the test class; the moc output follows because the Q_OBJECT class is
// defined in this .cpp file.
QTEST_MAIN(TestCreateBusDialog)
#include "tst_CreateBusDialog.moc"
