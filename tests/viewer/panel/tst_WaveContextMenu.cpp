/*
 * Checks the wave context menu against the selection it is built for: which entries are enabled,
 * which shortcuts and submenus it shows, and which action each entry emits. Rows builds a small
 * configuration tree, Select() marks objects in it by name, and a WaveContextMenu is then
 * constructed on that tree. The selection has to be made first, since the tests construct a new
 * menu for each selection. Entries are looked up by numeric id through Entry().
 */
#include "viewer/panel/dialogs/WaveContextMenu.h"

#include "viewer/config/document/SeparatorCfg.h"
#include "viewer/shell/actions/UserActionCopyNameValue.h"
#include "viewer/shell/actions/UserActionFind.h"
#include "viewer/shell/actions/UserActionWaveReorder.h"
#include "viewer/shell/actions/UserActionWaveSetFormat.h"
#include "viewer/shell/actions/UserActionWaveSetRadix.h"

#include "support/CfgTree.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

// Lets a UserAction pointer travel in a QVariant, which value<UserAction *>() needs when the
// recorded signal argument is read back.
Q_DECLARE_METATYPE(UserAction *)

namespace {

// enabledEntries() walks this list, so an id left out here is not checked, even if a data row
// names it as disabled.
const int AllIds[] = {0x10001, 0x10002, 0x10003, 0x10004, 0x10005, 0x20001, 0x20002, 0x30004, 0x30001, 0x30002,
                      0x30003, 0x30005, 0x40000, 0x60001, 0x60002, 0x60003, 0x70005, 0x50000, 0x70001, 0x70002,
                      0x70003, 0x70004, 0x80001, 0x80002, 0x80003, 0x90001, 0xA0001, 0xA0002, 0xB0001, 0xB0002};

// Rows: bit a, bit b, 8-bit p, 8-bit q, 16-bit r, bus s[s1 s0] (expanded, 2 bits), separator, group g[x].
struct Rows
{
    Rows()
    {
        auto wave = [&](CfgObject *parent, quint32 id, const char *name, int width) {
            WaveCfg *w = t.Wave(parent, id, QLatin1String(name));
            w->SetWidth(width);
            return w;
        };
        wave(&t.cfg, 1, "a", 1);
        wave(&t.cfg, 2, "b", 1);
        wave(&t.cfg, 3, "p", 8);
        wave(&t.cfg, 4, "q", 8);
        wave(&t.cfg, 5, "r", 16);
        WaveCfg *s = wave(&t.cfg, 6, "s", 2);
        wave(s, 7, "s1", 1);
        wave(s, 8, "s0", 1);
        // Expanded so that the bits s1 and s0 count as displayed rows; one test selects s1
        // together with a top-level wave.
        s->SetExpanded(true);
        auto *separator = new SeparatorCfg;
        separator->SetObjectType(CfgObject::Separator);
        separator->SetName(QStringLiteral("sep"));
        t.cfg.AppendChildren({separator}, true);
        GroupCfg *g = t.Group(QStringLiteral("g"));
        t.Wave(g, 9, QStringLiteral("x"));
        t.cfg.UpdateDisplayedObjects();
    }

    // Sets the flag on each collected object, not just the named ones, so a call replaces the
    // former selection and an empty list clears it. Descending into children is what makes s1
    // reachable. Names must stay unique among the rows, or one name would select several objects.
    void Select(const QStringList &names)
    {
        for (CfgObject *o : t.cfg.CollectObjects(CfgObject::CollectAnyState | CfgObject::CollectDescend, nullptr))
            o->SetSelected(names.contains(o->GetName()));
        t.cfg.UpdateDisplayedObjects();
    }

    CfgTree t;
};

} // namespace

class TestWaveContextMenu : public QObject
{
    Q_OBJECT

private slots:
    // QSignalSpy can record an argument only if its type is known to the meta-type system under
    // the name used in the signal, so this runs before the first test.
    void initTestCase() { qRegisterMetaType<UserAction *>("UserAction*"); }
    void enabledEntries_data();
    void enabledEntries();
    void keysOfTheShortcutSet();
    void entriesEmitTheirActions();
};

void TestWaveContextMenu::enabledEntries_data()
{
    // A row lists the ids expected to be disabled; the rest of AllIds must be enabled. Width
    // matters for 0x20002, for example: p with r (8 and 16 bits) disables it, p with q (8 and 8)
    // leaves it enabled.
    QTest::addColumn<QStringList>("selection");
    QTest::addColumn<QList<int>>("disabled");

    QTest::newRow("one one-bit wave") << QStringList{"a"}
                                      << QList<int>{0x20002, 0x60001, 0x60002, 0x60003, 0x70005, 0xA0002};
    QTest::newRow("two one-bit waves") << QStringList{"a", "b"} << QList<int>{0x20002, 0x60002, 0x60003, 0xA0002};
    QTest::newRow("buses of 8 and 16 bits") << QStringList{"p", "r"}
                                            << QList<int>{0x20002, 0x60001, 0x60002, 0x60003, 0xA0002};
    QTest::newRow("two 8-bit buses") << QStringList{"p", "q"} << QList<int>{0x60001, 0x60002, 0x60003, 0xA0002};
    QTest::newRow("one bus") << QStringList{"p"} << QList<int>{0x60001, 0x70005, 0xA0002};
    QTest::newRow("a separator") << QStringList{"sep"}
                                 << QList<int>{0x10001, 0x10002, 0x10003, 0x10004, 0x10005, 0x20001, 0x20002, 0x30002,
                                               0x30003, 0x60001, 0x60002, 0x60003, 0x70005, 0xA0002};
    QTest::newRow("one group") << QStringList{"g"}
                               << QList<int>{0x10001, 0x10002, 0x10003, 0x10004, 0x10005, 0x20001, 0x20002, 0x30002,
                                             0x30003, 0x60001, 0x60002, 0x60003, 0x70005};
    QTest::newRow("a group and a wave") << QStringList{"g", "a"}
                                        << QList<int>{0x10001, 0x10002, 0x10003, 0x10004, 0x10005, 0x20001, 0x20002,
                                                      0x30002, 0x30003, 0x60001, 0x60002, 0x60003, 0x70005, 0xA0002};
    // Compared with a and b, the only change is that 0x70005 is disabled too: s1 is as wide as b
    // but sits inside bus s.
    QTest::newRow("a wave and a bit of a bus") << QStringList{"a", "s1"}
                                               << QList<int>{0x20002, 0x60002, 0x60003, 0x70005, 0xA0002};
}

void TestWaveContextMenu::enabledEntries()
{
    QFETCH(QStringList, selection);
    QFETCH(QList<int>, disabled);
    Rows rows;
    rows.Select(selection);
    WaveContextMenu menu(nullptr, &rows.t.cfg);
    for (int id : AllIds) {
        QAction *entry = menu.Entry(id);
        // An entry must exist for each id even when it is disabled; the hexadecimal id in the
        // message tells which one failed.
        QVERIFY2(entry != nullptr, qPrintable(QString::number(id, 16)));
        QVERIFY2(entry->isEnabled() == !disabled.contains(id), qPrintable(QString::number(id, 16)));
    }
    // Nothing selected: no entries at all.
    rows.Select({});
    WaveContextMenu empty(nullptr, &rows.t.cfg);
    QVERIFY(empty.actions().isEmpty());
}

void TestWaveContextMenu::keysOfTheShortcutSet()
{
    Rows rows;
    rows.Select({"a"});
    WaveContextMenu menu(nullptr, &rows.t.cfg);
    // An empty key text means the entry has no shortcut, so its visibility in the menu is not
    // asked for below.
    const struct { int id; const char *keys; } table[] = {
        {0x40000, "F2"}, {0x10001, "Ctrl+B"}, {0x70004, "Del"}, {0x30005, "Ctrl+Alt+D"}, {0x20001, ""}};
    for (const auto &row : table) {
        QAction *entry = menu.Entry(row.id);
        QCOMPARE(entry->shortcut().toString(), QString::fromLatin1(row.keys));
        if (*row.keys != 0)
            QVERIFY(entry->isShortcutVisibleInContextMenu());
    }
    // Submenus in the order of the menu; texts as Qt shows them.
    QStringList titles;
    for (QAction *action : menu.actions()) {
        if (action->menu() != nullptr)
            titles << action->menu()->title();
    }
    // A doubled ampersand is Qt's escape for a literal one, as a single one would mark a mnemonic.
    // The extra parentheses keep the commas of the list from splitting the macro's arguments.
    QCOMPARE(titles, (QStringList{"Radix", "Format", "Colors", "Bus", "Name && Value", "Group", "Find"}));
}

void TestWaveContextMenu::entriesEmitTheirActions()
{
    Rows rows;
    rows.Select({"a", "b"});
    WaveContextMenu menu(nullptr, &rows.t.cfg);
    QSignalSpy spy(&menu, &WaveContextMenu::UserActionEvent);
    // Columns are entry id, action type and thread type. 0x20002 is triggered as well, although
    // two one-bit waves leave it disabled, so the test relies on trigger() emitting for a disabled
    // entry.
    const struct { int id; int type; int thread; } table[] = {
        {0x10003, 130, 1}, {0x20002, 131, 2}, {0x30004, 129, 1}, {0x40000, 132, 1}, {0x50000, 128, 1},
        {0x60001, 137, 1}, {0x70005, 136, 2}, {0x80003, 141, 2}, {0x90001, 139, 2}, {0xA0001, 140, 2},
        {0xB0002, 144, 2},
    };
    for (const auto &row : table) {
        menu.Entry(row.id)->trigger();
        QCOMPARE(spy.count(), 1);
        // takeFirst() empties the spy again, which is why the count is 1 in each round. The signal
        // carries a raw pointer, and the unique_ptr deletes the action at the end of the round.
        std::unique_ptr<UserAction> action(spy.takeFirst().at(0).value<UserAction *>());
        QCOMPARE(action->getSource(), 0x60000000);
        QCOMPARE(action->getType(), row.type);
        QCOMPARE(action->getThreadType(), row.thread);
        // This cast and those below yield null for other action classes, so each check runs just
        // for the entries whose action has that class.
        if (auto *radix = dynamic_cast<UserActionWaveSetRadix *>(action.get()))
            QCOMPARE(int(radix->Radix()), 3);
        if (auto *format = dynamic_cast<UserActionWaveSetFormat *>(action.get()))
            QCOMPARE(int(format->Format()), 1);
        if (auto *reorder = dynamic_cast<UserActionWaveReorder *>(action.get()))
            QVERIFY(reorder->Swap() && !reorder->Copy() && !reorder->Delete());
        if (auto *copy = dynamic_cast<UserActionCopyNameValue *>(action.get()))
            QVERIFY(copy->Name() && copy->Value());
        if (auto *find = dynamic_cast<UserActionFind *>(action.get()))
            QVERIFY(find->FindValue() && !find->FindSignal() && find->Forward());
    }
}

QTEST_MAIN(TestWaveContextMenu)
#include "tst_WaveContextMenu.moc"
