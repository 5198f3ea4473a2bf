/*
 * Checks how action records are constructed and how they compare with one another. A data function
 * fills a table in which each row holds a factory for one kind of record, a change to apply to it,
 * and whether the changed record must still count as the same. The test function runs once per
 * row, builds two records with the factory, changes one and compares them in both directions. The
 * stored functions take plain UserAction pointers, so a row must pair its change with a factory of
 * the matching class.
 */
#include "viewer/shell/actions/UserActionCopyNameValue.h"
#include "viewer/shell/actions/UserActionDragAndDrop.h"
#include "viewer/shell/actions/UserActionFind.h"
#include "viewer/shell/actions/UserActionLoadFile.h"
#include "viewer/shell/actions/UserActionMarker.h"
#include "viewer/shell/actions/UserActionSource.h"
#include "viewer/shell/actions/UserActionType.h"
#include "viewer/shell/actions/UserActionWaveBus.h"
#include "viewer/shell/actions/UserActionWaveGroup.h"
#include "viewer/shell/actions/UserActionWaveReorder.h"
#include "viewer/shell/actions/UserActionWaveSetColor.h"
#include "viewer/shell/actions/UserActionWaveSetFormat.h"
#include "viewer/shell/actions/UserActionWaveSetRadix.h"

#include <QtTest>

#include <functional>
#include <memory>

namespace {
using Make = std::function<UserAction *()>;
using Change = std::function<void(UserAction *)>;

// Turns a bool setter of T into a Change that calls it with true. The flag must be false after
// construction, or the call alters nothing and a row expecting a difference fails.
template <class T>
Change Set(void (T::*setter)(bool))
{
    // The cast is unchecked, so the action passed in must really be a T. The member pointer is
    // captured by value because the Change runs long after Set has returned.
    return [setter](UserAction *a) { (static_cast<T *>(a)->*setter)(true); };
}
} // namespace

// QTest::addColumn and QFETCH need both function types known to Qt's meta-type system. The macro
// specialises a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Make)
Q_DECLARE_METATYPE(Change)

class TestUserActionRecords : public QObject
{
    Q_OBJECT

private slots:
    void constructionGivesTheDocumentedValues();
    // Qt Test pairs this with the slot of the same name without _data, and runs that slot once for
    // each row.
    void eachComparedFieldTellsTwoRecordsApart_data();
    void eachComparedFieldTellsTwoRecordsApart();
};

void TestUserActionRecords::constructionGivesTheDocumentedValues()
{
    // A default-constructed record reads zero for source, type and thread type.
    const UserAction sentinel;
    QCOMPARE(sentinel.getSource(), 0);
    QCOMPARE(sentinel.getType(), 0);
    QCOMPARE(sentinel.getThreadType(), 0);
    QVERIFY(!sentinel.getHandled());

    // Records with a fixed thread type run on the worker.
    const int wa = UserActionSource::WaveArea;
    QCOMPARE(UserActionMarker(wa, UserActionType::MarkerMenu).getThreadType(), 1);
    QCOMPARE(UserActionWaveSetRadix(wa, UserActionType::SetRadix).getThreadType(), 1);
    // The starting radix is 2, so the "radix" row below has to set another value, 4, to produce a
    // difference.
    QCOMPARE(UserActionWaveSetRadix(wa, UserActionType::SetRadix).Radix(), quint8(2));
    QCOMPARE(UserActionWaveSetColor(wa, UserActionType::SetColor).getThreadType(), 1);
    QCOMPARE(UserActionWaveBus(wa, UserActionType::Bus).getThreadType(), 1);
    // Find takes its thread type as an argument and hands it back: 2 in, 2 out.
    QCOMPARE(UserActionFind(wa, UserActionType::Find, 2).getThreadType(), 2);
}

void TestUserActionRecords::eachComparedFieldTellsTwoRecordsApart_data()
{
    QTest::addColumn<Make>("make");
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("same");

    const int wa = UserActionSource::WaveArea;
    // Streams the values in the order the columns were added; another order would not match the
    // column types.
    auto row = [](const char *name, Make make, Change change, bool same) {
        QTest::newRow(name) << make << change << same;
    };
    // Captures by value, as the table keeps the factory and runs it after this function has
    // returned.
    Make find = [=] { return new UserActionFind(wa, UserActionType::Find, 1); };
    for (auto [name, setter] : std::initializer_list<std::pair<const char *, void (UserActionFind::*)(bool)>>{
             {"find snap", &UserActionFind::SetSnapToggle}, {"find marker", &UserActionFind::SetMarker},
             {"find trigger", &UserActionFind::SetTrigger},
             {"find name search", &UserActionFind::SetSignalNameSearch},
             {"find any edge", &UserActionFind::SetAnyEdge}, {"find rising", &UserActionFind::SetRisingEdge},
             {"find falling", &UserActionFind::SetFallingEdge}, {"find forward", &UserActionFind::SetForward},
             {"find value dialog", &UserActionFind::SetFindValue},
             {"find signal dialog", &UserActionFind::SetFindSignal}})
        row(name, find, Set(setter), false);
    // The search text takes no part in the comparison: two searches that differ only in text count
    // as the same.
    row("find text", find, [](UserAction *a) { static_cast<UserActionFind *>(a)->SetText("x"); }, true);

    Make marker = [=] { return new UserActionMarker(wa, UserActionType::MarkerMenu); };
    for (auto [name, setter] : std::initializer_list<std::pair<const char *, void (UserActionMarker::*)(bool)>>{
             {"marker menu", &UserActionMarker::SetFromContextMenu}, {"marker add", &UserActionMarker::SetAdd},
             {"marker remove", &UserActionMarker::SetRemove},
             {"marker lock", &UserActionMarker::SetToggleLock},
             {"marker update", &UserActionMarker::SetUpdateRequest}})
        row(name, marker, Set(setter), false);
    row("marker position", marker, [](UserAction *a) { static_cast<UserActionMarker *>(a)->SetValue(5); },
        false);

    Make drag = [=] { return new UserActionDragAndDrop(UserActionSource::NameColumn, UserActionType::DragAndDrop, 2); };
    for (auto [name, setter] :
         std::initializer_list<std::pair<const char *, void (UserActionDragAndDrop::*)(bool)>>{
             {"drag inside", &UserActionDragAndDrop::SetDrag},
             {"drag start", &UserActionDragAndDrop::SetExternalDragStart},
             {"drag stop", &UserActionDragAndDrop::SetExternalDragStop},
             {"drag move", &UserActionDragAndDrop::SetMove}, {"drag copy", &UserActionDragAndDrop::SetCopy}})
        row(name, drag, Set(setter), false);

    Make copy = [=] { return new UserActionCopyNameValue(wa, UserActionType::CopyNameValue, 2); };
    row("copy name", copy, Set(&UserActionCopyNameValue::SetName), false);
    row("copy value", copy, Set(&UserActionCopyNameValue::SetValue), false);

    Make reorder = [=] { return new UserActionWaveReorder(wa, UserActionType::Reorder, 2); };
    for (auto [name, setter] :
         std::initializer_list<std::pair<const char *, void (UserActionWaveReorder::*)(bool)>>{
             {"reorder cut", &UserActionWaveReorder::SetCut}, {"reorder copy", &UserActionWaveReorder::SetCopy},
             {"reorder paste", &UserActionWaveReorder::SetPaste},
             {"reorder delete", &UserActionWaveReorder::SetDelete},
             {"reorder swap", &UserActionWaveReorder::SetSwap}})
        row(name, reorder, Set(setter), false);

    Make group = [=] { return new UserActionWaveGroup(wa, UserActionType::Group, 2); };
    row("group make", group, Set(&UserActionWaveGroup::SetMake), false);
    row("group split", group, Set(&UserActionWaveGroup::SetSplit), false);

    Make bus = [=] { return new UserActionWaveBus(wa, UserActionType::Bus); };
    row("bus create", bus, Set(&UserActionWaveBus::SetCreate), false);
    row("bus split", bus, Set(&UserActionWaveBus::SetSplit), false);
    row("bus swap", bus, Set(&UserActionWaveBus::SetSwap), false);

    row("radix", [=] { return new UserActionWaveSetRadix(wa, UserActionType::SetRadix); },
        [](UserAction *a) { static_cast<UserActionWaveSetRadix *>(a)->SetRadix(4); }, false);
    row("format", [=] { return new UserActionWaveSetFormat(wa, UserActionType::SetFormat, 2); },
        [](UserAction *a) { static_cast<UserActionWaveSetFormat *>(a)->SetFormat(1); }, false);
    row("colour target", [=] { return new UserActionWaveSetColor(wa, UserActionType::SetColor); },
        [](UserAction *a) { static_cast<UserActionWaveSetColor *>(a)->SetColorTarget(0x30003); }, false);
    row("load path", [=] { return new UserActionLoadFile(UserActionSource::Shell, UserActionType::LoadFile, 1); },
        [](UserAction *a) { static_cast<UserActionLoadFile *>(a)->SetPath("/d/x.sdf"); }, false);
    // Thread type and handled flag are not compared either. The factory gives thread type 1, the
    // change makes it 2, and the records stay the same.
    row("thread type and handled flag", find,
        [](UserAction *a) {
            a->SetThreadType(2);
            a->SetHandled(true);
        },
        true);
}

void TestUserActionRecords::eachComparedFieldTellsTwoRecordsApart()
{
    QFETCH(Make, make);
    QFETCH(Change, change);
    QFETCH(bool, same);

    // The factory returns a new record on each call, and the test owns it. The smart pointers also
    // free both when a failed check returns early.
    std::unique_ptr<UserAction> plain(make());
    std::unique_ptr<UserAction> changed(make());
    // Without equality before the change, a difference found afterwards would not prove that the
    // change caused it.
    QVERIFY(plain->IsSame(*changed));
    change(changed.get());
    // Both ways round.
    QCOMPARE(plain->IsSame(*changed), same);
    QCOMPARE(changed->IsSame(*plain), same);
    QCOMPARE(plain->IsDifferent(*changed), !same);
    // Against the base record of the same source and type, the base comparison stands.
    const UserAction base(plain->getSource(), plain->getType(), 0);
    // Holds for rows with same false too: a radix record changed to 4 still equals a base record
    // of its source and type. The base has thread type 0, which does not matter either.
    QVERIFY(changed->IsSame(base));
    QVERIFY(base.IsSame(*changed));
}

QTEST_GUILESS_MAIN(TestUserActionRecords)
#include "tst_UserActionRecords.moc"
