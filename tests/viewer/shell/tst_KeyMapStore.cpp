/*
 * Checks the keyboard shortcut store against a key map file on disk: the built-in set is compared
 * with a table typed here, key events are matched to actions, and user sets are written, read
 * back, or refused. The round-trip tests change or write a key map through one KeyMapStore and
 * then open a second one, so what they compare has passed through the file and not just through
 * memory. The key map file and the saved set name outlive a single store, so init() clears both
 * before every test and every data row. Index 0 is the built-in set throughout, and user sets
 * start at index 1.
 */
#include "viewer/shell/shortcuts/KeyMapStore.h"
#include "viewer/shell/shortcuts/MakeKeySequence.h"
#include "viewer/shell/shortcuts/ShortcutEntry.h"
#include "viewer/shell/shortcuts/ShortcutSet.h"
#include "viewer/shell/TolvexPersistentSettings.h"

#include "support/SystemCallFaults.h"
#include "support/TestFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// One expected entry of the built-in set. The order of the table matters, because entries are
// compared by position.
struct Golden
{
    const char *id;
    const char *description;
    // Alternative keys in Qt's portable text, separated by a comma and a space: "I, Z, +" is three
    // separate keys for one action, not a sequence of three chords.
    const char *keys;
};

// The built-in set as the product defines it, typed apart from the resource file.
const Golden GoldenDefault[] = {
    {"SC_BUS_CREATE", "Bus create", "Ctrl+Alt+B"},
    {"SC_BUS_SPLIT", "Bus split", "Ctrl+Shift+Alt+B"},
    {"SC_BUS_SWAP", "Bus split", "Ctrl+Shift+Alt+S"},
    {"SC_COLOR_NAME", "Color name", "Ctrl+Alt+N"},
    {"SC_COLOR_VALUE", "Color value", "Ctrl+Alt+V"},
    {"SC_COLOR_WAVE", "Color wave", "Ctrl+Alt+W"},
    {"SC_COLOR_ALL", "Color name, value, wave", "Ctrl+Alt+A"},
    {"SC_COPY_NAME", "Copy name", "Alt+N"},
    {"SC_COPY_VALUE", "Copy value", "Alt+V"},
    {"SC_COPY_NAME_AND_VALUE", "Copy name & value", "Alt+B"},
    {"SC_COLOR_DEFAULT", "Color default", "Ctrl+Alt+D"},
    {"SC_FIND_MARKER_FORWARDS", "Find marker forwards", "M"},
    {"SC_FIND_MARKER_BACKWARDS", "Find marker backwards", "Shift+M"},
    {"SC_FIND_SIGNAL", "Find signal", "Alt+S"},
    {"SC_FIND_TRIGGER_FORWARDS", "Find trigger forwards", "T"},
    {"SC_FIND_TRIGGER_BACKWARDS", "Find trigger backwards", "Shift+T"},
    {"SC_FIND_TRANSITION_ANY_EDGE_FORWARDS", "Find transition forwards, any edge", "Ctrl+E"},
    {"SC_FIND_TRANSITION_ANY_EDGE_BACKWARDS", "Find transition backwards, any edge", "Shift+Ctrl+E"},
    {"SC_FIND_TRANSITION_RISING_EDGE_FORWARDS", "Find transition forwards, rising edge", "Ctrl+R"},
    {"SC_FIND_TRANSITION_RISING_EDGE_BACKWARDS", "Find transition backwards, rising edge", "Shift+Ctrl+R"},
    {"SC_FIND_TRANSITION_FALLING_EDGE_FORWARDS", "Find transition forwards, falling edge", "Ctrl+F"},
    {"SC_FIND_TRANSITION_FALLING_EDGE_BACKWARDS", "Find transition backwards, falling edge", "Shift+Ctrl+F"},
    {"SC_FIND_VALUE", "Find value in selected signals", "Alt+W"},
    {"SC_GO_TO_SAMPLE", "Go to sample", "Ctrl+G"},
    {"SC_GROUP_CREATE", "Group create", "Ctrl+Alt+G"},
    {"SC_GROUP_SPLIT", "Group split", "Ctrl+Shift+Alt+G"},
    {"SC_MOVE_LEFT", "Move left", "Left"},
    {"SC_MOVE_RIGHT", "Move right", "Right"},
    {"SC_MOVE_UP", "Move up", "Up"},
    {"SC_MOVE_UP_AND_SELECT", "Move up and select", "Shift+Up"},
    {"SC_MOVE_DOWN", "Move down", "Down"},
    {"SC_MOVE_DOWN_AND_SELECT", "Move down and select", "Shift+Down"},
    {"SC_MOVE_PAGE_UP", "Move page up", "PgUp"},
    {"SC_MOVE_PAGE_DOWN", "Move page down", "PgDown"},
    {"SC_MOVE_TOP", "Move top", "Home"},
    {"SC_MOVE_BOTTOM", "Move bottom", "End"},
    {"SC_RADIX_BIN", "Radix binary", "Ctrl+B"},
    {"SC_RADIX_HEX", "Radix hexadecimal", "Ctrl+H"},
    {"SC_RADIX_UNSIGNED", "Radix unsigned", "Ctrl+U"},
    {"SC_RADIX_TWOS_COMPLEMENT", "Radix Signed (two's complement)", "Ctrl+T"},
    {"SC_RADIX_SIGN_BIT", "Radix signed (sign bit)", "Ctrl+S"},
    {"SC_SEPRATOR_ADD", "Separator add", "Ctrl+Alt+S"},
    {"SC_SELECT_ALL", "Select all", "Ctrl+A"},
    {"SC_WAVE_COPY", "Wave copy", "Ctrl+C"},
    {"SC_WAVE_CUT", "Wave cut", "Ctrl+X"},
    {"SC_WAVE_PASTE", "Wave paste", "Ctrl+V"},
    {"SC_WAVE_DELETE", "Wave delete", "Del"},
    {"SC_WAVE_RENAME", "Wave rename", "F2"},
    {"SC_WAVE_HEIGHT", "Wave height", "Ctrl+Alt+H"},
    {"SC_WAVE_SWAP", "Wave swap", "Ctrl+Alt+T"},
    {"SC_ZOOM_IN", "Zoom in", "I, Z, +"},
    {"SC_ZOOM_OUT", "Zoom out", "O, Shift+Z, -"},
    {"SC_ZOOM_FULL", "Zoom full", "F"},
    {"SC_ZOOM_LAST", "Zoom last", "L"},
};

// Reads the raw bytes from disk, so layout checks do not depend on the store's own parser.
QByteArray KeyMapBytes()
{
    return TestFiles::Read(KeyMapStore::KeyMapPath());
}

// A copy of the built-in set under a user's name.
ShortcutSet *CloneDefault(const KeyMapStore &store, const QString &name)
{
    // The copy is allocated here and every caller hands it to Append(). Callers go on using the
    // pointer after that, so the store has to keep this same object and not a copy of it.
    auto *set = new ShortcutSet(*store.SetByIndex(0));
    set->SetName(name);
    // With the flag cleared, the set is saved under a [name] header; a set with the flag would get
    // {name}.
    set->SetBuiltIn(false);
    return set;
}

// Every set after the built-in "Default" as text: name, braces or brackets, and each entry.
QStringList UserSetsText(const KeyMapStore &store)
{
    // A set named A with one entry becomes "[A]", "SC_B|b|G". Flattening the sets this way lets
    // one QCOMPARE cover names, flags, entry order and keys.
    QStringList text;
    for (int i = 1; i < store.Count(); ++i) {
        const ShortcutSet *set = store.SetByIndex(i);
        text << (set->IsBuiltIn() ? QStringLiteral("{%1}") : QStringLiteral("[%1]")).arg(set->Name());
        // The three-argument arg() fills all places in one pass, so a percent sign inside a field
        // is not taken for a place marker.
        for (const ShortcutEntry *entry : set->Entries())
            text << QStringLiteral("%1|%2|%3").arg(entry->Id(), entry->Description(), entry->KeysText());
    }
    return text;
}

// The key event that produces a single-chord sequence.
QPair<int, int> KeyEventOf(const QKeySequence &sequence)
{
    // Qt packs a chord into one int, with the modifiers in the high bits. Shift+Z splits into
    // Key_Z and ShiftModifier, the form Matches() takes. Only the first chord is read, so a
    // sequence of several chords would lose the rest.
    const int combined = sequence[0];
    return {combined & ~int(Qt::KeyboardModifierMask), combined & int(Qt::KeyboardModifierMask)};
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data is not a test
// itself: it fills the rows for the slot of the same name, which then runs once per row.
class TestKeyMapStore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void builtInSetEqualsTheProductTable();
    void keyEventsResolveToActions_data();
    void keyEventsResolveToActions();
    void userSetsSurviveASaveAndReload();
    void fileLayoutOfUserSets();
    void oddFilesLoadWhatTheyCan_data();
    void oddFilesLoadWhatTheyCan();
    void readSaveReadGivesTheSameSets_data();
    void readSaveReadGivesTheSameSets();
    void lookupsAndTheCurrentSet();
    void failedSaveKeepsTheOldFileAndTheSetName_data();
    void failedSaveKeepsTheOldFileAndTheSetName();
    void doubleQuotesAreRefusedAtSave_data();
    void doubleQuotesAreRefusedAtSave();
    void conflictsNameTheSharedKeys();
};

// Without this reset, a set saved by one row would be loaded by the next store, and a name left in
// the settings would decide what CurrentSet() returns. Tests that expect an empty set name at the
// end rely on it too.
void TestKeyMapStore::init()
{
    QFile::remove(KeyMapStore::KeyMapPath());
    TolvexPersistentSettings::Instance()->SetShortcutSetName(QString());
}

// With no key map file present, the store must hold the built-in set alone. Its entries are
// compared with the table by position, then the resource file itself is checked for stray lines.
void TestKeyMapStore::builtInSetEqualsTheProductTable()
{
    KeyMapStore store;
    QCOMPARE(store.Count(), 1);
    QCOMPARE(store.CountBuiltIn(), 1);
    const ShortcutSet *set = store.SetByIndex(0);
    QCOMPARE(set->Name(), QStringLiteral("Default"));
    QVERIFY(set->IsBuiltIn());

    const QList<ShortcutEntry *> entries = set->Entries();
    // The sizes are compared first, since the loop below indexes the table by the entry number.
    QCOMPARE(entries.size(), int(std::size(GoldenDefault)));
    for (int i = 0; i < entries.size(); ++i) {
        QCOMPARE(entries[i]->Id(), QString::fromLatin1(GoldenDefault[i].id));
        QCOMPARE(entries[i]->Description(), QString::fromLatin1(GoldenDefault[i].description));
        // Compared as key sequences: the order of the modifiers is Qt's own when written back.
        QList<QKeySequence> expected, actual;
        // The text is split before parsing because QKeySequence would read "I, Z, +" as a single
        // sequence of three chords, while the entry holds three sequences.
        for (const QString &text : QString::fromLatin1(GoldenDefault[i].keys).split(", "))
            expected.append(QKeySequence(text, QKeySequence::PortableText));
        for (const QKeySequence *key : entries[i]->Keys()) {
            // Text that Qt cannot parse gives an empty sequence. If both sides failed in the same
            // way, the comparison below would still pass, so empty keys are ruled out here.
            QVERIFY2(!key->isEmpty(), GoldenDefault[i].id);
            actual.append(*key);
        }
        QCOMPARE(actual, expected);
    }
    QCOMPARE(set->KeysOf(QStringLiteral("SC_ZOOM_IN")).size(), 3);

    // No two actions share a key.
    ShortcutSet copy(*set);
    // The check runs on a copy because it stores conflict texts in the entries, and the store's
    // set is const here. A result of true would mean that at least two entries share a key.
    QVERIFY(!copy.UpdateAllConflicts());

    // The resource is a header and one line per entry, nothing more.
    QFile resource(QStringLiteral(":/resources/DefaultShortcuts.txt"));
    QVERIFY(resource.open(QIODevice::ReadOnly | QIODevice::Text));
    const QList<QByteArray> lines = resource.readAll().split('\n');
    QCOMPARE(lines.first(), QByteArray("{Default}"));
    QCOMPARE(lines.size(), 56); // 55 lines and the end of the last
    QCOMPARE(lines.last(), QByteArray());
}

// Each row is a key event and the one action it must trigger; an empty action means that no action
// may match.
void TestKeyMapStore::keyEventsResolveToActions_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("action");

    const int ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier, alt = Qt::AltModifier;
    QTest::newRow("Ctrl+Shift+E, written Shift+Ctrl+E")
        << int(Qt::Key_E) << (ctrl | shift) << "SC_FIND_TRANSITION_ANY_EDGE_BACKWARDS";
    QTest::newRow("Ctrl+E") << int(Qt::Key_E) << ctrl << "SC_FIND_TRANSITION_ANY_EDGE_FORWARDS";
    // Meta+M must act as plain M, so the modifier is dropped before matching instead of making the
    // event unknown.
    QTest::newRow("Meta is ignored") << int(Qt::Key_M) << int(Qt::MetaModifier) << "SC_FIND_MARKER_FORWARDS";
    QTest::newRow("keypad is ignored") << int(Qt::Key_Plus) << int(Qt::KeypadModifier) << "SC_ZOOM_IN";
    QTest::newRow("Z") << int(Qt::Key_Z) << 0 << "SC_ZOOM_IN";
    QTest::newRow("Shift+Z") << int(Qt::Key_Z) << shift << "SC_ZOOM_OUT";
    QTest::newRow("minus") << int(Qt::Key_Minus) << 0 << "SC_ZOOM_OUT";
    QTest::newRow("Ctrl+Shift+Alt+B") << int(Qt::Key_B) << (ctrl | shift | alt) << "SC_BUS_SPLIT";
    QTest::newRow("Delete") << int(Qt::Key_Delete) << 0 << "SC_WAVE_DELETE";
    QTest::newRow("PageDown") << int(Qt::Key_PageDown) << 0 << "SC_MOVE_PAGE_DOWN";
    QTest::newRow("Shift+Down") << int(Qt::Key_Down) << shift << "SC_MOVE_DOWN_AND_SELECT";
    QTest::newRow("F2") << int(Qt::Key_F2) << 0 << "SC_WAVE_RENAME";
    QTest::newRow("Escape") << int(Qt::Key_Escape) << 0 << "";
    QTest::newRow("Tab") << int(Qt::Key_Tab) << 0 << "";
    QTest::newRow("Return") << int(Qt::Key_Return) << 0 << "";
    // Pressing a modifier key alone also arrives as a key event, here with its own flag set, and
    // must not trigger anything.
    QTest::newRow("Ctrl alone") << int(Qt::Key_Control) << ctrl << "";
    QTest::newRow("Alt+Z is bound to nothing") << int(Qt::Key_Z) << alt << "";
}

void TestKeyMapStore::keyEventsResolveToActions()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, action);

    KeyMapStore store;
    const ShortcutSet *set = store.SetByIndex(0);
    // Every action of the table is tried, not just the expected one, so an event that triggers a
    // second action fails the row as well.
    QStringList matched;
    for (const Golden &g : GoldenDefault) {
        if (set->Matches(QString::fromLatin1(g.id), key, modifiers))
            matched.append(QString::fromLatin1(g.id));
    }
    QCOMPARE(matched, action.isEmpty() ? QStringList() : QStringList{action});
}

// Saves a clone with changed keys, loads it in a second store and compares behaviour, not text:
// each key event must resolve to the same actions in both sets.
void TestKeyMapStore::userSetsSurviveASaveAndReload()
{
    KeyMapStore store;
    ShortcutSet *mine = CloneDefault(store, QStringLiteral("Mine"));
    // Rebind zoom-in to Ctrl+Shift+F9 and Alt+ä alone.
    for (ShortcutEntry *entry : mine->Entries()) {
        if (entry->Id() == QLatin1String("SC_ZOOM_IN")) {
            QKeySequence a, b;
            QVERIFY(MakeKeySequence(Qt::Key_F9, Qt::ControlModifier | Qt::ShiftModifier, a));
            // A key outside ASCII shows that the text encoding of the file survives writing and
            // reading.
            QVERIFY(MakeKeySequence(Qt::Key_Adiaeresis, Qt::AltModifier, b));
            // SetKeys() replaces the whole list, so I, Z and + are gone afterwards. The count of
            // 57 and the last check of this test depend on that.
            entry->SetKeys({new QKeySequence(a), new QKeySequence(b)});
        }
    }
    store.Append(mine);
    QString error;
    QCOMPARE(store.SaveAndSelect(QStringLiteral("Mine"), &error), 0);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(TolvexPersistentSettings::Instance()->ShortcutSetName(), QStringLiteral("Mine"));

    // A new store starts from the file and the settings alone. CurrentSet() can return "Mine" only
    // if both were written.
    KeyMapStore reloaded;
    QCOMPARE(reloaded.Count(), 2);
    const ShortcutSet *back = reloaded.CurrentSet();
    QCOMPARE(back->Name(), QStringLiteral("Mine"));
    QVERIFY(!back->IsBuiltIn());
    QCOMPARE(back->Entries().size(), mine->Entries().size());

    // Every key event of every action resolves the same way in both sets.
    int checked = 0;
    for (const ShortcutEntry *entry : mine->Entries()) {
        for (const QKeySequence *key : entry->Keys()) {
            const auto event = KeyEventOf(*key);
            for (const ShortcutEntry *other : mine->Entries()) {
                // Each of the 57 keys is tried against all 54 actions, so a key that reaches an
                // additional action after loading is noticed too.
                QCOMPARE(back->Matches(other->Id(), event.first, event.second),
                         mine->Matches(other->Id(), event.first, event.second));
            }
            // The comparison above also holds when both sets miss the key. This makes sure that
            // the key really triggers its own action.
            QVERIFY2(back->Matches(entry->Id(), event.first, event.second),
                     qPrintable(entry->Id() + ' ' + key->toString()));
            ++checked;
        }
    }
    QCOMPARE(checked, 57); // 54 entries; zoom in has two keys, zoom out three
    QVERIFY(!back->Matches(QStringLiteral("SC_ZOOM_IN"), Qt::Key_Z, 0));
}

// Pins the exact bytes written for user sets: one header per set, one quoted line per entry, and a
// blank line between sets but not after the last one.
void TestKeyMapStore::fileLayoutOfUserSets()
{
    KeyMapStore store;
    // Only the built-in set: the file is written empty, and an empty file loads no set.
    QCOMPARE(store.Save(), 0);
    QCOMPARE(KeyMapBytes(), QByteArray());
    store.Reload();
    QCOMPARE(store.Count(), 1);

    ShortcutSet *a = CloneDefault(store, QStringLiteral("A"));
    ShortcutSet *b = new ShortcutSet;
    b->SetName(QStringLiteral("B b"));
    auto *entry = new ShortcutEntry;
    entry->SetId(QStringLiteral("SC_ZOOM_FULL"));
    entry->SetDescription(QStringLiteral("Zoom full"));
    // One empty key is not the same as no key: the entry must come back with a list of one empty
    // sequence.
    entry->AddKey(new QKeySequence());
    b->AppendEntry(entry);
    store.Append(a);
    store.Append(b);
    QCOMPARE(store.Save(), 0);

    const QList<QByteArray> lines = KeyMapBytes().split('\n');
    // 1 header + 54 entries, a blank line, 1 header + 1 entry, the end of the last line.
    QCOMPARE(lines.size(), 1 + 54 + 1 + 2 + 1);
    QCOMPARE(lines[0], QByteArray("[A]"));
    QCOMPARE(lines[51], QByteArray("\"SC_ZOOM_IN\",\"Zoom in\",\"I, Z, +\""));
    QCOMPARE(lines[55], QByteArray());
    QCOMPARE(lines[56], QByteArray("[B b]"));
    // An empty key is written back as an empty field.
    QCOMPARE(lines[57], QByteArray("\"SC_ZOOM_FULL\",\"Zoom full\",\"\""));
    QCOMPARE(lines[58], QByteArray());

    KeyMapStore reloaded;
    QCOMPARE(reloaded.Count(), 3);
    QCOMPARE(reloaded.SetByIndex(1)->Entries().size(), 54);
    const ShortcutSet *backB = reloaded.SetByIndex(2);
    QCOMPARE(backB->Name(), QStringLiteral("B b"));
    QCOMPARE(backB->Entries().size(), 1);
    QCOMPARE(backB->Entries()[0]->Keys().size(), 1);
    QVERIFY(backB->Entries()[0]->Keys()[0]->isEmpty());
}

// Rows of damaged or unusual files with the sets and entry counts that must still load. A bad
// entry line costs that entry alone, while a file that does not start with a header gives no set
// at all, even if a header follows.
void TestKeyMapStore::oddFilesLoadWhatTheyCan_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("sets");      // names of the sets added, in order
    QTest::addColumn<QList<int>>("entries");    // entries of each

    // A line of just over 3000 bytes, which has to be joined from several reads and still count as
    // one entry.
    const QByteArray longLine = "\"SC_X\",\"" + QByteArray(3000, 'd') + "\",\"F\"\n";
    QTest::newRow("empty") << QByteArray() << QStringList() << QList<int>();
    QTest::newRow("blank first line") << QByteArray("\n[A]\n\"SC_A\",\"a\",\"F\"\n")
                                      << QStringList() << QList<int>();
    QTest::newRow("no header first") << QByteArray("\"SC_A\",\"a\",\"F\"\n[A]\n")
                                     << QStringList() << QList<int>();
    QTest::newRow("header only") << QByteArray("[Only]") << QStringList{"Only"} << QList<int>{0};
    QTest::newRow("CRLF lines") << QByteArray("[A]\r\n\"SC_A\",\"a\",\"F\"\r\n")
                                << QStringList{"A"} << QList<int>{1};
    QTest::newRow("empty description dropped")
        << QByteArray("[A]\n\"SC_A\",\"\",\"F\"\n\"SC_B\",\"b\",\"G\"\n") << QStringList{"A"}
        << QList<int>{1};
    QTest::newRow("two fields dropped") << QByteArray("[A]\n\"SC_A\",\"a\"\nplain text\n")
                                        << QStringList{"A"} << QList<int>{0};
    QTest::newRow("header without blank line keeps both")
        << QByteArray("[A]\n\"SC_A\",\"a\",\"F\"\n[B]\n\"SC_B\",\"b\",\"G\"\n")
        << QStringList{"A", "B"} << QList<int>{1, 1};
    // A header without its closing bracket still starts a set, with an empty name, and the entries
    // below it are kept.
    QTest::newRow("unclosed header names nothing") << QByteArray("[A\n\"SC_A\",\"a\",\"F\"\n")
                                                   << QStringList{""} << QList<int>{1};
    QTest::newRow("closing before opening") << QByteArray("[]A[\n") << QStringList{""}
                                            << QList<int>{0};
    QTest::newRow("line longer than a read") << QByteArray("[A]\n" + longLine) << QStringList{"A"}
                                             << QList<int>{1};
    // The length is passed because the data holds a zero byte, at which a plain C string would
    // end.
    QTest::newRow("binary garbage") << QByteArray("[A]\n\x00\xff\"\",\"\x01\",\"\x80\"\n", 18)
                                    << QStringList{"A"} << QList<int>{1};
}

// Loading must neither fail nor stop at bad lines. Names and counts are gathered from index 1,
// leaving out the built-in set.
void TestKeyMapStore::oddFilesLoadWhatTheyCan()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, sets);
    QFETCH(QList<int>, entries);

    QVERIFY(TestFiles::Write(KeyMapStore::KeyMapPath(), file));
    KeyMapStore store;
    QStringList names;
    QList<int> counts;
    for (int i = 1; i < store.Count(); ++i) {
        names.append(store.SetByIndex(i)->Name());
        counts.append(store.SetByIndex(i)->Entries().size());
    }
    QCOMPARE(names, sets);
    QCOMPARE(counts, entries);
    // The built-in set is always there and first.
    QCOMPARE(store.SetByIndex(0)->Name(), QStringLiteral("Default"));
}

// Rows where the first read could accept something that the save then writes in a form the next
// read drops or changes.
void TestKeyMapStore::readSaveReadGivesTheSameSets_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("sets"); // UserSetsText of the first read

    const QString longName(1500, QLatin1Char('n'));
    const QString longDescription(2000, QLatin1Char('d'));
    // The description would be a single double quote, which a save refuses. The entry is dropped
    // while reading, so the other one can still be saved.
    QTest::newRow("stray quote as the description")
        << QByteArray("[A]\n\"SC_A\",\"\"\"\",\"x\"\n\"SC_B\",\"b\",\"G\"\n")
        << QStringList{"[A]", "SC_B|b|G"};
    // Saved, its line would open with a separator (",","Radix...) and be dropped on the next read.
    QTest::newRow("id of a lone comma without its opening quote")
        << QByteArray("[A]\n,\",\"Radix hexadecimal\",\"Ctrl+H, F5\"\n\"SC_B\",\"b\",\"G\"\n")
        << QStringList{"[A]", "SC_B|b|G"};
    QTest::newRow("braced set in the user's file")
        << QByteArray("{Mine}\n\"SC_A\",\"a\",\"F\"\n\n[Other]\n\"SC_B\",\"b\",\"G\"\n")
        << QStringList{"{Mine}", "SC_A|a|F", "[Other]", "SC_B|b|G"};
    // The braces and the name equal those of the built-in set, yet the set came from the user's
    // file and must be written back like any other.
    QTest::newRow("braced set named as the built-in one")
        << QByteArray("{Default}\n\"SC_A\",\"a\",\"F\"\n") << QStringList{"{Default}", "SC_A|a|F"};
    QTest::newRow("set name over a read's 1023 bytes")
        << QByteArray("[" + longName.toLatin1() + "]\n\"SC_A\",\"a\",\"F\"\n")
        << QStringList{"[" + longName + "]", "SC_A|a|F"};
    QTest::newRow("entry over a read's 1023 bytes")
        << QByteArray("[A]\n\"SC_A\",\"" + longDescription.toLatin1() + "\",\"F\"\n\"SC_B\",\"b\",\"G\"\n")
        << QStringList{"[A]", "SC_A|" + longDescription + "|F", "SC_B|b|G"};
}

void TestKeyMapStore::readSaveReadGivesTheSameSets()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, sets);

    QVERIFY(TestFiles::Write(KeyMapStore::KeyMapPath(), file));
    KeyMapStore store;
    // The expected text is checked after the first read and again after the save. Comparing only
    // the two reads with each other would miss an entry lost in both.
    QCOMPARE(UserSetsText(store), sets);
    QCOMPARE(store.Save(), 0);
    KeyMapStore again;
    QCOMPARE(UserSetsText(again), sets);
    // The built-in set of the resource is never written.
    QVERIFY(!KeyMapBytes().contains("SC_ZOOM_IN"));
}

// Covers indexes out of range, duplicate names, and a saved name that matches no set.
void TestKeyMapStore::lookupsAndTheCurrentSet()
{
    QVERIFY(TestFiles::Write(KeyMapStore::KeyMapPath(),
                             "[Twin]\n\"SC_A\",\"a\",\"F\"\n\n[Twin]\n\"SC_B\",\"b\",\"G\"\n"));
    KeyMapStore store;
    QCOMPARE(store.Count(), 3);
    QVERIFY(store.SetByIndex(-1) == nullptr);
    QVERIFY(store.SetByIndex(3) == nullptr);
    // Names need not be unique: of two sets named "Twin" the first is found. The search is also
    // case-sensitive, as the next line shows.
    QCOMPARE(store.SetByName(QStringLiteral("Twin")), store.SetByIndex(1));
    QVERIFY(store.SetByName(QStringLiteral("twin")) == nullptr);

    TolvexPersistentSettings::Instance()->SetShortcutSetName(QStringLiteral("Twin"));
    // The store is not reloaded after the setting changes, so CurrentSet() has to look the name up
    // when called. For an unknown name it falls back to the built-in set.
    QCOMPARE(store.CurrentSet(), store.SetByIndex(1));
    TolvexPersistentSettings::Instance()->SetShortcutSetName(QStringLiteral("Gone"));
    QCOMPARE(store.CurrentSet(), store.SetByIndex(0));

    // RemoveAt() only takes the set out of the list. The caller keeps ownership, and this pointer
    // deletes the set at the end, so a delete inside RemoveAt() would free it twice.
    std::unique_ptr<ShortcutSet> removed(store.SetByIndex(1));
    store.RemoveAt(1);
    // An index past the end is ignored, so the count falls from 3 to 2 and no further.
    store.RemoveAt(7);
    QCOMPARE(store.Count(), 2);
}

// Each row names a way to make the save fail and the system's error text that must appear in the
// message.
void TestKeyMapStore::failedSaveKeepsTheOldFileAndTheSetName_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason");
    QTest::newRow("read-only folder") << "read-only" << "Permission denied";
    QTest::newRow("file size limit") << "size limit" << "File too large";
    // A key map is one write, refused part way, as in a buffer's last flush.
    QTest::newRow("full disk half way") << "full" << "No space left on device";
    QTest::newRow("the sync fails") << "fsync" << "Input/output error";
}

// After a good save of "Old", a changed store is saved under one fault. The old bytes, the old set
// name and a folder without leftovers must remain, so the file may be replaced only once the new
// content is complete and synced.
void TestKeyMapStore::failedSaveKeepsTheOldFileAndTheSetName()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    if (fault == "read-only" && geteuid() == 0)
        QSKIP("the super-user writes into read-only folders");

    KeyMapStore store;
    store.Append(CloneDefault(store, QStringLiteral("Old")));
    QCOMPARE(store.SaveAndSelect(QStringLiteral("Old")), 0);
    const QByteArray before = KeyMapBytes();
    QVERIFY(before.startsWith("[Old]\n"));

    // The new name exists in memory, so the save can fail only through the fault. With a second
    // full set the new content is about twice the old, which puts it well beyond the half-size
    // limits used below.
    store.SetByIndex(1)->SetName(QStringLiteral("New"));
    store.Append(CloneDefault(store, QStringLiteral("Second")));
    const QString folder = QFileInfo(KeyMapStore::KeyMapPath()).absolutePath();
    QString error;
    // The result is kept and compared only after each fault is undone. A failing QCOMPARE returns
    // at once and would otherwise leave the folder read-only or the limit lowered for the tests
    // that follow.
    int result = 0;
    if (fault == "read-only") {
        // Without write permission on the folder no file can be created or renamed in it, though
        // an existing file could still be written in place. The expected failure therefore also
        // shows that the save goes through a new file.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        result = store.SaveAndSelect(QStringLiteral("New"), &error);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    } else if (fault == "size limit") {
        // Writing beyond the limit fails with an error instead of ending the process.
        struct rlimit old {};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
        struct rlimit small = old;
        small.rlim_cur = rlim_t(before.size() / 2);
        // SIGXFSZ ends the process by default, so it is ignored before the limit drops. Afterwards
        // the limit is restored first and the handler second, for the same reason.
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        result = store.SaveAndSelect(QStringLiteral("New"), &error);
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
    } else {
        // The scope covers the save alone and ends before the file is read back below.
        SystemCallFaults::Scope faults;
        if (fault == "fsync")
            SystemCallFaults::FailSync(folder, EIO);
        else
            SystemCallFaults::LimitWrites(folder, before.size() / 2, ENOSPC);
        result = store.SaveAndSelect(QStringLiteral("New"), &error);
    }
    // The code, the message with path and system reason, the file and the setting are all checked,
    // since a caller may rely on any of them.
    QCOMPARE(result, int(KeyMapStore::CannotWrite));
    QCOMPARE(error, QStringLiteral("The keyboard shortcuts cannot be saved to \"%1\": %2")
                        .arg(KeyMapStore::KeyMapPath(), reason));
    QCOMPARE(KeyMapBytes(), before);
    QCOMPARE(TolvexPersistentSettings::Instance()->ShortcutSetName(), QStringLiteral("Old"));
    // No temporary file is left beside it.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("KeyMap.cfg")});
}

// Each row puts the forbidden character into one field and leaves the others harmless, so the text
// named in the error can come only from that field.
void TestKeyMapStore::doubleQuotesAreRefusedAtSave_data()
{
    QTest::addColumn<QString>("setName");
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("named");

    QTest::newRow("key sequence") << "Mine" << "Zoom in" << int(Qt::Key_QuoteDbl) << "\"";
    QTest::newRow("description") << "Mine" << "Zoom \"in\"" << int(Qt::Key_F3) << "Zoom \"in\"";
    QTest::newRow("set name") << "My \"set\"" << "Zoom in" << int(Qt::Key_F3) << "My \"set\"";
    // A line break would split the header over two lines. It is refused by the same check, and the
    // message is expected to mention double quotes here too.
    QTest::newRow("line break in set name") << "My\nset" << "Zoom in" << int(Qt::Key_F3) << "My\nset";
}

// The setters accept any text; the refusal comes at save time, before the file or the selected
// name has changed.
void TestKeyMapStore::doubleQuotesAreRefusedAtSave()
{
    QFETCH(QString, setName);
    QFETCH(QString, description);
    QFETCH(int, key);
    QFETCH(QString, named);

    KeyMapStore store;
    store.Append(CloneDefault(store, QStringLiteral("Kept")));
    // Plain Save() does not select a set, so the name stays empty as init() left it, which the
    // last check relies on.
    QCOMPARE(store.Save(), 0);
    const QByteArray before = KeyMapBytes();

    ShortcutSet *set = CloneDefault(store, setName);
    // Entries keep the order of the built-in table, so position 50 is zoom in; the next line
    // guards against a changed table.
    ShortcutEntry *zoomIn = set->Entries()[50];
    QCOMPARE(zoomIn->Id(), QStringLiteral("SC_ZOOM_IN"));
    zoomIn->SetDescription(description);
    QKeySequence sequence;
    QVERIFY(MakeKeySequence(key, 0, sequence));
    // The key is added after I, Z and +, so a save that examined just the first key of an entry
    // would miss it.
    zoomIn->AddKey(new QKeySequence(sequence));
    store.Append(set);

    QString error;
    QCOMPARE(store.SaveAndSelect(setName, &error), int(KeyMapStore::Unwritable));
    QVERIFY2(error.contains(named) && error.contains(QStringLiteral("double quote")),
             qPrintable(error));
    QCOMPARE(KeyMapBytes(), before);
    QCOMPARE(TolvexPersistentSettings::Instance()->ShortcutSetName(), QString());
}

// Gives zoom full two of the keys of zoom in and expects both entries to report it, each naming
// the other action.
void TestKeyMapStore::conflictsNameTheSharedKeys()
{
    KeyMapStore store;
    ShortcutSet *set = CloneDefault(store, QStringLiteral("C"));
    store.Append(set);
    ShortcutEntry *zoomFull = nullptr;
    ShortcutEntry *zoomIn = nullptr;
    for (ShortcutEntry *e : set->Entries()) {
        if (e->Id() == QLatin1String("SC_ZOOM_FULL"))
            zoomFull = e;
        if (e->Id() == QLatin1String("SC_ZOOM_IN"))
            zoomIn = e;
    }
    zoomFull->AddKey(new QKeySequence(QStringLiteral("Z")));
    zoomFull->AddKey(new QKeySequence(QStringLiteral("+")));
    QVERIFY(set->UpdateAllConflicts());
    QCOMPARE(zoomFull->Conflicts(),
             QStringLiteral("Action \"Zoom in\" also contains same shortcut \"Z\"\n"
                            "Action \"Zoom in\" also contains same shortcut \"+\""));
    QCOMPARE(zoomIn->Conflicts(),
             QStringLiteral("Action \"Zoom full\" also contains same shortcut \"Z\"\n"
                            "Action \"Zoom full\" also contains same shortcut \"+\""));
    // A copy carries no conflict text.
    QCOMPARE(ShortcutEntry(*zoomIn).Conflicts(), QString());
}

// The moc output is included below because the class with Q_OBJECT is defined in this source file
// and not in a header.
QTEST_MAIN(TestKeyMapStore)
#include "tst_KeyMapStore.moc"
