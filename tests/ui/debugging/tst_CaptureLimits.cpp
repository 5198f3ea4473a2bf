// The limits of the capture settings panel: what the fields, notices, range texts and the record
// show after each edit, for FIFO depths with and without stream chunks and burst sizes.

#include "ui/debugging/capture/CaptureSettingsWidget.h"

#include "DebuggingTestProject.h"
#include "foundation/app/AppPersistentSettings.h"
#include "project/CfgDBCaptureSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QtTest>

namespace {

// Field, range label and record value behind each short name of the table.
QString FieldName(const QString &name)
{
    // A new short name in the table needs an entry here, and one in RangeName or RecordValue if
    // its range label or record value is checked as well. The burst entry leads to a combo box and
    // the other four to line edits, so "type" and "finish" steps work on those four and "select"
    // on the burst size.
    static const QMap<QString, QString> names = {{"captures", "numberOfSegments_lineEdit"},
                                                 {"stream", "samplesPerSegmentStreaming_lineEdit"},
                                                 {"trigger", "triggerPosition_lineEdit"},
                                                 {"counter", "triggerCounter_lineEdit"},
                                                 {"burst", "samplesPerSegmentBurst_comboBox"}};
    return names.value(name);
}

QString RangeName(const QString &name)
{
    static const QMap<QString, QString> names = {{"captures", "numberOfSegmentsRange_label"},
                                                 {"stream", "samplesPerSegmentStreamingRange_label"},
                                                 {"burst", "samplesPerSegmentBurstRange_label"},
                                                 {"trigger", "triggerPositionRange_label"},
                                                 {"counter", "triggerCounterRange_label"}};
    return names.value(name);
}

QString RecordValue(const CfgDBCaptureSettings *s, const QString &name)
{
    // The short names are those of FieldName, so one name reaches both the widget and the value it
    // is bound to. The counter gives two values in one text: "0,256" is a counter that is switched
    // off and holds 256.
    if (name == "captures")
        return QString::number(s->NumberOfSegments());
    if (name == "burst")
        return QString::number(s->SamplesPerSegmentBurst());
    if (name == "stream")
        return QString::number(s->SamplesPerSegmentStream());
    if (name == "trigger")
        return QString::number(s->TriggerPosition());
    if (name == "counter")
        return QStringLiteral("%1,%2").arg(s->TriggerCounterEnable()).arg(s->TriggerCounterValue());
    // A name that is not known reads as a question mark, which no expected value is, so the check
    // fails and shows it.
    return QStringLiteral("?");
}

// Runs one row: setup "key=value;..." builds the unit, then each step acts on the panel or, when
// it starts with "?", checks it ("? field stream=1024", "? notes=|Trigger position ...").
class Scenario
{
public:
    // The unit and the record get all their values before the panel is bound and refreshed, so the
    // panel meets them as it would meet a loaded project. A record key missing from the setup is
    // stored as 0, which the panel replaces: with a FIFO of 1024, 0 captures become 10, 0 burst
    // samples 1024 and trigger position 0 becomes 256.
    explicit Scenario(const QString &setup) : project({1}, 8, 1)
    {
        QMap<QString, QString> keys;
        // Only the first '=' splits a pair and the rest is its value. "separator=" therefore gives
        // a key that is there with an empty value, which is not the same as a setup without the
        // key.
        for (const QString &pair : setup.split(';', Qt::SkipEmptyParts))
            keys.insert(pair.section('=', 0, 0), pair.section('=', 1));
        // The digit separator is a stored setting and outlives the row. It is removed when the
        // setup names none, or the separator of an earlier row would show up in the range texts of
        // this one.
        AppPersistentSettings settings;
        if (keys.contains("separator"))
            settings.setValue("Settings/DigitGrouping", keys.value("separator"));
        else
            settings.remove("Settings/DigitGrouping");
        CfgDBCaptureUnit *unit = project.Unit(0);
        unit->SetFifoDepth(keys.value("fifo", "1024").toInt());
        unit->SetCounterWidth(keys.value("counter", "0").toInt());
        CfgDBCaptureSettings *record = project.Settings(0);
        // Any mode other than "stream", and also none at all, gives burst mode.
        record->SetTransferMode(keys.value("mode") == "stream" ? 1 : 0);
        record->SetNumberOfSegments(keys.value("captures", "0").toULongLong());
        record->SetSamplesPerSegmentBurst(keys.value("burst", "0").toULongLong());
        record->SetSamplesPerSegmentStream(keys.value("stream", "0").toULongLong());
        record->SetTriggerPosition(keys.value("trigger", "0").toULongLong());
        // The share is the memory in bytes that the unit may fill. Rows that name one, such as
        // 2112, push the limit down to where a single small capture just fits or just fails to.
        const quint64 share = keys.contains("share") ? keys.value("share").toULongLong() : DebuggingTestProject::Share(1);
        panel.SetConfiguration(&project.db, unit, record, project.Upstream(), share);
        panel.Refresh();
    }

    // A step is a verb, a target and a value, split at single blanks. The value is everything
    // after the second blank and may be empty, so "type captures" clears the field. A failed check
    // in here leaves only this method, so the caller has to look at the state of the test after
    // each step.
    void Run(const QString &step)
    {
        if (step.startsWith('?')) {
            Check(step.mid(1).trimmed());
            return;
        }
        const QString verb = step.section(' ', 0, 0);
        const QString target = step.section(' ', 1, 1);
        const QString value = step.section(' ', 2);
        if (verb == "type") {
            // setText tells textChanged but not editingFinished. The field is left as in the
            // middle of an edit, with a notice if the value is wrong, until a "finish" step ends
            // it.
            panel.findChild<QLineEdit *>(FieldName(target))->setText(value);
        } else if (verb == "finish") {
            // The signal is invoked by name, which ends the edit without a key press or a change
            // of focus.
            QVERIFY(QMetaObject::invokeMethod(panel.findChild<QLineEdit *>(FieldName(target)), "editingFinished"));
        } else if (verb == "select") {
            auto *combo = panel.findChild<QComboBox *>(FieldName(target));
            const int index = combo->findText(value);
            // A size that is not offered is found at -1, and setting that index would clear the
            // selection instead of failing.
            QVERIFY2(index >= 0, qPrintable(step));
            combo->setCurrentIndex(index);
        } else if (verb == "mode") {
            panel.findChild<QComboBox *>("transferMode_comboBox")->setCurrentIndex(target == "stream" ? 1 : 0);
        } else if (verb == "slide") {
            panel.findChild<QSlider *>("triggerPosition_horizontalSlider")->setValue(target.toInt());
        } else if (verb == "record") {
            // Writes the record behind the panel, which takes the value up at the next "refresh"
            // step. The value goes into the number of captures whatever target the step names.
            project.Settings(0)->SetNumberOfSegments(value.toULongLong());
        } else if (verb == "refresh") {
            panel.Refresh();
        } else {
            QFAIL(qPrintable("unknown step " + step));
        }
    }

    // The first '=' parts what is checked from the expected text, and the left side splits into a
    // kind and a name; kinds such as "notes" have no name. The expected text is compared letter by
    // letter, so the double blanks around "to" in the range texts count.
    void Check(const QString &check)
    {
        const QString what = check.section('=', 0, 0);
        const QString expected = check.section('=', 1);
        const QString kind = what.section(' ', 0, 0);
        const QString name = what.section(' ', 1, 1);
        QString actual;
        if (kind == "field") {
            // The burst size is a combo box, so it is looked for as one when there is no line edit
            // of that name.
            if (auto *edit = panel.findChild<QLineEdit *>(FieldName(name)))
                actual = edit->text();
            else
                actual = panel.findChild<QComboBox *>(FieldName(name))->currentText();
        } else if (kind == "range") {
            actual = panel.findChild<QLabel *>(RangeName(name))->text();
        } else if (kind == "record") {
            actual = RecordValue(project.Settings(0), name);
        } else if (kind == "notes") {
            // Each notice starts with a line break. It becomes '|' so that notices can be written
            // into the table: one notice reads "|Trigger position Value will be changed to 2." and
            // no notice is an empty text.
            actual = panel.PendingNotices().replace('\n', '|');
        } else if (kind == "items") {
            QStringList items;
            auto *combo = panel.findChild<QComboBox *>(FieldName(name));
            for (int i = 0; i < combo->count(); ++i)
                items << combo->itemText(i);
            actual = items.join(',');
        } else if (kind == "slider") {
            auto *slider = panel.findChild<QSlider *>("triggerPosition_horizontalSlider");
            // Minimum, maximum and value go into one text, as in "2..1022@256".
            actual = QStringLiteral("%1..%2@%3").arg(slider->minimum()).arg(slider->maximum()).arg(slider->value());
        } else {
            QFAIL(qPrintable("unknown check " + check));
        }
        // Checks of all kinds end at this line, so the message carries the whole check to tell
        // which step of the row failed.
        QVERIFY2(actual == expected, qPrintable(QStringLiteral("%1: got \"%2\"").arg(check, actual)));
    }

    // Members are destroyed in reverse order. The panel has pointers to the unit and the record,
    // so the project must stay declared before it and outlive it.
    DebuggingTestProject project;
    CaptureSettingsWidget panel;
};

} // namespace

// Every test but the grouping one builds its own Scenario, so no state of a panel passes from one
// row to the next. The stored digit separator does pass, and is therefore set or removed each
// time.
class CaptureLimitsTest : public QObject
{
    Q_OBJECT

private slots:
    // One unit, 8-bit probes over one lane: 16-bit samples (2 bytes), 8 GiB of probe memory.
    void limitsAndCorrections_data()
    {
        // The steps of a row run in order on one panel. The expected limits follow from the
        // memory: a burst capture of n samples takes 2n + 64 bytes, so 1024 samples take 2112
        // bytes, and 8589934592 / 2112 gives the 4067203 captures expected below.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QStringList>("steps");

        // The trigger position ends 2 samples before the end of the capture, at 1022 of 1024. The
        // samples of the mode that is not in use have a lone dash as their range.
        QTest::newRow("burst sizes and defaults")
            << "fifo=1024"
            << QStringList{"? items burst=32,64,128,256,512,1024", "? field captures=10", "? field burst=1024",
                           "? field trigger=256", "? record captures=10", "? record burst=1024",
                           "? record trigger=256", "? range captures=1  to  4,067,203",
                           "? range burst=32  to  1,024", "? range trigger=2  to  1,022", "? range stream=-",
                           "? slider trigger=2..1022@256", "? notes="};
        // 10240 samples are 40 chunks of 256, and trigger position 256 adds one: 41 * 512 + 64 =
        // 21056 bytes, which fit 407956 times. The other way round, each of 10 captures may take
        // 858993459 bytes, room for 1677721 chunks; without the one for the trigger, 1677720 * 256
        // = 429496320 samples.
        QTest::newRow("defaults while the panel shows stream")
            << "fifo=1024;mode=stream"
            << QStringList{"record captures 0", "refresh", "? field stream=10240", "? record stream=10240",
                           "? record captures=10", "? record trigger=256", "? range captures=1  to  407,956",
                           "? range stream=1,024  to  429,496,320", "? range trigger=2  to  10,238"};
        // While it is being typed the value stays as written and its correction is only announced;
        // "finish" writes it and takes the notice away. 1000 goes up to 1024, not down to the
        // whole chunks at 768, because the FIFO depth is the least here.
        QTest::newRow("stream below the FIFO announces the FIFO")
            << "fifo=1024;mode=stream;captures=10;stream=10240;trigger=256"
            << QStringList{"type stream 1000", "? field stream=1000",
                           "? notes=|Samples per capture Value will be changed to 1024.", "finish stream",
                           "? field stream=1024", "? record stream=1024", "? notes="};
        // 1300 / 256 gives 5 whole chunks, so 1280 samples are left. Above the FIFO depth a value
        // goes down to a chunk, not up to the next one.
        QTest::newRow("stream between chunks goes down to a chunk")
            << "fifo=1024;mode=stream;captures=10;stream=10240;trigger=256"
            << QStringList{"type stream 1300", "? notes=|Samples per capture Value will be changed to 1280.",
                           "finish stream", "? field stream=1280", "? record stream=1280", "? notes="};
        // The captures come down to what fits first; the stream value then fits one capture.
        QTest::newRow("stream above the maximum is replaced while typing")
            << "fifo=1024;mode=stream;captures=10;stream=10240;trigger=256"
            << QStringList{"type stream 999999999999", "? field stream=4294966784", "? field captures=1",
                           "? record stream=4294966784", "? record captures=1", "? notes="};
        // A count past the largest signed number is as far beyond the memory, not below the FIFO.
        QTest::newRow("stream past 2^63 is replaced by the maximum")
            << "fifo=1024;mode=stream;captures=10;stream=10240;trigger=256"
            << QStringList{"type stream 18446744073709551615", "? field stream=4294966784", "? field captures=1",
                           "? notes=", "finish stream", "? field stream=4294966784",
                           "? record stream=4294966784", "? record captures=1"};
        // Chunks of 32 samples of 64 bytes: 2^58 - 1 of them would take 2^64 - 64 bytes, and with
        // the 64 bytes of a capture nothing, by which the memory share cannot be divided.
        QTest::newRow("stream whose bytes would wrap to nothing")
            << "fifo=128;mode=stream;captures=1;stream=128;trigger=20"
            << QStringList{"type stream 9223372036854775776", "? field stream=4294967264", "? field captures=1",
                           "? record stream=4294967264", "? notes="};
        // 16-bit samples and chunks of 256: a FIFO-deep capture takes 2048 bytes and 64 more, and
        // a trigger position past 254 one chunk more. The record always holds a capture that fits
        // the memory share with its trigger position inside it.
        QTest::newRow("a FIFO-deep stream capture just fits")
            << "fifo=1024;mode=stream;captures=10;stream=10240;trigger=100;share=2112"
            << QStringList{"? record captures=1", "? record stream=1024", "? record trigger=100",
                           "? range stream=1,024  to  1,024", "finish stream", "? record stream=1024", "? notes="};
        // With one byte less the fourth chunk no longer fits: 3 chunks take 1536 + 64 = 1600
        // bytes, 4 would take 2112. The least number of samples then falls below the FIFO depth to
        // 768, so the typed 300 is raised to 768 and not to 1024.
        QTest::newRow("a FIFO-deep stream capture one byte over the share")
            << "fifo=1024;mode=stream;captures=10;stream=10240;trigger=100;share=2111"
            << QStringList{"? record captures=1", "? record stream=768", "? field stream=768",
                           "? record trigger=100", "? range stream=768  to  768", "finish stream",
                           "? record stream=768", "? notes=", "type stream 300",
                           "? notes=|Samples per capture Value will be changed to 768.", "finish stream",
                           "? record stream=768"};
        // The late trigger position costs a chunk: two chunks fit, and the position comes inside them.
        QTest::newRow("a late trigger position below the FIFO depth")
            << "fifo=1024;mode=stream;captures=1;stream=768;trigger=700;share=1600"
            << QStringList{"? record stream=512", "? record trigger=510", "? record captures=1", "finish stream",
                           "? field stream=512", "? record stream=512", "? record trigger=510",
                           "? slider trigger=2..510@510", "type trigger 700", "finish trigger",
                           "? record stream=512", "? record trigger=510"};
        // The samples come down as far as the captures written need, and the captures stay as
        // written: 100000 captures of 42496 samples fit, though 100387 would.
        QTest::newRow("stream captures that need fewer samples stay as written")
            << "fifo=1024;mode=stream;captures=10;stream=1048576;trigger=256"
            << QStringList{"type captures 100000", "finish captures", "? field captures=100000",
                           "? record captures=100000", "? field stream=42496", "? record stream=42496",
                           "? range captures=1  to  100,387", "? notes="};
        // The most captures of 1024 samples; 1025 samples come back to 1024 and change nothing else.
        QTest::newRow("stream samples that round back keep the captures")
            << "fifo=1024;mode=stream;captures=3273603;stream=1024;trigger=256"
            << QStringList{"? field captures=3273603", "type stream 1025", "? field captures=3273603",
                           "? field stream=1024", "finish stream", "? field stream=1024", "? field captures=3273603",
                           "? record captures=3273603", "? record stream=1024", "? notes="};
        // Typed on the way to a whole chunk, a part of one takes no captures away.
        QTest::newRow("stream samples between chunks keep the captures that fit the chunks")
            << "fifo=1024;mode=stream;captures=2739137;stream=1280;trigger=256"
            << QStringList{"type stream 1300", "? field captures=2739137", "? field stream=1280", "? notes=",
                           "finish stream", "? field stream=1280", "? record stream=1280",
                           "? record captures=2739137"};
        // An empty field does not reach the record while it is being edited: the 10 stays there
        // until the edit ends, and only then do field and record get 1.
        QTest::newRow("empty captures")
            << "fifo=1024"
            << QStringList{"type captures", "? notes=|Number of captures Value will be changed to 1.",
                           "? record captures=10", "? range captures=1  to  4,067,203", "finish captures",
                           "? field captures=1", "? record captures=1", "? notes="};
        // 0 captures has no samples limit (memory / 0): it is no number, like an empty field.
        QTest::newRow("typed 0 captures")
            << "fifo=1024"
            << QStringList{"type captures 0", "? notes=|Number of captures Value will be changed to 1.",
                           "? record captures=10", "? range captures=1  to  4,067,203", "select burst 512",
                           "? record captures=10", "? record burst=512", "finish captures",
                           "? field captures=1", "? record captures=1", "? notes="};
        // A 0 in the captures field does not keep the samples from being corrected: 3000 / 256
        // gives 11 whole chunks, 2816 samples. The record keeps its 10 captures until the captures
        // field itself is finished.
        QTest::newRow("0 captures in stream mode")
            << "fifo=1024;mode=stream;captures=10;stream=10240;trigger=256"
            << QStringList{"type captures 0", "type stream 3000", "finish stream", "? field stream=2816",
                           "? record captures=10", "finish captures", "? record captures=1"};
        // The lowest trigger position is 2. The record keeps the 256 while the 1 stands in the
        // field, and takes the corrected value when the edit ends.
        QTest::newRow("trigger below 2")
            << "fifo=1024"
            << QStringList{"type trigger 1", "? notes=|Trigger position Value will be changed to 2.",
                           "? record trigger=256", "finish trigger", "? field trigger=2", "? record trigger=2",
                           "? notes="};
        // The highest position is 1024 - 2 = 1022. The slider follows the corrected value and
        // stands at its upper end.
        QTest::newRow("trigger past the capture")
            << "fifo=1024"
            << QStringList{"type trigger 5000", "? notes=|Trigger position Value will be changed to 1022.",
                           "finish trigger", "? field trigger=1022", "? slider trigger=2..1022@1022"};
        // A move of the slider reaches the field and the record at once; there is no edit to
        // finish.
        QTest::newRow("slider")
            << "fifo=1024" << QStringList{"slide 100", "? field trigger=100", "? record trigger=100", "? notes="};
        // A capture of 32 samples takes 64 + 64 = 128 bytes, so 67108864 of them fill the 8 GiB
        // exactly. At 1024 samples 4067203 fit, and it is the captures that give way, not the size
        // just chosen.
        QTest::newRow("a larger burst size lowers the captures")
            << "fifo=1024"
            << QStringList{"select burst 32", "? range captures=1  to  67,108,864", "type captures 67108864",
                           "? record captures=67108864", "select burst 1024", "? field captures=4067203",
                           "? record captures=4067203", "? record burst=1024"};
        // A stored 100 is none of the sizes offered. Field and record get 32, the first of the
        // list, and not 64, the next one below. Trigger position 20 stays, as it lies within the 2
        // to 30 of a capture of 32 samples.
        QTest::newRow("a stored burst size not offered")
            << "fifo=1024;captures=10;burst=100;trigger=20"
            << QStringList{"? field burst=32", "? record burst=32", "? field trigger=20"};
        // A counter of 8 bits goes up to 2^8 = 256. Unlike an empty captures field, an empty
        // counter field is written to the record as 0 at once; the end of the edit then makes it
        // 1.
        QTest::newRow("counter width 8")
            << "fifo=1024;counter=8"
            << QStringList{"? range counter=1  to  256", "type counter 300", "finish counter", "? field counter=256",
                           "? record counter=0,256", "type counter 0", "finish counter", "? field counter=1",
                           "type counter", "? record counter=0,0", "finish counter", "? field counter=1",
                           "? record counter=0,1"};
        // A 31- or 32-bit counter ends at the largest count the record holds (2^31 - 1), never at
        // 2^31, which the record would keep as 0.
        for (const char *width : {"31", "32"})
            QTest::newRow(qPrintable(QStringLiteral("counter width %1").arg(width)))
                << QStringLiteral("fifo=1024;counter=%1").arg(width)
                << QStringList{"? range counter=1  to  2,147,483,647", "type counter 2147483648", "finish counter",
                               "? field counter=2147483647", "? record counter=0,2147483647",
                               "type counter 2147483647", "finish counter", "? record counter=0,2147483647",
                               "type counter 4294967296", "finish counter", "? record counter=0,2147483647"};
        // Width 0 is a unit without a counter: the field stays empty, and the record holds the
        // value 1, switched off.
        QTest::newRow("counter width 0")
            << "fifo=1024;counter=0" << QStringList{"? range counter=- to -", "? field counter=", "? record counter=0,1"};
        // The separator changes only how the number is written; the limit is the same as with the
        // default comma.
        QTest::newRow("separator .")
            << "fifo=1024;separator=." << QStringList{"? range captures=1  to  4.067.203"};
        // A separator stored as an empty text means no grouping at all; only a missing setting
        // means the comma.
        QTest::newRow("empty separator")
            << "fifo=1024;separator=" << QStringList{"? range captures=1  to  4067203"};
        // A FIFO of 2 samples has neither burst sizes nor a stream chunk: nothing is limited, and
        // nothing wraps below zero.
        QTest::newRow("FIFO 2")
            << "fifo=2"
            << QStringList{"? items burst=", "? field burst=", "? record burst=0", "? range captures=-",
                           "? range burst=-", "? notes=", "mode stream", "type stream 100", "? notes=",
                           "? record stream=100", "type trigger 99",
                           "? notes=|Trigger position Value will be changed to 98.", "finish trigger",
                           "? field trigger=98", "type stream 1", "finish stream", "? field stream=1",
                           "type trigger 0", "? notes=", "finish trigger", "? record trigger=98"};
        // The expected top fits chunks of 4 samples, or 8 bytes: 858993459 bytes for each of 10
        // captures have room for 107374174 chunks, and without the one for the trigger position
        // 107374173 * 4 = 429496692. The typed 10 goes up to the FIFO depth of 16.
        QTest::newRow("FIFO 16")
            << "fifo=16"
            << QStringList{"? items burst=", "? range burst=-", "mode stream", "type stream 10",
                           "? notes=|Samples per capture Value will be changed to 16.", "finish stream",
                           "? field stream=16", "? range stream=16  to  429,496,692", "? range trigger=2  to  14",
                           "? notes="};
    }
    void limitsAndCorrections()
    {
        QFETCH(QString, setup);
        QFETCH(QStringList, steps);
        Scenario scenario(setup);
        for (const QString &step : steps) {
            scenario.Run(step);
            // A check that fails inside Scenario returns only from there. Without this test the
            // later steps would run on a wrong state and bury the first failure under others.
            if (QTest::currentTestFailed())
                return;
        }
    }

    // Every order of writes of many numbers of captures and samples per capture (as a script sets
    // them), each from the state the writes before left: a write is kept as far as the memory
    // allows, a clamp never raises a value above what was written, and the other value changes
    // only as far as the written one needs. The memory is judged here on its own terms: a stream
    // capture of s samples takes ceil(s / 256) chunks of 512 bytes (one more with the trigger
    // position past 254), and 64 bytes more.
    void streamWritesKeepWhatWasWritten_data()
    {
        // A position past 254 costs each capture one more chunk, one up to 254 does not. The two
        // rows run the same writes against both sizes of a capture.
        QTest::addColumn<quint64>("trigger");
        QTest::newRow("trigger past the first chunk") << quint64(256);
        QTest::newRow("trigger in the first chunk") << quint64(100);
    }
    void streamWritesKeepWhatWasWritten()
    {
        QFETCH(quint64, trigger);
        const quint64 share = DebuggingTestProject::Share(1);
        Scenario scenario(QStringLiteral("fifo=1024;mode=stream;captures=10;stream=10240;trigger=%1").arg(trigger));
        CaptureSettingsWidget &panel = scenario.panel;
        // The position must have been taken as given: bytes() reads it from the panel, and a
        // corrected one would change what the row is about.
        QCOMPARE(panel.TriggerPosition(), trigger);
        const quint64 chunk = 256;
        const quint64 floor = 1024;
        // With the trigger position at 256, 1024 samples take (4 + 1) * 512 + 64 = 2624 bytes; at
        // 100 they take 4 * 512 + 64 = 2112.
        const auto bytes = [&](quint64 samples) {
            return ((samples + chunk - 1) / chunk + (panel.TriggerPosition() > chunk - 2 ? 1 : 0)) * chunk * 2 + 64;
        };
        const auto fits = [&](quint64 captures, quint64 samples) { return captures <= share / bytes(samples); };
        // The most samples a single capture can have, built up from ever smaller powers of two,
        // each added as long as the sum still fits. It ends at whole chunks, as the last step is
        // 256: 4294966784 with the trigger position at 256 and 4294967040 at 100.
        quint64 mostSamples = 0;
        for (quint64 step = quint64(1) << 40; step >= chunk; step /= 2)
            while (fits(1, mostSamples + step))
                mostSamples += step;

        // The values lie on both sides of the edges: below the FIFO depth, at it and one past it,
        // between chunks, at the most for one capture and beyond.
        const QList<quint64> samplesWritten = {1000, 1024, 1025, 1280, 1300, 3000, 10240, 42496, 1048576,
                                               4294966784u, 5000000000u};
        // With the trigger position at 256, 3273603 captures of 1024 samples just fit and 3273604
        // do not, and 100388 is one more than fits at 42496 samples. 0 and 2^40 cannot be kept at
        // all.
        const QList<quint64> capturesWritten = {0, 1, 10, 3000, 100000, 100388, 1032444, 3273603, 3273604,
                                                8388608, quint64(1) << 40};
        QString trail;
        // Makes one write through the panel's setter and judges the new state from the old one and
        // the value written. A failed check leaves only the lambda, so the loop below has to look
        // at the state of the test itself.
        const auto write = [&](bool samples, quint64 value) {
            const quint64 c0 = panel.NumberOfCaptures();
            const quint64 s0 = panel.SamplesPerCapture();
            QString notes;
            if (samples)
                QCOMPARE(panel.SetSamplesPerCapture(value, notes), 0);
            else
                panel.SetNumberOfCaptures(value, notes);
            trail = QStringLiteral("%1 captures of %2 samples, %3 %4 written: %5 captures of %6 samples")
                        .arg(c0)
                        .arg(s0)
                        .arg(samples ? "samples" : "captures")
                        .arg(value)
                        .arg(panel.NumberOfCaptures())
                        .arg(panel.SamplesPerCapture());
            const quint64 c = panel.NumberOfCaptures();
            const quint64 s = panel.SamplesPerCapture();
            // Within the core's limits, and what the record holds.
            QVERIFY2(c >= 1 && s >= floor && s % chunk == 0 && fits(c, s), qPrintable(trail));
            QVERIFY2(scenario.project.Settings(0)->NumberOfSegments() == c
                         && scenario.project.Settings(0)->SamplesPerSegmentStream() == s,
                     qPrintable(trail));
            if (samples) {
                // The samples as written down to whole chunks, within one capture's most and the FIFO.
                const quint64 wanted = qMin(qMax(value / chunk * chunk, floor), mostSamples);
                QVERIFY2(s == wanted, qPrintable(trail));
                // Samples written may take captures away but never add any.
                QVERIFY2(c <= c0, qPrintable(trail));
                // Captures that still fit stay; otherwise they come down to the most that fit, so
                // one more must not. With the trigger position at 256, writing 1048576 samples
                // onto 100000 captures leaves 4094, as each takes 4097 * 512 + 64 = 2097728 bytes.
                QVERIFY2(fits(c0, s) ? c == c0 : !fits(c + 1, s), qPrintable(trail));
            } else {
                // A 0 is taken as 1, the least number of captures.
                const quint64 wanted = qMax<quint64>(value, 1);
                QVERIFY2(c <= wanted && s <= s0, qPrintable(trail));
                // Three cases: the captures fit with the samples held, and the samples stay; they
                // fit with fewer, and the samples are the most whole chunks that leave room; or
                // they do not fit even with 1024, and the captures are the most that fit there.
                // With trigger position 256, 100000 captures written onto 1048576 samples are the
                // second case: 42496 samples fit, one chunk more does not.
                if (fits(wanted, s0))
                    QVERIFY2(c == wanted && s == s0, qPrintable(trail));
                else if (fits(wanted, floor))
                    QVERIFY2(c == wanted && !fits(c, s + chunk), qPrintable(trail));
                else
                    QVERIFY2(s == floor && !fits(c + 1, s), qPrintable(trail));
            }
        };
        for (quint64 samples : samplesWritten)
            for (quint64 captures : capturesWritten) {
                // Nothing is set back between the pairs, so each starts from what the last one
                // left. Writing the captures twice shows that a repeated write keeps to the same
                // rules, and writing the samples again lets them win over the captures just set.
                write(true, samples);
                write(false, captures);
                write(false, captures);
                write(true, samples);
                if (QTest::currentTestFailed())
                    return;
            }
    }

    void groupingOfLargeNumbers_data()
    {
        // An invalid variant stands for no stored separator, which gives the comma; a valid but
        // empty one is stored and gives no grouping.
        QTest::addColumn<QVariant>("separator");
        QTest::addColumn<qint64>("to");
        QTest::addColumn<QString>("text");
        QTest::newRow("default") << QVariant() << qint64(1000000) << QStringLiteral("1  to  1,000,000");
        QTest::newRow("three digits") << QVariant() << qint64(999) << QStringLiteral("1  to  999");
        QTest::newRow("blank") << QVariant(" ") << qint64(1234567) << QStringLiteral("1  to  1 234 567");
        QTest::newRow("empty") << QVariant("") << qint64(1000000) << QStringLiteral("1  to  1000000");
        // The sign does not count as a digit, so the one comma stands between the digits.
        QTest::newRow("negative") << QVariant() << qint64(-1234) << QStringLiteral("1  to  -1,234");
    }
    void groupingOfLargeNumbers()
    {
        QFETCH(QVariant, separator);
        QFETCH(qint64, to);
        QFETCH(QString, text);
        {
            // The settings object lives only in this block and is gone before RangeText looks the
            // separator up.
            AppPersistentSettings settings;
            if (separator.isValid())
                settings.setValue("Settings/DigitGrouping", separator);
            else
                settings.remove("Settings/DigitGrouping");
        }
        QCOMPARE(CaptureSettingsWidget::RangeText(1, to), text);
    }

    // A notice is an orange row right below its field, and goes when the value is right again.
    void theNoticeIsAnOrangeRowBelowItsField()
    {
        Scenario scenario("fifo=1024");
        auto *form = scenario.panel.findChild<QFormLayout *>("formLayout");
        auto *label = scenario.panel.findChild<QLabel *>("numberOfSegments_label");
        const int rows = form->rowCount();
        int row = -1;
        QFormLayout::ItemRole role;
        // The row of the captures is looked up before there is a notice, which is then expected in
        // the row after it.
        form->getWidgetPosition(label, &row, &role);
        // Clearing the field twice must still leave a single notice, hence one more row and not
        // two.
        scenario.Run("type captures");
        scenario.Run("type captures");
        QCOMPARE(form->rowCount(), rows + 1);
        auto *notice = qobject_cast<QLabel *>(form->itemAt(row + 1, QFormLayout::FieldRole)->widget());
        QVERIFY(notice);
        QCOMPARE(notice->text(), QStringLiteral("Value will be changed to 1."));
        QCOMPARE(notice->palette().color(QPalette::Active, QPalette::WindowText), QColor(255, 140, 0));
        // The notice stands in the column of the fields, with nothing in the label column beside
        // it.
        QVERIFY(!form->itemAt(row + 1, QFormLayout::LabelRole));
        // The end of the edit puts the 1 into the field, and the whole row of the notice is taken
        // out again.
        scenario.Run("finish captures");
        QCOMPARE(form->rowCount(), rows);
    }
};

QTEST_MAIN(CaptureLimitsTest)
#include "tst_CaptureLimits.moc"
