/*
 * Checks the design debugging section, which holds trigger, capture and waveform settings for each
 * capture unit. It covers reading older and malformed values, stable round trips, limits on
 * counts, following changes of the capture units through Synchronize, what equality regards as a
 * change, and waveform paths relative to the project folder. The Section literal feeds the round
 * trips, while the other tests build small models or snippets. The project folder is a setting
 * shared by the whole process, so init sets it anew before each test.
 */
#include "foundation/app/AppRuntimeSettings.h"
#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBCaptureUnitSettings.h"
#include "project/CfgDBCaptureUnitSignal.h"
#include "project/CfgDBCaptureUnits.h"
#include "project/CfgDBDataGroup.h"
#include "project/CfgDBDataGroupSettings.h"
#include "project/CfgDBDesignDebugging.h"
#include "project/CfgDBEquationSignal.h"
#include "project/CfgDBProbesDictionary.h"
#include "project/CfgDBProjectFolder.h"
#include "project/ProjectTestXml.h"

#include <QtTest>

namespace {

// Each literal fills its own %1 to %9 before the two are joined, so the numbering may start again.
// ImmediateRun is not part of the text and needs a check of its own.
QString Describe(const CfgDBCaptureSettings &c)
{
    return QStringLiteral("mode=%1 seg=%2 burst=%3 stream=%4 manual=%5 pos=%6 common=%7 tc=%8/%9")
               .arg(c.TransferMode()).arg(c.NumberOfSegments()).arg(c.SamplesPerSegmentBurst())
               .arg(c.SamplesPerSegmentStream()).arg(c.ManualDataDownload()).arg(c.TriggerPosition())
               .arg(c.OtherCaptureUnitsCommonClock()).arg(c.TriggerCounterEnable()).arg(c.TriggerCounterValue())
           + QStringLiteral(" qc=%1/%2 auto=%3 nowave=%4 out='%5' file='%6' handling=%7 format=%8 radix=%9")
                 .arg(c.QualificationCounterEnable()).arg(c.QualificationCounterValue()).arg(c.AutoExportEnable())
                 .arg(c.DisableWaveViewer()).arg(c.OutputFolder(), c.FileName()).arg(c.FileHandling())
                 .arg(c.FileFormat()).arg(c.Radix());
}

QString Numbers(const CfgDBDesignDebugging &dd)
{
    QStringList n;
    for (int i = 0; i < dd.NrOfCaptureUnitSettings(); ++i)
        n << QString::number(dd.CaptureUnitSettings(i)->CaptureUnitNumber());
    return n.join(' ');
}

// Written in the form WriteXml gives back. It holds no unit or group numbers, which follow from
// position, and the waveform path is relative to the project folder. The stream sample count is
// the largest unsigned 64-bit value, so a signed or narrower conversion would show.
const char *const Section = R"(<DesignDebugging>
 <CaptureUnitSettings DataGroup="1">
  <DataGroups>
   <DataGroup>
    <TriggerSettings>
     <TriggerEquation>
      <AndEquation><Signals><Signal Enable="1" ProbeId="5" Operation="0" Value1="A" Value1Radix="hex" Value2="X" Value2Radix="hex"/></Signals><OtherCaptureUnits Enable="0" ShowLongNames="1" CaptureUnitEnable="0" CaptureUnitInvert="0"/></AndEquation>
      <OrEquation><Signals/><OtherCaptureUnits Enable="0" ShowLongNames="1" CaptureUnitEnable="0" CaptureUnitInvert="0"/></OrEquation>
      <OutputEquation EnableAndInput="1" InvertAndInput="0" EnableOrInput="0" InvertOrInput="0" CombineWithAnd="1" InvertCombined="0" MaskWithQualification="0"/>
     </TriggerEquation>
     <QualificationEquation>
      <AndEquation><Signals/><OtherCaptureUnits Enable="0" ShowLongNames="1" CaptureUnitEnable="0" CaptureUnitInvert="0"/></AndEquation>
      <OrEquation><Signals/><OtherCaptureUnits Enable="0" ShowLongNames="1" CaptureUnitEnable="0" CaptureUnitInvert="0"/></OrEquation>
      <OutputEquation EnableAndInput="1" InvertAndInput="0" EnableOrInput="0" InvertOrInput="0" CombineWithAnd="1" InvertCombined="0" MaskWithQualification="0"/>
     </QualificationEquation>
    </TriggerSettings>
    <WaveViewer SdfFile="out/CU1.1.sdf"/>
   </DataGroup>
  </DataGroups>
  <CaptureUnit TransferMode="1" NumberOfSegments="4" SamplesPerSegmentBurst="64" SamplesPerSegmentStream="18446744073709551615" ManualDataDownload="1" TriggerPosition="100" OtherCaptureUnitsCommonClock="2" TriggerCounterEnable="1" TriggerCounterValue="7" QualificationCounterEnable="0" QualificationCounterValue="1">
   <AutoExport Enable="1" DisableWaveViewer="0" OutputFolder="/tmp/exp" FileName="cap" FileHandling="1" FileFormat="3" Radix="4"/>
  </CaptureUnit>
 </CaptureUnitSettings>
</DesignDebugging>)";

} // namespace

class TestDesignDebugging : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test and each data row, so the folder that projectPaths
    // changes does not reach other tests.
    void init() { AppRuntimeSettings::instance()->setValue("Project/Path", QStringLiteral("/work/proj")); }
    void captureSettings_data();
    void captureSettings();
    void sectionRoundTrip();
    void writtenSectionReadsBackTheSame_data();
    void writtenSectionReadsBackTheSame();
    void boundsOnCounts();
    void synchronize_data();
    void synchronize();
    void synchronizeDropsConditionsOfLostProbes();
    void whatCountsAsAChange_data();
    void whatCountsAsAChange();
    void projectPaths_data();
    void projectPaths();
};

void TestDesignDebugging::captureSettings_data()
{
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<QString>("expected");

    // The fields that no row sets. The counter values read 0 when absent, although settings made
    // in code start with 1, as the text in synchronize shows.
    const QString tail = " qc=0/0 auto=0 nowave=0 out='' file='' handling=0 format=1 radix=1";
    // The single older attribute goes to the field of the current mode, here stream. The other
    // field takes its reading default, 32 for burst or 2048 for stream.
    QTest::newRow("legacy samples in stream mode")
        << R"(TransferMode="1" SamplesPerSegment="4096")" << "mode=1 seg=0 burst=32 stream=4096 manual=0 pos=0 common=0 tc=0/0" + tail;
    QTest::newRow("legacy samples in burst mode")
        << R"(TransferMode="0" SamplesPerSegment="4096")" << "mode=0 seg=0 burst=4096 stream=2048 manual=0 pos=0 common=0 tc=0/0" + tail;
    // One per-mode attribute is enough to switch the older one off: stream gets 2048, not 4096,
    // though its own attribute is missing.
    QTest::newRow("per-mode values win over the legacy one")
        << R"(TransferMode="0" SamplesPerSegment="4096" SamplesPerSegmentBurst="128")" << "mode=0 seg=0 burst=128 stream=2048 manual=0 pos=0 common=0 tc=0/0" + tail;
    QTest::newRow("no samples at all")
        << "" << "mode=0 seg=0 burst=32 stream=2048 manual=0 pos=0 common=0 tc=0/0" + tail;
    // A burst count of 0 is replaced by 32, the same as a missing one.
    QTest::newRow("burst 0 reads 32")
        << R"(SamplesPerSegmentBurst="0")" << "mode=0 seg=0 burst=32 stream=2048 manual=0 pos=0 common=0 tc=0/0" + tail;
    // The fields are unsigned, so "-1" fails to convert and gives 0 and not a huge number.
    QTest::newRow("non-numeric values read 0")
        << R"(NumberOfSegments="many" TriggerPosition="-1" TriggerCounterValue="x")" << "mode=0 seg=0 burst=32 stream=2048 manual=0 pos=0 common=0 tc=0/0" + tail;
    // 4294967296 is 2^32, the first value that does not fit in 32 bits.
    QTest::newRow("64-bit values")
        << R"(NumberOfSegments="18446744073709551615" TriggerPosition="4294967296")"
        << "mode=0 seg=18446744073709551615 burst=32 stream=2048 manual=0 pos=4294967296 common=0 tc=0/0" + tail;
}

void TestDesignDebugging::captureSettings()
{
    QFETCH(QString, attributes);
    CfgDBCaptureSettings c;
    QDomDocument doc;
    c.ReadXml(ProjectTestXml::Parse(QStringLiteral("<CaptureUnit %1/>").arg(attributes), doc));
    QTEST(Describe(c), "expected");
    // SamplesPerSegment follows the transfer mode: nonzero picks the stream count, 0 the burst
    // count.
    QCOMPARE(c.SamplesPerSegment(), c.TransferMode() ? c.SamplesPerSegmentStream() : c.SamplesPerSegmentBurst());
}

void TestDesignDebugging::sectionRoundTrip()
{
    CfgDBProbesDictionary d;
    // Id 5 matches the Signal in Section. Its name, checked below, is not in the XML and can only
    // come from here.
    d.StoreProbe(CfgDBProbe("bus", 5, 4));
    CfgDBDesignDebugging dd;
    dd.SetProbesDictionary(&d);
    QDomDocument doc;
    QStringList notes;
    dd.ReadXml(ProjectTestXml::Parse(Section, doc), &notes);
    QVERIFY(notes.isEmpty());
    QCOMPARE(dd.NrOfCaptureUnitSettings(), 1);
    CfgDBCaptureUnitSettings *e = dd.CaptureUnitSettings(0);
    // Numbers count from 1 by position in the file.
    QCOMPARE(e->CaptureUnitNumber(), 1);
    QCOMPARE(e->DataGroup(), 1);
    QCOMPARE(e->DataGroups()->DataGroupSettings(0)->DataGroupNumber(), 1);
    // The file says out/CU1.1.sdf; reading puts the folder set by init in front, and writing takes
    // it off again, as the last check needs.
    QCOMPARE(e->DataGroups()->DataGroupSettings(0)->WaveViewer()->SdfFile(), QStringLiteral("/work/proj/out/CU1.1.sdf"));
    QCOMPARE(e->DataGroups()->DataGroupSettings(0)->TriggerSettings()->TriggerEquation()->AndEquation()->Signals().first()->Probe()->Name(),
             QStringLiteral("bus"));
    QCOMPARE(Describe(*e->CaptureSettings()),
             QStringLiteral("mode=1 seg=4 burst=64 stream=18446744073709551615 manual=1 pos=100 common=2 tc=1/7 qc=0/1 auto=1 nowave=0 out='/tmp/exp' file='cap' handling=1 format=3 radix=4"));
    QCOMPARE(ProjectTestXml::Written([&](QDomDocument &w, QDomElement &p) { dd.WriteXml(w, p); }), ProjectTestXml::Canon(Section));
}

void TestDesignDebugging::writtenSectionReadsBackTheSame_data()
{
    QTest::addColumn<QString>("xml");
    QTest::newRow("full section") << QString::fromUtf8(Section);
    QTest::newRow("unit settings without capture settings")
        << R"(<DesignDebugging><CaptureUnitSettings DataGroup="0"><DataGroups><DataGroup/></DataGroups></CaptureUnitSettings></DesignDebugging>)";
    QTest::newRow("empty unit settings") << "<DesignDebugging><CaptureUnitSettings/></DesignDebugging>";
    // A repeated element is the odd case here. The row sets no expected values; it asks that
    // whatever the model holds after both elements survives a write and a read.
    QTest::newRow("capture settings twice")
        << R"(<DesignDebugging><CaptureUnitSettings><CaptureUnit TransferMode="1" SamplesPerSegmentBurst="64"/><CaptureUnit SamplesPerSegment="8"/></CaptureUnitSettings></DesignDebugging>)";
}

void TestDesignDebugging::writtenSectionReadsBackTheSame()
{
    QFETCH(QString, xml);
    CfgDBProbesDictionary d;
    d.StoreProbe(CfgDBProbe("bus", 5, 4));
    CfgDBDesignDebugging first;
    first.SetProbesDictionary(&d);
    QDomDocument doc;
    first.ReadXml(ProjectTestXml::Parse(xml, doc));
    // The input may lack attributes that are always written, so this first output, and not the
    // input, is the text that the second write must match.
    const QString written = ProjectTestXml::Written([&](QDomDocument &w, QDomElement &p) { first.WriteXml(w, p); });

    CfgDBDesignDebugging second;
    second.SetProbesDictionary(&d);
    QDomDocument again;
    second.ReadXml(ProjectTestXml::Parse(written, again));
    QVERIFY(second == first);
    for (int i = 0; i < first.NrOfCaptureUnitSettings(); ++i)
        QCOMPARE(Describe(*second.CaptureUnitSettings(i)->CaptureSettings()),
                 Describe(*first.CaptureUnitSettings(i)->CaptureSettings()));
    QCOMPARE(ProjectTestXml::Written([&](QDomDocument &w, QDomElement &p) { second.WriteXml(w, p); }), written);
}

void TestDesignDebugging::boundsOnCounts()
{
    QString xml = "<DesignDebugging>";
    // Both counts go past the limit of 16, and the selected group 99999 is out of range as well.
    for (int i = 0; i < 20; ++i)
        xml += R"(<CaptureUnitSettings DataGroup="99999"><DataGroups>)" + QString("<DataGroup/>").repeated(20) + "</DataGroups></CaptureUnitSettings>";
    xml += "</DesignDebugging>";
    CfgDBDesignDebugging dd;
    QDomDocument doc;
    QStringList notes;
    dd.ReadXml(ProjectTestXml::Parse(xml, doc), &notes);
    QCOMPARE(dd.NrOfCaptureUnitSettings(), 16);
    QCOMPARE(dd.CaptureUnitSettings(15)->DataGroups()->NrOfDataGroupSettings(), 16);
    // A selection that is out of range falls back to 0.
    QCOMPARE(dd.CaptureUnitSettings(0)->DataGroup(), 0);
    // Four units are beyond the limit, and each of the 16 kept ones has a problem of its own to
    // report.
    QVERIFY(notes.size() >= 4 + 16);
    // DataGroupSettings can create missing entries, so a wild index must give null and not grow
    // the list.
    QVERIFY(!dd.CaptureUnitSettings(0)->DataGroups()->DataGroupSettings(5000));
    QVERIFY(!dd.CaptureUnitSettings(0)->DataGroups()->DataGroupSettings(-1));

    // A unit built with more groups than a file may hold still gets every entry it has: walking
    // the entries (as restoring an archive does) must not meet a null one.
    CfgDBCaptureUnits units;
    units.AddCaptureUnit(true);
    units.CaptureUnit(0)->SetNrOfDataGroups(CfgDBCaptureUnit::MaxDataGroups + 1);
    CfgDBDesignDebugging wide;
    wide.Synchronize(&units);
    CfgDBDataGroupSettingsList *list = wide.CaptureUnitSettings(0)->DataGroups();
    QCOMPARE(list->NrOfDataGroupSettings(), CfgDBCaptureUnit::MaxDataGroups + 1);
    for (int g = 0; g < list->NrOfDataGroupSettings(); ++g)
        QCOMPARE(list->DataGroupSettings(g), list->DataGroupSettingsAt(g));
    // Entries that exist are returned even past the limit, but the limit still stops the call from
    // making one more, so the count below is unchanged.
    QVERIFY(!list->DataGroupSettings(CfgDBCaptureUnit::MaxDataGroups + 1));
    QCOMPARE(list->NrOfDataGroupSettings(), CfgDBCaptureUnit::MaxDataGroups + 1);
}

void TestDesignDebugging::synchronize_data()
{
    QTest::addColumn<QString>("entries");  // numbers of the entries before
    QTest::addColumn<QString>("units");    // numbers of the capture units
    QTest::addColumn<QString>("after");

    QTest::newRow("no entries, two units") << "" << "1 2" << "1 2";
    QTest::newRow("second of three units removed") << "1 2 3" << "1 3" << "1 3";
    // Entry 3 stays and unit 2 gets no entry: with as many entries as units, Synchronize leaves
    // the list as it is.
    QTest::newRow("same count: nothing removed") << "1 3" << "1 2" << "1 3";
    // Three entries against two units: 2 and 3 have no unit and go, 1 stays, and 4 is added.
    QTest::newRow("stale entries removed, missing one added") << "1 2 3" << "1 4" << "1 4";
    QTest::newRow("all units gone") << "1 2" << "" << "";
}

void TestDesignDebugging::synchronize()
{
    QFETCH(QString, entries);
    QFETCH(QString, units);
    CfgDBCaptureUnits list;
    // For "1 3" the loops add units 1 to 3 and then remove 2, so the wanted numbers must be given
    // in rising order. An empty text adds none.
    const QStringList wanted = units.split(' ', Qt::SkipEmptyParts);
    // Number the units as wanted by adding and removing.
    for (int n = 1; !wanted.isEmpty() && n <= wanted.last().toInt(); ++n)
        list.AddCaptureUnit(true);
    for (int n = 1; !wanted.isEmpty() && n <= wanted.last().toInt(); ++n)
        if (!wanted.contains(QString::number(n)))
            list.RemoveCaptureUnit(list.CaptureUnitByNumber(n));
    CfgDBDesignDebugging dd;
    // The position equals the current count, so each entry goes to the end; its number is then set
    // to the one listed.
    for (const QString &n : entries.split(' ', Qt::SkipEmptyParts))
        dd.InsertCaptureUnitSettings(dd.NrOfCaptureUnitSettings())->SetCaptureUnitNumber(n.toInt());
    dd.Synchronize(&list);
    QTEST(Numbers(dd), "after");
    for (int i = 0; i < dd.NrOfCaptureUnitSettings(); ++i) {
        QCOMPARE(dd.CaptureUnitSettings(i)->DataGroups()->NrOfDataGroupSettings(), 1);
        // Settings made in code start with 0 samples and counter values of 1, unlike those read
        // from an empty element, which get 32, 2048 and 0.
        QCOMPARE(Describe(*dd.CaptureUnitSettings(i)->CaptureSettings()),
                 QStringLiteral("mode=0 seg=0 burst=0 stream=0 manual=0 pos=0 common=0 tc=0/1 qc=0/1 auto=0 nowave=0 out='' file='' handling=0 format=1 radix=1"));
    }
}

void TestDesignDebugging::synchronizeDropsConditionsOfLostProbes()
{
    CfgDBProbesDictionary d;
    d.StoreProbe(CfgDBProbe("keep", 0, 2));
    d.StoreProbe(CfgDBProbe("lose", 1, 2));
    CfgDBCaptureUnits units;
    units.SetProbesDictionary(&d);
    units.AddCaptureUnit(true);
    CfgDBDataGroup *group = units.CaptureUnit(0)->DataGroup(0);
    for (int id : {0, 1}) {
        auto *s = new CfgDBCaptureUnitSignal;
        s->SetProbe(d.ProbeIfStored(id));
        group->AppendSignal(s);
    }
    CfgDBDesignDebugging dd;
    dd.SetProbesDictionary(&d);
    dd.Synchronize(&units);
    // Taken before the second Synchronize and used after it, so that call has to keep the existing
    // entry and not build a new one.
    CfgDBTriggerSettings *t = dd.CaptureUnitSettings(0)->DataGroups()->DataGroupSettings(0)->TriggerSettings();
    // One AND part of the trigger and one OR part of the qualification, so that cleaning a single
    // equation is not enough.
    for (CfgDBAndOrEquation *part : {t->TriggerEquation()->AndEquation(), t->QualificationEquation()->OrEquation()})
        for (int id : {1, 0, 1}) {
            auto *c = new CfgDBEquationSignal;
            c->SetProbe(d.ProbeIfStored(id));
            part->AppendSignal(c);
        }
    // Only the group loses the signal; the dictionary still knows probe 1. The conditions must
    // therefore be checked against the group. Two of them use probe 1, one before and one after
    // the condition that stays, so removal must not stop at the first hit.
    group->RemoveSignalAt(1);
    dd.Synchronize(&units);
    QCOMPARE(t->TriggerEquation()->AndEquation()->Signals().size(), 1);
    QCOMPARE(t->QualificationEquation()->OrEquation()->Signals().size(), 1);
    QCOMPARE(t->TriggerEquation()->AndEquation()->Signals().first()->Probe()->Name(), QStringLiteral("keep"));
}

void TestDesignDebugging::whatCountsAsAChange_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("changed");

    // The selected group and an immediate run are left out of equality, so neither marks the
    // project as changed.
    QTest::newRow("selected data group") << "selected" << false;
    QTest::newRow("immediate run") << "immediate" << false;
    QTest::newRow("capture setting") << "setting" << true;
    QTest::newRow("database file") << "sdf" << true;
    QTest::newRow("equation") << "equation" << true;
}

void TestDesignDebugging::whatCountsAsAChange()
{
    QFETCH(QString, change);
    CfgDBProbesDictionary d;
    CfgDBDesignDebugging live, saved;
    live.SetProbesDictionary(&d);
    // Called for its effect: asking for index 1 creates entries 0 and 1, which the changes below
    // use.
    live.InsertCaptureUnitSettings(0)->DataGroups()->DataGroupSettings(1);
    saved = live;
    QVERIFY(saved == live);
    CfgDBCaptureUnitSettings *e = live.CaptureUnitSettings(0);
    if (change == "selected")
        e->SetDataGroup(1);
    else if (change == "immediate")
        e->CaptureSettings()->SetImmediateRun(true);
    else if (change == "setting")
        e->CaptureSettings()->SetTriggerPosition(5);
    else if (change == "sdf")
        e->DataGroups()->DataGroupSettings(1)->WaveViewer()->SetSdfFile("/x.sdf");
    else
        e->DataGroups()->DataGroupSettings(0)->TriggerSettings()->QualificationEquation()->OutputEquation()->SetInvertCombined(true);
    // The column says whether a difference should be seen, hence the negation.
    QTEST(!(saved == live), "changed");
    // A copy keeps the capture settings and its own selection.
    CfgDBDesignDebugging copy;
    copy = live;
    QVERIFY(copy == live);
    // The copy starts at group 0 even in the row where live has 1 selected, so the selection is
    // not taken over by assignment.
    QCOMPARE(copy.CaptureUnitSettings(0)->DataGroup(), 0);
    // ImmediateRun is copied although equality ignores it, so the == above could not show a loss.
    QCOMPARE(copy.CaptureUnitSettings(0)->CaptureSettings()->ImmediateRun(), change == "immediate");
}

void TestDesignDebugging::projectPaths_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("readBack");

    // A path below the project folder is stored relative to it and becomes absolute again on
    // reading.
    QTest::newRow("inside the project") << "/work/proj" << "/work/proj/out/CU1.1.sdf" << "out/CU1.1.sdf" << "/work/proj/out/CU1.1.sdf";
    QTest::newRow("elsewhere") << "/work/proj" << "/data/CU1.1.sdf" << "/data/CU1.1.sdf" << "/data/CU1.1.sdf";
    // Without a folder there is nothing to be relative to, so the full path is written.
    QTest::newRow("no project folder") << "" << "/work/proj/a.sdf" << "/work/proj/a.sdf" << "/work/proj/a.sdf";
    QTest::newRow("empty stays empty") << "/work/proj" << "" << "" << "";
}

void TestDesignDebugging::projectPaths()
{
    QFETCH(QString, folder);
    QFETCH(QString, path);
    // Replaces the folder from init and has to come before writing and reading, as both use it.
    AppRuntimeSettings::instance()->setValue("Project/Path", folder);
    CfgDBWaveViewer w;
    w.SetSdfFile(path);
    const QString xml = ProjectTestXml::Written([&](QDomDocument &d, QDomElement &p) { w.WriteXml(d, p); });
    QDomDocument parsed;
    QTEST(ProjectTestXml::Parse(xml, parsed).attribute("SdfFile"), "written");
    CfgDBWaveViewer back;
    QDomDocument doc;
    back.ReadXml(ProjectTestXml::Parse(xml, doc));
    QTEST(back.SdfFile(), "readBack");
    QDomDocument doc2;
    back.ReadXml(ProjectTestXml::Parse("<WaveViewer/>", doc2));
    // An element without SdfFile leaves the earlier path alone, so the second read still gives the
    // value of the first.
    QTEST(back.SdfFile(), "readBack");
}

QTEST_GUILESS_MAIN(TestDesignDebugging)
#include "tst_CfgDBDesignDebugging.moc"
