// The capture-unit editor: the settings written into the unit, the bandwidth advice lines, and the
// probes the RTL flow generates as the counts are typed.

#include "CapturePage.h"
#include "devices/FrequencyValues.h"
#include "project/CfgDBLinkSettings.h"
#include "project/CfgDBProbesDictionary.h"
#include "project/CfgDBRefClock.h"
#include "project/CfgDBUpstream.h"
#include "ui/coreinsertion/capture/CaptureUnitStatus.h"
#include "ui/coreinsertion/capture/NrOfItemsLineEdit.h"
#include "ui/coreinsertion/capture/ProgressLine.h"
#include "ui/coreinsertion/capture/StatusLine.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalSpy>
#include <QVBoxLayout>

using CapturePage::Fixture;
using CapturePage::SignalNames;
using CapturePage::TriggerFlags;
using CapturePage::TypeInto;

namespace {

// Turns a layout of advice lines into strings a row can compare. A StatusLine gives a letter
// picked from "IWEH" by its Type() (0 gives I, 1 W, 2 E, 3 H) and its text; a ProgressLine gives P
// and its two texts.
QStringList Lines(QVBoxLayout *layout)
{
    QStringList lines;
    for (int i = 0; i < layout->count(); ++i) {
        // An item that holds no widget, such as a spacer, gives null here. Both casts then give
        // null too, so such an item adds no line, and neither does a widget of another class.
        QWidget *w = layout->itemAt(i)->widget();
        if (auto *s = qobject_cast<StatusLine *>(w))
            lines << QStringLiteral("%1 %2").arg(QLatin1String("IWEH").mid(s->Type(), 1), s->Text());
        else if (auto *p = qobject_cast<ProgressLine *>(w))
            lines << QStringLiteral("P %1 %2").arg(p->LeftText(), p->RightText());
    }
    return lines;
}

// A unit whose groups carry Data signals of the given widths.
void Widths(CfgDBCaptureUnit *unit, CfgDBProbesDictionary *dictionary, const QList<int> &widths)
{
    // The dictionary has to outlive the unit's use of it, so the callers declare it before the
    // unit.
    unit->SetProbesDictionary(dictionary);
    int n = 0;
    for (int w : widths) {
        unit->AddDataGroup();
        // The group just added is the last one, so this also works on a unit that has groups
        // already; emptyDataGroups relies on that by calling once per group.
        CfgDBDataGroup *g = unit->DataGroup(unit->NrOfDataGroups() - 1);
        auto *s = new CfgDBCaptureUnitSignal;
        // Names and numbers start at p1 and 1 again in each call. Two calls on the same unit
        // therefore give probes of the same name in different groups.
        ++n;
        CfgDBProbe probe(QStringLiteral("p%1").arg(n), n, w);
        s->SetProbe(&probe);
        g->AppendSignal(s);
    }
}

} // namespace

// Qt Test runs the private slots in the order declared and calls a slot's _data partner first to
// get its rows. Each test builds its own objects, so none depends on another. Tests of the editor
// use a Fixture, with flow 0 for the netlist flow and 1 for the RTL flow; the advice tests need no
// page and hand a bare link and unit to CaptureUnitStatus.
class TestCaptureUnit : public QObject
{
    Q_OBJECT

private slots:
    void combos_data();
    void combos();
    void storageQualificationAndAccessors();
    void unsupportedFifoDepthShowsNoChoice_data();
    void unsupportedFifoDepthShowsNoChoice();
    void frequencyField();
    void advice_data();
    void advice();
    void dataGroupHints();
    void emptyDataGroups_data();
    void emptyDataGroups();
    void rtlCounts();
    void rtlDataOnly();
    void rtlMoreProbesAboveDataOnly();
    void rtlSplitAtBoundary();
    void rtlGroupsOfUnequalWidths();
    void netlistFlowLook();
};

// The index is the item's position in the box, stored is what the unit must hold afterwards. The
// two can differ: the third FIFO item stores 4096, and the second sequencer item stores 2, not 1.
void TestCaptureUnit::combos_data()
{
    QTest::addColumn<QString>("combo");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("stored");
    QTest::newRow("comparisons") << "TriggerUnitType_comboBox" << 1 << "type" << 1;
    QTest::newRow("fifo 4096") << "FifoDepth_comboBox" << 2 << "fifo" << 4096;
    QTest::newRow("counter 12") << "CounterWidth_comboBox" << 12 << "counter" << 12;
    QTest::newRow("pipes 3") << "NrOfDataPipes_comboBox" << 3 << "pipes" << 3;
    QTest::newRow("sequencer 2") << "SequencerDepth_comboBox" << 1 << "sequencer" << 2;
    QTest::newRow("sequencer off") << "SequencerDepth_comboBox" << 0 << "sequencer" << 0;
}

void TestCaptureUnit::combos()
{
    QFETCH(QString, combo);
    QFETCH(int, index);
    QFETCH(QString, field);
    QFETCH(int, stored);
    Fixture f;
    CaptureUnit *editor = f.page.CaptureUnitPage();
    QSignalSpy updated(editor, &CaptureUnit::CfgUpdated);
    auto *box = f.Find<QComboBox>(editor, qPrintable(combo));
    // A combo box reports no change when it is set to the item it already shows. Going to another
    // item first makes the next call a real change: index 0 is reached from 1, every other index
    // from 0.
    box->setCurrentIndex(index == 0 ? 1 : 0);
    box->setCurrentIndex(index);
    CfgDBCaptureUnit *u = f.Unit(0);
    // The row's field picks one of these getters. It must match a key exactly, as value() answers
    // 0 for a key that is not in the map.
    const QMap<QString, int> values{{"type", u->TriggerUnitType()}, {"fifo", u->FifoDepth()},
                                    {"counter", u->CounterWidth()}, {"pipes", u->NrOfPipes()},
                                    {"sequencer", u->SequencerDepth()}};
    QCOMPARE(values.value(field), stored);
    // At least one, not exactly one: the detour above may count as a change of its own, depending
    // on what the box showed at first.
    QVERIFY(updated.count() >= 1);
    // Shown again from the record, the same item.
    box->blockSignals(true);
    // The box is emptied with its signals blocked, so the -1 does not reach the unit as a user's
    // choice. Refresh() then has to find the item from the unit alone.
    box->setCurrentIndex(-1);
    box->blockSignals(false);
    editor->Refresh();
    QCOMPARE(box->currentIndex(), index);
    // The longer list of bus operations belongs to type 1. storageQualificationAndAccessors sees
    // just "==" on a fresh unit.
    if (combo == "TriggerUnitType_comboBox")
        QCOMPARE(f.Find<QLabel>(editor, "BusOperations_label")->text(),
                 QStringLiteral("==, >, <, >=, <=, <>, in range, out of range"));
}

// An index of -1 is how a combo box says that nothing is chosen. The last row is the
// counter-check: without it, a page that shows no choice for any depth would pass.
void TestCaptureUnit::unsupportedFifoDepthShowsNoChoice_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("index");
    QTest::newRow("0") << 0 << -1;
    QTest::newRow("between two offers") << 3000 << -1;
    QTest::newRow("above the offers") << 16384 << -1;
    QTest::newRow("negative") << -1024 << -1;
    QTest::newRow("offered") << 4096 << 2;
}

// A depth read from a file that the page does not offer shows no choice (not the first offer), and
// the script's getter answers the unit's depth, the one a run would refuse.
void TestCaptureUnit::unsupportedFifoDepthShowsNoChoice()
{
    QFETCH(int, depth);
    QFETCH(int, index);
    Fixture f;
    CaptureUnit *editor = f.page.CaptureUnitPage();
    // The depth goes straight into the unit because the editor's own SetFifoDepth() refuses such
    // values, as storageQualificationAndAccessors checks with 3000.
    f.Unit(0)->SetFifoDepth(depth);
    editor->Refresh();
    auto *box = f.Find<QComboBox>(editor, "FifoDepth_comboBox");
    QCOMPARE(box->currentIndex(), index);
    int shown = 0;
    // The return value is the status, 0 for success; the depth itself comes back through the
    // argument.
    QCOMPARE(editor->GetFifoDepth(shown), 0);
    QCOMPARE(shown, depth);
    // Showing the unit must not change it: an empty choice written back during Refresh() would
    // lose the depth that came from the file.
    QCOMPARE(f.Unit(0)->FifoDepth(), depth);
}

void TestCaptureUnit::storageQualificationAndAccessors()
{
    Fixture f;
    CaptureUnit *editor = f.page.CaptureUnitPage();
    QCOMPARE(f.Find<QLabel>(editor, "BusOperations_label")->text(), QStringLiteral("=="));
    QCOMPARE(f.Find<QLabel>(editor, "BitOperations_label")->text(), QStringLiteral("X, 0, 1, R, F, B, N"));
    auto *box = f.Find<QCheckBox>(editor, "StorageQualification_checkBox");
    box->click();
    QVERIFY(f.Unit(0)->StorageQualification());
    // Storage qualification takes a trigger unit of its own, so the count goes from 1 to 2 and
    // falls back to 1 when it is switched off.
    QCOMPARE(f.Unit(0)->NrOfTriggerUnits(), 2);
    QCOMPARE(editor->SetStorageQualification(false), 0);
    QCOMPARE(f.Unit(0)->NrOfTriggerUnits(), 1);
    // The editor's setters answer 0 when they take a value and -1 when they refuse it. For the
    // counter, 33 and -1 are out of range, while 0 is a valid width that the box shows as
    // "Disabled".
    QCOMPARE(editor->SetCounterWidth(33), -1);
    QCOMPARE(editor->SetCounterWidth(-1), -1);
    QCOMPARE(editor->SetCounterWidth(0), 0);
    QCOMPARE(f.Find<QComboBox>(editor, "CounterWidth_comboBox")->currentText(), QStringLiteral("Disabled"));
    QCOMPARE(editor->SetFifoDepth(3000), -1);
    // A refused depth leaves the unit as it was, here at the 1024 it started with.
    QCOMPARE(f.Unit(0)->FifoDepth(), 1024);
    QCOMPARE(editor->SetFifoDepth(8192), 0);
    QCOMPARE(f.Unit(0)->FifoDepth(), 8192);
    QCOMPARE(editor->SetTriggerUnitType(2), -1);
    QCOMPARE(editor->SetNrOfDataPipes(9), -1);
    QCOMPARE(editor->SetNrOfDataPipes(8), 0);
    QCOMPARE(f.Unit(0)->NrOfPipes(), 8);
    // Sequencer depth is shown, not edited.
    QVERIFY(!f.Find<QComboBox>(editor, "SequencerDepth_comboBox")->isEnabled());
}

// The field is in MHz and the unit keeps Hz, so 125.5 is stored as 125500000.
void TestCaptureUnit::frequencyField()
{
    Fixture f;
    CaptureUnit *editor = f.page.CaptureUnitPage();
    auto *field = f.Find<QLineEdit>(editor, "SamplingClockFrequency_lineEdit");
    TypeInto(field, "125.5");
    QCOMPARE(f.Unit(0)->SamplingFrequency(), Q_UINT64_C(125500000));
    // The letters are dropped and the digits and the point stay: "1a2b.c5" becomes "12.5", stored
    // as 12500000 Hz.
    TypeInto(field, "1a2b.c5");
    QCOMPARE(field->text(), QStringLiteral("12.5"));
    QCOMPARE(f.Unit(0)->SamplingFrequency(), Q_UINT64_C(12500000));
    TypeInto(field, QString());
    // An emptied field means no frequency and is stored as 0; the old value does not stay behind.
    QCOMPARE(f.Unit(0)->SamplingFrequency(), Q_UINT64_C(0));
    // Showing the editor again reads the field into the unit.
    field->setText("80");
    // setText() sends neither textEdited nor editingFinished, so the field changes here without a
    // user's edit. After the hide and show the unit must hold the 80 MHz.
    editor->hide();
    editor->show();
    QCOMPARE(f.Unit(0)->SamplingFrequency(), Q_UINT64_C(80000000));
}

void TestCaptureUnit::advice_data()
{
    QTest::addColumn<QString>("rate");
    QTest::addColumn<int>("lanes");
    QTest::addColumn<int>("probes");
    QTest::addColumn<QString>("mhz");
    // A maxFrequency of 0 means that the number is not compared in that row, though the text lines
    // still are. maxProbes is compared in every row, and 0 is expected where no frequency is
    // given.
    QTest::addColumn<double>("maxFrequency");
    QTest::addColumn<int>("maxProbes");
    QTest::addColumn<QStringList>("lines");
    const QString burst = "I Capturing in burst to probe is always possible.";
    // Expected in the rows with one or two lanes and absent in the one with four.
    const QString lanes = "H The upstream bandwidth can be increased by enabling more upstream transceiver lanes in "
                          "the link configuration.";
    // The expected numbers follow from a word rate of line rate * 0.98 / word bits. At 10G with
    // 32-bit words that is 306.25 MHz. 32 probes fill one word, so this is also the top frequency;
    // at 100 MHz three whole words fit into each sample, 3 * 32 = 96 probes.
    QTest::newRow("10G, 1 lane, 32 probes at 100 MHz")
        << "10" << 1 << 32 << "100" << 306250000.0 << 96
        << QStringList{lanes, "I Streaming to probe at 100 MHz is possible with maximum 96 probes.",
                       "I Streaming to probe with 32 probes is possible at maximum frequency 306.25 MHz.", burst};
    // One probe more than a word holds costs a whole second word and halves the frequency, 306.25
    // / 2 = 153.125 MHz. Without a sampling frequency there is no line about the number of probes.
    QTest::newRow("33 probes take two words")
        << "10" << 1 << 33 << "" << 153125000.0 << 0
        << QStringList{lanes, "I Streaming to probe with 33 probes is possible at maximum frequency 153.125 MHz.",
                       burst};
    // With 16-bit words the rate is 6.6G * 0.98 / 16 = 404.25 MHz, and 16 probes fill one word of
    // one lane.
    QTest::newRow("6.6G uses 16-bit words")
        << "6.6" << 1 << 16 << "" << 404250000.0 << 0
        << QStringList{lanes, "I Streaming to probe with 16 probes is possible at maximum frequency 404.25 MHz.",
                       burst};
    // 6.25G gives 382.8125 MHz with 16-bit words, and two lanes carry 32 bits at a time. 100
    // probes need four such words, 382.8125 / 4 = 95.703125 MHz, which is below the 200 MHz asked
    // for. At 200 MHz just one word fits, hence 32 probes.
    QTest::newRow("too fast")
        << "6.25" << 2 << 100 << "200" << 95703125.0 << 32
        << QStringList{"W Streaming to probe is not possible with 100 probes and a sampling clock running at 200 MHz.",
                       "H To enable streaming, consider reducing the number of probes to 32.", lanes,
                       "I Streaming to probe at 200 MHz is possible with maximum 32 probes.",
                       "I Streaming to probe with 100 probes is possible at maximum frequency 95.703125 MHz.",
                       burst};
    // Four lanes carry 128 bits at 490 MHz, so 490 * 128 = 62720 probes would fit at 1 MHz; the
    // answer stops at 2048.
    QTest::newRow("16G, 4 lanes, 1 MHz: capped at 2048, no lane hint")
        << "16" << 4 << 1 << "1" << 0.0 << 2048
        << QStringList{"I Streaming to probe at 1 MHz is possible with maximum 2048 probes.",
                       "I Streaming to probe with 1 probes is possible at maximum frequency 490 MHz.", burst};
    // With neither probes nor a frequency nothing can be worked out, and the two general lines
    // remain.
    QTest::newRow("no probes, no frequency") << "10" << 1 << 0 << "" << 0.0 << 0 << QStringList{lanes, burst};
}

void TestCaptureUnit::advice()
{
    QFETCH(QString, rate);
    QFETCH(int, lanes);
    QFETCH(int, probes);
    QFETCH(QString, mhz);
    QFETCH(double, maxFrequency);
    QFETCH(int, maxProbes);
    QFETCH(QStringList, lines);
    CfgDBLinkSettings link;
    // The rate is kept in bits per second: "6.6" becomes 6600000000, too large for 32 bits.
    link.RefClock()->SetLineRate(qint64(ParseGigaValue(rate)));
    // Sets all six lanes one way or the other, so the row does not depend on which lanes new
    // settings have enabled.
    for (int lane = 0; lane < 6; ++lane)
        link.Upstream()->SetEnableMGT(lane, lane < lanes);
    CfgDBProbesDictionary dictionary;
    CfgDBCaptureUnit unit;
    // A row with 0 probes gets a unit without any data group, not a group with a probe of width 0.
    Widths(&unit, &dictionary, probes ? QList<int>{probes} : QList<int>{});
    unit.SetSamplingFrequency(ParseMegaValue(mhz));
    CaptureUnitStatus status;
    status.Update(&link, &unit);
    if (maxFrequency > 0)
        QCOMPARE(status.MaxStreamingFrequency(), maxFrequency);
    QCOMPARE(status.MaxStreamingProbes(), quint64(maxProbes));
    QCOMPARE(Lines(status.SamplingClockLayout()), lines);
    // A second update replaces the lines.
    status.Update(&link, &unit);
    QCOMPARE(Lines(status.SamplingClockLayout()), lines);
}

void TestCaptureUnit::dataGroupHints()
{
    CfgDBLinkSettings link;
    CfgDBProbesDictionary dictionary;
    CfgDBCaptureUnit unit;
    // Each group is measured against the widest one, 32 here, which gives the "/ 32" in every
    // progress line. The two full groups draw no hint, the third does.
    Widths(&unit, &dictionary, {32, 32, 16});
    // A group's own name replaces the numbered "Data Group 3", in the progress line and in the
    // hints.
    unit.DataGroup(2)->SetName("g2");
    CaptureUnitStatus status;
    status.Update(&link, &unit);
    QCOMPARE(Lines(status.DataGroupsLayout()),
             QStringList({"P Data Group 1 (32 / 32)", "P Data Group 2 (32 / 32)", "P g2 (16 / 32)",
                          "H Data group \"g2\" is not optimally used.",
                          "H Consider adding probes to this data group to use the link bandwidth optimally."}));
    // This takes away the group's single 32-bit signal and leaves it empty. The second group still
    // sets the measure of 32, so now two groups fall short and the hints change to the plural.
    unit.DataGroup(0)->RemoveSignalAt(0);
    status.Update(&link, &unit);
    // The first three lines are the progress lines of the three groups; the hints start after
    // them.
    QCOMPARE(Lines(status.DataGroupsLayout()).mid(3),
             QStringList({"H Data groups \"Data Group 1\",\"g2\" are not optimally used.",
                          "H Consider adding probes to these data groups to use the link bandwidth optimally."}));
    // A unit with no groups at all counts as optimally used, unlike a unit whose groups have no
    // probes (see emptyDataGroups).
    CfgDBCaptureUnit empty;
    status.Update(&link, &empty);
    QCOMPARE(Lines(status.DataGroupsLayout()), QStringList({"I All data groups are optimally used."}));
}

// Groups without probes are never called optimally used: neither beside wider groups nor when no
// group of the unit has probes.
void TestCaptureUnit::emptyDataGroups_data()
{
    QTest::addColumn<QList<int>>("widths"); // 0: a group without probes
    QTest::addColumn<QStringList>("lines");

    // The widest group has 0 bits here, so the group is as wide as the widest and must still get
    // the hint.
    QTest::newRow("one empty group")
        << QList<int>{0}
        << QStringList{"P Data Group 1 (0 / 0)", "H Data group \"Data Group 1\" is not optimally used.",
                       "H Consider adding probes to this data group to use the link bandwidth optimally."};
    QTest::newRow("two empty groups")
        << QList<int>{0, 0}
        << QStringList{"P Data Group 1 (0 / 0)", "P Data Group 2 (0 / 0)",
                       "H Data groups \"Data Group 1\",\"Data Group 2\" are not optimally used.",
                       "H Consider adding probes to these data groups to use the link bandwidth optimally."};
    QTest::newRow("empty beside a full group")
        << QList<int>{8, 0}
        << QStringList{"P Data Group 1 (8 / 8)", "P Data Group 2 (0 / 8)",
                       "H Data group \"Data Group 2\" is not optimally used.",
                       "H Consider adding probes to this data group to use the link bandwidth optimally."};
    QTest::newRow("full groups") << QList<int>{8, 8}
                                 << QStringList{"P Data Group 1 (8 / 8)", "P Data Group 2 (8 / 8)",
                                                "I All data groups are optimally used."};
}

void TestCaptureUnit::emptyDataGroups()
{
    QFETCH(QList<int>, widths);
    QFETCH(QStringList, lines);
    CfgDBLinkSettings link;
    CfgDBProbesDictionary dictionary;
    CfgDBCaptureUnit unit;
    // Set here as well as in Widths, because a row of empty groups does not call Widths at all.
    unit.SetProbesDictionary(&dictionary);
    for (int i = 0; i < widths.size(); ++i) {
        // A group of width 0 is added bare. Through Widths it would get a signal on a probe of no
        // width and would not be empty.
        if (widths.at(i) > 0)
            Widths(&unit, &dictionary, {widths.at(i)});
        else
            unit.AddDataGroup();
    }
    CaptureUnitStatus status;
    status.Update(&link, &unit);
    QCOMPARE(Lines(status.DataGroupsLayout()), lines);
}

void TestCaptureUnit::rtlCounts()
{
    Fixture f(1);
    CaptureUnit *editor = f.page.CaptureUnitPage();
    auto *groups = f.Find<NrOfItemsLineEdit>(editor, "NrOfDataGroups_lineEdit");
    auto *probes = f.Find<NrOfItemsLineEdit>(editor, "NrOfDataProbes_lineEdit");
    QVERIFY(!groups->isReadOnly());
    TypeInto(groups, "2");
    QCOMPARE(f.Unit(0)->NrOfDataGroups(), 2);
    // When the entry is finished the field adds the limit to the number. TypeInto selects the
    // whole text first, so this addition is replaced along with the number the next time.
    QCOMPARE(groups->text(), QStringLiteral("2 out of max. 16"));
    TypeInto(probes, "4");
    // The count applies to each group, not to the unit as a whole: 4 typed with two groups makes 4
    // probes in both, and NrOfDataProbes() answers 4, not 8.
    for (int g = 0; g < 2; ++g) {
        QCOMPARE(SignalNames(f.Unit(0)->DataGroup(g)),
                 QStringList({QString("cu0_dg%1_Trig[0]").arg(g), QString("cu0_dg%1_Trig[1]").arg(g),
                              QString("cu0_dg%1_Trig[2]").arg(g), QString("cu0_dg%1_Trig[3]").arg(g)}));
    }
    QCOMPARE(f.Unit(0)->NrOfDataProbes(), 4);
    // Generated probes must also be entered in the project's dictionary, where they are found by
    // name and width.
    QVERIFY(f.project.ProbesDictionary()->FindProbe("cu0_dg1_Trig[3]", 1));
    TypeInto(probes, "2");
    // A lower count takes probes from the end, so those that stay keep their names.
    QCOMPARE(SignalNames(f.Unit(0)->DataGroup(1)), QStringList({"cu0_dg1_Trig[0]", "cu0_dg1_Trig[1]"}));
    // A third group, added through the tree, gets the unit's probes too.
    f.Tree()->AddDataGroup(QString());
    QCOMPARE(f.Unit(0)->NrOfDataGroups(), 3);
    QCOMPARE(SignalNames(f.Unit(0)->DataGroup(2)), QStringList({"cu0_dg2_Trig[0]", "cu0_dg2_Trig[1]"}));
    // The third group came from the tree, not from this field. With the unit's row selected, the
    // field must show the new count.
    f.Tree()->setCurrentItem(f.Tree()->topLevelItem(0));
    QCOMPARE(groups->text(), QStringLiteral("3 out of max. 16"));
    // Emptying the group field changes nothing; emptying the probe field removes every probe.
    TypeInto(groups, QString());
    QCOMPARE(f.Unit(0)->NrOfDataGroups(), 3);
    TypeInto(probes, QString());
    QCOMPARE(f.Unit(0)->DataGroup(0)->NrOfSignals(), 0);
    QCOMPARE(f.Unit(0)->NrOfDataProbes(), 0);
}

void TestCaptureUnit::rtlDataOnly()
{
    Fixture f(1);
    CaptureUnit *editor = f.page.CaptureUnitPage();
    TypeInto(f.Find<NrOfItemsLineEdit>(editor, "NrOfDataProbes_lineEdit"), "8");
    auto *dataOnly = f.Find<NrOfItemsLineEdit>(editor, "NrOfDataOnlyProbes_lineEdit");
    // The field for data-only probes can be used once its check box is set.
    QVERIFY(!dataOnly->isEnabled());
    f.Find<QCheckBox>(editor, "NrOfDataOnlyProbes_checkBox")->click();
    QVERIFY(dataOnly->isEnabled());
    TypeInto(dataOnly, "3");
    CfgDBDataGroup *g = f.Unit(0)->DataGroup(0);
    // Of 8 probes the last 3 become data-only, so the boundary lies at 8 - 3 = 5. Trigger probes
    // are numbered 0 to 4 and the data probes start again at 0.
    QCOMPARE(SignalNames(g), QStringList({"cu0_dg0_Trig[0]", "cu0_dg0_Trig[1]", "cu0_dg0_Trig[2]", "cu0_dg0_Trig[3]",
                                          "cu0_dg0_Trig[4]", "cu0_dg0_Data[0]", "cu0_dg0_Data[1]",
                                          "cu0_dg0_Data[2]"}));
    QCOMPARE(TriggerFlags(g), QStringLiteral("TTTTT---"));
    QVERIFY(f.project.ProbesDictionary()->FindProbe("cu0_dg0_Data[2]", 1));
    QCOMPARE(dataOnly->text(), QStringLiteral("3 out of 8"));
    // Clearing the box makes every probe a trigger probe again, named by position.
    f.Find<QCheckBox>(editor, "NrOfDataOnlyProbes_checkBox")->click();
    QCOMPARE(f.Unit(0)->NrOfDataOnlyProbes(), 0);
    QCOMPARE(TriggerFlags(g), QStringLiteral("TTTTTTTT"));
    // The last probe was Data[2]; as a trigger probe it takes the number of its position, 7.
    QCOMPARE(SignalNames(g).last(), QStringLiteral("cu0_dg0_Trig[7]"));
    QVERIFY(!dataOnly->isEnabled());
}

void TestCaptureUnit::rtlMoreProbesAboveDataOnly()
{
    // 4 probes of which 1 data-only, then 6: the boundary moves to 5 and names and flags follow.
    Fixture f(1);
    CaptureUnit *editor = f.page.CaptureUnitPage();
    auto *probes = f.Find<NrOfItemsLineEdit>(editor, "NrOfDataProbes_lineEdit");
    TypeInto(probes, "4");
    // The setter is used here without a click on the check box first.
    QCOMPARE(editor->SetNrOfDataOnlyProbes(1), 0);
    CfgDBDataGroup *g = f.Unit(0)->DataGroup(0);
    QCOMPARE(TriggerFlags(g), QStringLiteral("TTT-"));
    TypeInto(probes, "6");
    QCOMPARE(f.Unit(0)->NrOfDataOnlyProbes(), 1);
    // The fourth probe, Data[0] until now, lies below the new boundary and becomes Trig[3];
    // Data[0] is now the name of the sixth.
    QCOMPARE(SignalNames(g), QStringList({"cu0_dg0_Trig[0]", "cu0_dg0_Trig[1]", "cu0_dg0_Trig[2]", "cu0_dg0_Trig[3]",
                                          "cu0_dg0_Trig[4]", "cu0_dg0_Data[0]"}));
    QCOMPARE(TriggerFlags(g), QStringLiteral("TTTTT-"));
    // A lower count pulls the data-only count down with it.
    TypeInto(probes, "1");
    QCOMPARE(f.Unit(0)->NrOfDataOnlyProbes(), 1);
    // With one probe and one data-only probe the boundary is at 0, so the probe that is left turns
    // from trigger to data.
    QCOMPARE(TriggerFlags(g), QStringLiteral("-"));
}

void TestCaptureUnit::rtlSplitAtBoundary()
{
    // A 4-bit signal at offsets 6..9 with the boundary at 8 is split into four bits first; older
    // names are rewritten into the current form.
    Fixture f(1);
    CfgDBCaptureUnit *unit = f.Unit(0);
    CfgDBDataGroup *g = unit->DataGroup(0);
    CaptureUnit *editor = f.page.CaptureUnitPage();
    // Six one-bit probes take offsets 0 to 5, which puts the bus added next at 6 to 9. With 10
    // bits and 2 of them data-only the boundary is at 8, in the middle of the bus.
    for (int i = 0; i < 6; ++i)
        editor->AddProbe(g, QStringLiteral("cu0_Trig[0][%1]").arg(i), 1);
    editor->AddProbe(g, "bus[3..0]", 4);
    unit->SetDataOnlyProbesEnable(true);
    editor->Refresh();
    QCOMPARE(editor->SetNrOfDataOnlyProbes(2), 0);
    // There were 7 signals before; the bus counts as four now that it is split, 6 + 4 = 10.
    QCOMPARE(g->NrOfSignals(), 10);
    QCOMPARE(TriggerFlags(g), QStringLiteral("TTTTTTTT--"));
    QCOMPARE(SignalNames(g).first(), QStringLiteral("cu0_dg0_Trig[0]"));
    // The upper two bits of the former bus lose its name and get generated ones, numbered from 0
    // behind the boundary.
    QCOMPARE(SignalNames(g).mid(8), QStringList({"cu0_dg0_Data[0]", "cu0_dg0_Data[1]"}));
}

void TestCaptureUnit::rtlGroupsOfUnequalWidths()
{
    // Groups of 17 and 24 bits with 4 data-only bits (as the sample project has them): a group
    // added or taken away brings every group to the count the editor shows, the widest, takes
    // no probe away and leaves the bus across the trigger boundary (bit 20) whole.
    Fixture f(1);
    CfgDBCaptureUnit *unit = f.Unit(0);
    CaptureUnit *editor = f.page.CaptureUnitPage();
    editor->AddProbe(unit->DataGroup(0), "cnt[15..0]", 16);
    editor->AddProbe(unit->DataGroup(0), "valid", 1);
    unit->AddDataGroup();
    editor->AddProbe(unit->DataGroup(1), "cnt[15..0]", 16);
    editor->AddProbe(unit->DataGroup(1), "data[7..0]", 8);
    unit->SetDataOnlyProbesEnable(true);
    // Written into the unit directly, because the editor's SetNrOfDataOnlyProbes() splits a signal
    // that lies across the boundary. Here data[7..0] covers bits 16 to 23 with the boundary at 24
    // - 4 = 20, and the test needs it whole.
    unit->SetNrOfDataOnlyProbes(4);
    f.page.Refresh();
    f.Tree()->setCurrentItem(f.Tree()->topLevelItem(0));
    // The field shows the widest group, 24, and not the 17 of the first group or the sum.
    QCOMPARE(f.Find<NrOfItemsLineEdit>(editor, "NrOfDataProbes_lineEdit")->text(), QStringLiteral("24 out of max. 2048"));
    QCOMPARE(unit->DataGroup(1)->NrOfSignals(), 2);

    f.Tree()->AddDataGroup("extra");
    QCOMPARE(unit->NrOfDataGroups(), 3);
    QCOMPARE(SignalNames(unit->DataGroup(1)), QStringList({"cnt[15..0]", "data[7..0]"}));
    // The first group is filled up from 17 to 24 bits behind its own signals. Bits 17 to 19 are
    // below the boundary and become trigger probes named by bit position; bits 20 to 23 become
    // Data[0] to Data[3].
    QCOMPARE(SignalNames(unit->DataGroup(0)),
             QStringList({"cnt[15..0]", "valid", "cu0_dg0_Trig[17]", "cu0_dg0_Trig[18]", "cu0_dg0_Trig[19]",
                          "cu0_dg0_Data[0]", "cu0_dg0_Data[1]", "cu0_dg0_Data[2]", "cu0_dg0_Data[3]"}));
    QCOMPARE(TriggerFlags(unit->DataGroup(0)).mid(2), QStringLiteral("TTT----"));
    for (int g = 0; g < 3; ++g)
        QCOMPARE(unit->DataGroup(g)->DataWidth(), 24);
    QCOMPARE(SignalNames(unit->DataGroup(2)).last(), QStringLiteral("cu0_dg2_Data[3]"));
    // The new group has no signals of its own, so it gets all 24 probes as single bits: 20 trigger
    // probes, then 4 data probes.
    QCOMPARE(TriggerFlags(unit->DataGroup(2)), QString(20, 'T') + "----");
    QCOMPARE(unit->NrOfDataOnlyProbes(), 4);
    QCOMPARE(unit->NrOfDataProbes(), 24);

    f.Tree()->setCurrentItem(f.Tree()->topLevelItem(0));
    // A lower number of groups takes away the last one, and the bus in the second group must come
    // through this change whole as well.
    TypeInto(f.Find<NrOfItemsLineEdit>(editor, "NrOfDataGroups_lineEdit"), "2");
    QCOMPARE(unit->NrOfDataGroups(), 2);
    QCOMPARE(SignalNames(unit->DataGroup(1)), QStringList({"cnt[15..0]", "data[7..0]"}));
}

void TestCaptureUnit::netlistFlowLook()
{
    Fixture f(0);
    CaptureUnit *editor = f.page.CaptureUnitPage();
    QVERIFY(f.Find<QWidget>(editor, "SamplingClock_pushButton")->isVisible());
    QVERIFY(!f.Find<QWidget>(editor, "NrOfDataOnlyProbes_checkBox")->isVisible());
    auto *groups = f.Find<NrOfItemsLineEdit>(editor, "NrOfDataGroups_lineEdit");
    // In the netlist flow this field just shows the number: it takes no input, cannot get the
    // focus and is drawn in grey.
    QVERIFY(groups->isReadOnly());
    QCOMPARE(groups->focusPolicy(), Qt::NoFocus);
    QCOMPARE(groups->palette().color(QPalette::Active, QPalette::Base), QColor(230, 230, 230));
    // The setter still answers 0 in this flow, although the number of groups stays at 1.
    QCOMPARE(editor->SetNrOfDataGroups(3), 0);
    QCOMPARE(f.Unit(0)->NrOfDataGroups(), 1); // the tree decides in this flow
    // A second page in the RTL flow shows that the clock button depends on the flow and is not
    // simply visible everywhere.
    Fixture rtl(1);
    QVERIFY(!rtl.Find<QWidget>(rtl.page.CaptureUnitPage(), "SamplingClock_pushButton")->isVisible());
}

// Supplies main() with the application object that the widgets need. The .moc file is included
// below because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestCaptureUnit)
#include "tst_CaptureUnit.moc"
