// Writing a regrouped probe list back into a data group: the signals are replaced in list order,
// probes are found or added in the dictionary by name and width, and the flags follow the list.

#include "project/CfgDBCaptureUnitSignal.h"
#include "project/CfgDBDataGroup.h"
#include "project/CfgDBProbesDictionary.h"
#include "project/Net.h"
#include "ui/coreinsertion/remap/DataGroupRemapper.h"

#include <QtTest>

namespace {

// A group of trig (1 bit, Trigger) followed by din[0..3] (one bit each, Data only).
void FillGroup(CfgDBProbesDictionary &dictionary, CfgDBDataGroup &group)
{
    group.SetProbesDictionary(&dictionary);
    QStringList names{"trig", "din[0]", "din[1]", "din[2]", "din[3]"};
    for (int i = 0; i < names.size(); ++i) {
        dictionary.AddNet(Net(names[i], 1));
        auto *signal = new CfgDBCaptureUnitSignal;
        signal->SetProbe(dictionary.FindProbe(names[i], 1));
        signal->SetTrigger(i == 0);
        signal->SetData(i != 0);
        group.AppendSignal(signal);
    }
}

struct Row
{
    QString name;
    qint32 width;
    bool trigger;
    bool data;
    qint32 id;
};

QList<Row> Rows(const CfgDBDataGroup &group)
{
    QList<Row> rows;
    for (const CfgDBCaptureUnitSignal *s : group.Signals())
        rows.append({s->ProbeName(), s->ProbeWidth(), s->Trigger(), s->Data(), s->ProbeId()});
    return rows;
}

} // namespace

class tst_DataGroupRemapper : public QObject
{
    Q_OBJECT

private slots:
    void unchangedListKeepsProbesAndSetsDataOn();
    void busReplacesBitsAndIsAddedOnce();
    void sameNameOtherWidthIsANewProbe();
    void emptyListEmptiesTheGroupAndMissingPartsDoNothing();
};

void tst_DataGroupRemapper::unchangedListKeepsProbesAndSetsDataOn()
{
    CfgDBProbesDictionary dictionary;
    CfgDBDataGroup group;
    FillGroup(dictionary, group);
    const QList<Row> before = Rows(group);

    RemapProbeList list;
    for (const Row &r : before)
        list.append({r.name, r.width, r.trigger});
    DataGroupRemapper remapper(&dictionary, &group);
    remapper.SetProbes(&list);
    remapper.Apply();

    const QList<Row> after = Rows(group);
    QCOMPARE(after.size(), before.size());
    QCOMPARE(dictionary.NrOfProbes(), 5);
    for (int i = 0; i < after.size(); ++i) {
        QCOMPARE(after[i].name, before[i].name);
        QCOMPARE(after[i].width, before[i].width);
        QCOMPARE(after[i].trigger, before[i].trigger);
        QCOMPARE(after[i].id, before[i].id); // the dictionary's probe is reused, not duplicated
        QVERIFY(after[i].data);             // a rewritten signal samples its data again
    }
    // The group's name index follows the new signals.
    QCOMPARE(group.IndexOfSignalName("din[2]"), 3);
}

void tst_DataGroupRemapper::busReplacesBitsAndIsAddedOnce()
{
    CfgDBProbesDictionary dictionary;
    CfgDBDataGroup group;
    FillGroup(dictionary, group);

    const RemapProbeList list{{"trig", 1, true}, {"din[3..0]", 4, false}};
    DataGroupRemapper remapper(&dictionary, &group);
    remapper.SetProbes(&list);
    remapper.Apply();
    remapper.Apply(); // a second application finds the bus probe it added

    const QList<Row> rows = Rows(group);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[1].name, QString("din[3..0]"));
    QCOMPARE(rows[1].width, 4);
    QVERIFY(!rows[1].trigger);
    QCOMPARE(rows[1].id, dictionary.FindProbeId("din[3..0]", 4));
    QCOMPARE(dictionary.NrOfProbes(), 6); // the bit probes stay in the dictionary
    QCOMPARE(group.DataWidth(), 5);
    QCOMPARE(group.TriggerWidth(), 1);
}

void tst_DataGroupRemapper::sameNameOtherWidthIsANewProbe()
{
    CfgDBProbesDictionary dictionary;
    CfgDBDataGroup group;
    FillGroup(dictionary, group);

    const RemapProbeList list{{"trig", 2, true}};
    DataGroupRemapper remapper(&dictionary, &group);
    remapper.SetProbes(&list);
    remapper.Apply();

    const QList<Row> rows = Rows(group);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].width, 2);
    QVERIFY(rows[0].id != dictionary.FindProbeId("trig", 1));
    QCOMPARE(dictionary.NrOfProbes(), 6);
}

void tst_DataGroupRemapper::emptyListEmptiesTheGroupAndMissingPartsDoNothing()
{
    CfgDBProbesDictionary dictionary;
    CfgDBDataGroup group;
    FillGroup(dictionary, group);

    DataGroupRemapper noList(&dictionary, &group);
    noList.Apply();
    QCOMPARE(group.NrOfSignals(), 5);

    const RemapProbeList empty;
    DataGroupRemapper noDictionary(nullptr, &group);
    noDictionary.SetProbes(&empty);
    noDictionary.Apply();
    QCOMPARE(group.NrOfSignals(), 5);

    DataGroupRemapper remapper(&dictionary, &group);
    remapper.SetProbes(&empty);
    remapper.Apply();
    QCOMPARE(group.NrOfSignals(), 0);
}

QTEST_GUILESS_MAIN(tst_DataGroupRemapper)
#include "tst_DataGroupRemapper.moc"
