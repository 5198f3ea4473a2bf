/*
 * Checks trigger conditions and equations of a project: how conditions are preset from a probe,
 * read from XML, written back, converted to bit strings, copied and pruned. A probes dictionary is
 * filled first and handed to the condition or equation before any XML is read, because the XML
 * names probes by id alone. Conditions are flattened to one line of text, so one comparison covers
 * probe, operation, values and radixes. Table rows supply the input and the expected text, and the
 * test function of the same name consumes them. The later tests use two dictionaries to show which
 * one a copied condition depends on.
 */
#include "project/CfgDBCaptureUnitSignal.h"
#include "project/CfgDBDataGroup.h"
#include "project/CfgDBEquationSignal.h"
#include "project/CfgDBProbesDictionary.h"
#include "project/CfgDBTriggerSettings.h"
#include "project/ProjectTestXml.h"

#include <QtTest>

namespace {

// A condition without a probe shows as name "-" and width -1, which keeps it apart from a probe
// with an empty name and width 0. The four value strings go in through one arg call, so a percent
// sign in a value is not taken for a later placeholder.
QString Describe(const CfgDBEquationSignal &s)
{
    const CfgDBProbe *p = s.Probe();
    return QStringLiteral("%1:%2:%3 en=%4 op=%5 v1='%6' '%7' v2='%8' '%9'")
        .arg(s.ProbeId())
        .arg(p ? p->Name() : QStringLiteral("-"))
        .arg(p ? p->Width() : -1)
        .arg(s.Enable())
        .arg(s.Operation())
        .arg(s.Value1(), s.Value1Radix(), s.Value2(), s.Value2Radix());
}

// The tests refer to these probes by id: 0 is 1 bit wide, 1 is 10 bits, 2 is 8 bits and 3 is 32
// bits. Changing an id or a width here changes expected texts further down.
void Fill(CfgDBProbesDictionary &d)
{
    d.StoreProbe(CfgDBProbe("bit", 0, 1));
    d.StoreProbe(CfgDBProbe("bus10", 1, 10));
    d.StoreProbe(CfgDBProbe("bus8", 2, 8));
    d.StoreProbe(CfgDBProbe("word", 3, 32));
}

// Operations 0 to 7 each occur once over the two parts, and the only disabled condition is the
// range operation 6. The text is also the expected output of the round trip, so the attributes
// have to be complete and already in the form the writer gives; the 1-bit probe, for example, must
// use the radix bin.
const char *const FullEquation = R"(<TriggerEquation>
 <AndEquation>
  <Signals>
   <Signal Enable="1" ProbeId="2" Operation="0" Value1="1A" Value1Radix="hex" Value2="XX" Value2Radix="hex"/>
   <Signal Enable="0" ProbeId="3" Operation="6" Value1="10" Value1Radix="dec" Value2="200" Value2Radix="dec"/>
   <Signal Enable="1" ProbeId="0" Operation="1" Value1="1" Value1Radix="bin" Value2="X" Value2Radix="bin"/>
  </Signals>
  <OtherCaptureUnits Enable="1" ShowLongNames="0" CaptureUnitEnable="6" CaptureUnitInvert="2"/>
 </AndEquation>
 <OrEquation>
  <Signals>
   <Signal Enable="1" ProbeId="1" Operation="7" Value1="001" Value1Radix="hex" Value2="3FF" Value2Radix="hex"/>
   <Signal Enable="1" ProbeId="3" Operation="2" Value1="0101" Value1Radix="bin" Value2="" Value2Radix="hex"/>
   <Signal Enable="1" ProbeId="3" Operation="3" Value1="-" Value1Radix="sdec" Value2="" Value2Radix="hex"/>
   <Signal Enable="1" ProbeId="2" Operation="4" Value1="7" Value1Radix="hex" Value2="" Value2Radix="hex"/>
   <Signal Enable="1" ProbeId="2" Operation="5" Value1="9" Value1Radix="dec" Value2="" Value2Radix="hex"/>
  </Signals>
  <OtherCaptureUnits Enable="0" ShowLongNames="1" CaptureUnitEnable="0" CaptureUnitInvert="0"/>
 </OrEquation>
 <OutputEquation EnableAndInput="1" InvertAndInput="1" EnableOrInput="1" InvertOrInput="0" CombineWithAnd="0" InvertCombined="1" MaskWithQualification="1"/>
</TriggerEquation>)";

} // namespace

// QtTest runs the private slots as tests and calls a slot ending in _data first to build the rows
// for its partner. Both names of a pair must therefore change together.
class TestEquations : public QObject
{
    Q_OBJECT

private slots:
    void preset_data();
    void preset();
    void readCondition_data();
    void readCondition();
    void fullEquationRoundTrip();
    void missingElementsAndAttributes();
    void toBinary_data();
    void toBinary();
    void operators();
    void copiesResolveInTheirOwnDictionary();
    void removeSignalsNotInDataGroup();
};

// The preset has one X for each started group of four bits, so 10 bits need three hex digits and
// 32 bits need eight. A single bit uses bin instead. Width 0 and a width beyond the limit both
// give an empty value, so a huge width read from a file does not lead to a huge string.
void TestEquations::preset_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("radix");

    QTest::newRow("1 bit") << 1 << "X" << "bin";
    QTest::newRow("10 bits") << 10 << "XXX" << "hex";
    QTest::newRow("32 bits") << 32 << "XXXXXXXX" << "hex";
    QTest::newRow("0 bits") << 0 << "" << "hex";
    QTest::newRow("absurd width from a file") << 0x7fffffff << "" << "hex";
}

// Value1 starts as "junk" to prove that SetProbe overwrites what was there. Code that sets a probe
// and a value must therefore set the probe first.
void TestEquations::preset()
{
    QFETCH(int, width);
    CfgDBEquationSignal s;
    s.SetValue1("junk");
    const CfgDBProbe p("p", 4, width);
    s.SetProbe(&p);
    QTEST(s.Value1(), "value");
    QTEST(s.Value2(), "value");
    QTEST(s.Value1Radix(), "radix");
    QTEST(s.Value2Radix(), "radix");
    QCOMPARE(s.ProbeId(), 4);
    // Beyond the width limit the conversion gives an empty string as well, rather than one
    // character per bit.
    if (width > CfgDBEquationSignal::MaxValueWidth)
        QCOMPARE(s.ToBinaryString("1", "hex"), QString());
}

void TestEquations::readCondition_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("warnings");

    // Both radixes end as bin although the element says hex and dec; the values themselves are
    // taken over unchanged.
    QTest::newRow("1-bit probe forces bin")
        << R"(<Signal Enable="1" ProbeId="0" Operation="0" Value1="1" Value1Radix="hex" Value2="0" Value2Radix="dec"/>)"
        << "0:bit:1 en=1 op=0 v1='1' 'bin' v2='0' 'bin'" << 0;
    // Missing values stay empty here. They do not become the "XX" that SetProbe would preset for 8
    // bits.
    QTest::newRow("only ProbeId")
        << R"(<Signal ProbeId="2"/>)" << "2:bus8:8 en=0 op=0 v1='' '' v2='' ''" << 0;
    QTest::newRow("only ProbeId on a 1-bit probe")
        << R"(<Signal ProbeId="0"/>)" << "0:bit:1 en=0 op=0 v1='' 'bin' v2='' 'bin'" << 0;
    // Neither the operation 9 nor the spelling "Hex" is corrected on reading. The spelling matters
    // later, since the conversion to binary matches radix names exactly.
    QTest::newRow("operation out of range kept, non-numeric enable false")
        << R"(<Signal Enable="yes" ProbeId="1" Operation="9" Value1="3F" Value1Radix="Hex"/>)"
        << "1:bus10:10 en=0 op=9 v1='3F' 'Hex' v2='' ''" << 0;
    // The text "77::0" means that the condition does have a probe, with an empty name and width 0.
    // Without one it would read "77:-:-1".
    QTest::newRow("unknown probe id is kept with its id")
        << R"(<Signal Enable="1" ProbeId="77" Operation="1"/>)" << "77::0 en=1 op=1 v1='' '' v2='' ''" << 1;
}

// The dictionary must be set before ReadXml, which looks up the probe id while reading. The number
// of notes is compared too, so a row with 0 warnings also proves that nothing was reported.
void TestEquations::readCondition()
{
    QFETCH(QString, xml);
    QFETCH(int, warnings);
    CfgDBProbesDictionary d;
    Fill(d);
    CfgDBEquationSignal s;
    s.SetProbesDictionary(&d);
    QDomDocument doc;
    QStringList notes;
    s.ReadXml(ProjectTestXml::Parse(xml, doc), &notes);
    QTEST(Describe(s), "expected");
    QCOMPARE(notes.size(), warnings);
    // The id stays taken: a new probe never takes it over.
    if (warnings) {
        CfgDBProbe fresh("new", 0, 1);
        d.AddProbe(fresh);
        QVERIFY(fresh.Id() != s.ProbeId());
        QVERIFY(d.Contains(s.ProbeId()));
    }
}

// Reads the complete equation, samples each part, and then compares the written XML as a whole,
// which catches attributes the samples leave out.
void TestEquations::fullEquationRoundTrip()
{
    CfgDBProbesDictionary d;
    Fill(d);
    CfgDBEquation eq("TriggerEquation");
    eq.SetProbesDictionary(&d);
    QDomDocument doc;
    QStringList notes;
    eq.ReadXml(ProjectTestXml::Parse(FullEquation, doc), &notes);
    QVERIFY(notes.isEmpty());
    QCOMPARE(eq.AndEquation()->Signals().size(), 3);
    QCOMPARE(eq.OrEquation()->Signals().size(), 5);
    // Of the three conditions, those on probes 2 and 0 are enabled and the one on probe 3 is not.
    QCOMPARE(eq.AndEquation()->NrOfEnabledSignals(), 2);
    QVERIFY(eq.AndEquation()->HasComparatorOperation());  // counts the disabled range condition
    QCOMPARE(eq.AndEquation()->OtherCaptureUnits()->CaptureUnitEnable(), 6);
    QVERIFY(!eq.OutputEquation()->CombineWithAnd());
    QVERIFY(eq.OutputEquation()->MaskWithQualification());
    QCOMPARE(ProjectTestXml::Written([&](QDomDocument &w, QDomElement &p) { eq.WriteXml(w, p); }),
             ProjectTestXml::Canon(FullEquation));

    // The copy gets its dictionary before the assignment, as the copied conditions resolve their
    // probes there.
    CfgDBEquation copy("TriggerEquation");
    copy.SetProbesDictionary(&d);
    copy = eq;
    QVERIFY(copy == eq);
    // Index 4 is the last condition of the OR part, whose value is "9". If the copy shared its
    // conditions with the source, this change would reach both and they would still compare equal.
    copy.OrEquation()->Signals().at(4)->SetValue1("8");
    QVERIFY(copy != eq);
}

// A missing equation and a present but bare element give different results: the first returns to
// its defaults, several of which are true, while the second reads each absent flag as false.
void TestEquations::missingElementsAndAttributes()
{
    CfgDBTriggerSettings t;
    QDomDocument doc;
    // Set to the opposite of the default beforehand, so that the false found after reading proves
    // a reset.
    t.TriggerEquation()->OutputEquation()->SetInvertCombined(true);
    t.ReadXml(ProjectTestXml::Parse(R"(<TriggerSettings><QualificationEquation><OutputEquation/><AndEquation><OtherCaptureUnits/></AndEquation></QualificationEquation></TriggerSettings>)", doc));
    // The trigger equation was reset and is missing: defaults.
    QVERIFY(t.TriggerEquation()->OutputEquation()->EnableAndInput());
    QVERIFY(t.TriggerEquation()->OutputEquation()->CombineWithAnd());
    QVERIFY(!t.TriggerEquation()->OutputEquation()->InvertCombined());
    QVERIFY(t.TriggerEquation()->AndEquation()->OtherCaptureUnits()->ShowLongNames());
    // Present elements without attributes: everything false.
    QVERIFY(!t.QualificationEquation()->OutputEquation()->EnableAndInput());
    QVERIFY(!t.QualificationEquation()->OutputEquation()->CombineWithAnd());
    QVERIFY(!t.QualificationEquation()->AndEquation()->OtherCaptureUnits()->ShowLongNames());
}

// The expected strings have the most significant bit first, with X for a bit that may have any
// value. An empty string means that the text could not be converted.
void TestEquations::toBinary_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("radix");
    QTest::addColumn<QString>("binary");

    // 1A in hex is 16 + 10 = 26, so this row and the next must give the same bits.
    QTest::newRow("hex") << 8 << "1A" << "hex" << "00011010";
    QTest::newRow("dec") << 8 << "26" << "dec" << "00011010";
    // Binary text is passed through without padding: four digits stay four digits on an 8-bit
    // probe.
    QTest::newRow("bin unchanged whatever the width") << 8 << "0101" << "bin" << "0101";
    QTest::newRow("radix names are exact") << 8 << "1A" << "Hex" << "";
    // Negative numbers are in two's complement: on 8 bits -1 is 256 - 1 = 255, and -128 is 256 -
    // 128 = 128.
    QTest::newRow("sdec -1") << 8 << "-1" << "sdec" << "11111111";
    QTest::newRow("sdec lowest") << 8 << "-128" << "sdec" << "10000000";
    QTest::newRow("sdec highest") << 8 << "127" << "sdec" << "01111111";
    // A number wider than the probe keeps its low bits: never "any value" in every bit.
    QTest::newRow("sdec below the width keeps the low bits") << 8 << "-129" << "sdec" << "01111111";
    // 128 is 10000000, the same bits as -128. In the row above, -129 + 256 = 127, hence 01111111.
    QTest::newRow("sdec above the width keeps the low bits") << 8 << "128" << "sdec" << "10000000";
    // An X digit in hex stands for four free bits.
    QTest::newRow("hex with X") << 8 << "X1" << "hex" << "XXXX0001";
    QTest::newRow("dec with a letter fails") << 8 << "2A" << "dec" << "";
    // 300 - 256 = 44, which is 00101100. On 4 bits, 19 - 16 = 3 gives 0011.
    QTest::newRow("dec too wide keeps the low bits") << 8 << "300" << "dec" << "00101100";
    QTest::newRow("dec 19 on 4 bits") << 4 << "19" << "dec" << "0011";
    // The missing upper hex digit leaves its four bits free, whereas a decimal number is padded
    // with zeros, as 26 is above.
    QTest::newRow("hex short value leaves the high bits X") << 8 << "4" << "hex" << "XXXX0100";
    QTest::newRow("sdec on a 1-bit probe is the bit") << 1 << "1" << "sdec" << "1";
    QTest::newRow("dec fill X leaves every bit free") << 8 << "X" << "dec" << "XXXXXXXX";
    // Decimal text is refused from 65 bits on, even for a value as small as 1.
    QTest::newRow("dec above 64 bits fails") << 65 << "1" << "dec" << "";
}

// The probe is set before Value2 because setting it replaces values and radixes with the preset.
// The conversion is checked twice: with the text passed in, and with the text stored in the
// condition.
void TestEquations::toBinary()
{
    QFETCH(int, width);
    QFETCH(QString, value);
    QFETCH(QString, radix);
    CfgDBEquationSignal s;
    const CfgDBProbe p("p", 0, width);
    s.SetProbe(&p);
    QTEST(s.ToBinaryString(value, radix), "binary");
    s.SetValue2(value);
    s.SetValue2Radix(radix);
    QTEST(s.Value2Binary(), "binary");
}

// The position in the name list is the operation number, so the order of the names must not
// change: stored projects hold the number only.
void TestEquations::operators()
{
    QCOMPARE(CfgDBEquationSignal::OperatorNames(),
             (QStringList{"==", "!=", " >", " <", ">=", "<=", "[...]", "![...]"}));
    // Equality and inequality (0 and 1) do not count as comparators, nor do numbers outside the
    // list. The comparators are 2 to 7, the two range operations included.
    for (int op : {0, 1, 8, -1})
        QVERIFY2(!CfgDBAndOrEquation::IsComparatorOperation(op), qPrintable(QString::number(op)));
    for (int op = 2; op <= 7; ++op)
        QVERIFY(CfgDBAndOrEquation::IsComparatorOperation(op));
}

// Shows that an assigned equation depends on its own dictionary and not on that of its source, so
// a snapshot can outlive the live data.
void TestEquations::copiesResolveInTheirOwnDictionary()
{
    auto live = std::make_unique<CfgDBProbesDictionary>();
    Fill(*live);
    CfgDBProbesDictionary snapshotDictionary;
    snapshotDictionary = *live;

    CfgDBAndOrEquation part("AndEquation");
    part.SetProbesDictionary(live.get());
    auto *c = new CfgDBEquationSignal;
    // The probe comes first, since setting it would replace "AB" with the preset.
    c->SetProbe(live->ProbeIfStored(2));
    c->SetValue1("AB");
    part.AppendSignal(c);

    CfgDBAndOrEquation snapshot("AndEquation");
    // Set before the assignment, so that the copied condition finds probe 2 in this dictionary.
    // The next check compares pointers, not just equal contents.
    snapshot.SetProbesDictionary(&snapshotDictionary);
    snapshot = part;
    QCOMPARE(snapshot.Signals().first()->Probe(), snapshotDictionary.ProbeIfStored(2));
    QVERIFY(snapshot == part);  // equal probes in two dictionaries

    // The live dictionary goes away: the snapshot does not notice.
    part.SetProbesDictionary(nullptr);
    // The source equation was detached just before, so it keeps no pointer into the dictionary
    // that is destroyed here.
    live.reset();
    QCOMPARE(snapshot.Signals().first()->Probe()->Name(), QStringLiteral("bus8"));
    QCOMPARE(snapshot.Signals().first()->Value1(), QStringLiteral("AB"));

    // A pruned entry still resolves to the probe the condition was set to.
    snapshotDictionary.KeepOnly({});
    QCOMPARE(snapshot.Signals().first()->Probe()->Name(), QStringLiteral("bus8"));
    // The search by probe must work for a pruned entry as well, not only the direct access.
    QCOMPARE(snapshot.SignalForProbe(snapshot.Signals().first()->Probe()), snapshot.Signals().first());
}

// The conditions are on A, B and A again, and the group holds B only. Both conditions on A must
// go, which also covers two neighbours in the list once B is the one left.
void TestEquations::removeSignalsNotInDataGroup()
{
    CfgDBProbesDictionary d;
    d.StoreProbe(CfgDBProbe("A", 1, 4));
    d.StoreProbe(CfgDBProbe("B", 2, 4));
    CfgDBAndOrEquation part("OrEquation");
    part.SetProbesDictionary(&d);
    for (int id : {1, 2, 1}) {
        auto *c = new CfgDBEquationSignal;
        c->SetProbe(d.ProbeIfStored(id));
        part.AppendSignal(c);
    }
    CfgDBDataGroup group;
    auto *s = new CfgDBCaptureUnitSignal;
    s->SetProbe(d.ProbeIfStored(2));
    group.AppendSignal(s);
    part.RemoveSignalsNotInDataGroup(&group);
    QCOMPARE(part.Signals().size(), 1);
    QCOMPARE(part.Signals().first()->Probe()->Name(), QStringLiteral("B"));
    // Same name, other width: not contained.
    const CfgDBProbe wider("B", 2, 5);
    // The group stores the pointer it was given, so changing s changes the group's content. Its B
    // is now 5 bits wide while the condition's B has 4, and that is enough to remove the condition
    // although name and id agree.
    s->SetProbe(&wider);
    part.RemoveSignalsNotInDataGroup(&group);
    QVERIFY(part.Signals().isEmpty());
}

// Runs without a GUI application object. The moc file is included below because the Q_OBJECT class
// is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestEquations)
#include "tst_CfgDBEquations.moc"
