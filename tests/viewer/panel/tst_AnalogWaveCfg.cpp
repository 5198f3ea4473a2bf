/*
 * Drives the analog wave dialog through its widgets and checks what it writes into the wave
 * configurations. Waves builds and owns the selection, Run opens the dialog modally with a
 * callback that plays the user, and the tests compare labels, edits and stored values during or
 * after that call. Ranges are kept in stored form, an unsigned number of the wave's width whose
 * signed reading is lower by half the range: at width 8, stored 28 reads as 28 unsigned and as
 * -100 signed. A callback must leave the dialog in a state that Close accepts, because Run returns
 * when the modal loop ends.
 */
#include "viewer/panel/edit/AnalogWaveCfg.h"

#include "viewer/config/document/CfgAnalogWave.h"
#include "viewer/config/document/GroupCfg.h"
#include "viewer/config/document/WaveCfg.h"

#include "support/BoxRecorder.h"
#include "support/ModalDialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// One wave to build. With automatic left true, maximum is ignored in favour of the full range of
// the width, while minimum is still written as given.
struct Spec
{
    int width;
    int radix;
    quint64 minimum = 0;
    quint64 maximum = 0;
    bool automatic = true;
};

// The selection under test: owned keeps the waves alive, and vector holds plain pointers to them,
// which is the form the dialog takes. A test may append other objects to vector; those are not
// owned here and cannot be reached through operator[].
struct Waves
{
    explicit Waves(std::initializer_list<Spec> specs)
    {
        for (const Spec &s : specs) {
            auto wave = std::make_unique<WaveCfg>();
            wave->SetWidth(s.width);
            wave->SetRadix(s.radix);
            wave->SetHeight(18);
            wave->GetAnalogCfg()->SetRangeAutomatic(s.automatic);
            wave->GetAnalogCfg()->SetRangeMinimum(s.minimum);
            // At width 8 the full range ends at 255, so the short form {8, 3} starts as 0 to 255.
            wave->GetAnalogCfg()->SetRangeMaximum(s.automatic ? AnalogWaveCfg::FullRange(s.width) : s.maximum);
            vector.append(wave.get());
            // Moving the unique_ptr does not move the wave, so the pointer just put into vector
            // stays valid, even when owned grows.
            owned.push_back(std::move(wave));
        }
    }
    WaveCfg *operator[](int i) const { return owned[size_t(i)].get(); }

    std::vector<std::unique_ptr<WaveCfg>> owned;
    QVector<CfgObject *> vector;
};

template <typename T> T *Find(QWidget *dialog, const char *name)
{
    return dialog->findChild<T *>(QLatin1String(name));
}

// Looks for a label first and falls back to a line edit, so one call reads both kinds. The name
// must match one of the two, because the line edit is used without a null check.
QString Text(QWidget *dialog, const char *name)
{
    if (auto *label = Find<QLabel>(dialog, name))
        return label->text();
    return Find<QLineEdit>(dialog, name)->text();
}

// Works for push buttons and check boxes alike, as both are QAbstractButtons. Like a user's click
// it toggles a check box and emits the signals, and it has no effect on a disabled button.
void Click(QWidget *dialog, const char *box)
{
    Find<QAbstractButton>(dialog, box)->click();
}

// The texts are judged in the radix the dialog has at that time: a minimum of -100 is good in a
// signed radix and refused on Close in the unsigned one.
void SetRange(QWidget *dialog, const QString &minimum, const QString &maximum)
{
    Find<QLineEdit>(dialog, "RangeMinimumValue_lineEdit")->setText(minimum);
    Find<QLineEdit>(dialog, "RangeMaximumValue_lineEdit")->setText(maximum);
}

// Runs the dialog on the waves; act works on the open dialog and closes it (or leaves that to
// the Close click that follows). Returns the radix the dialog hands back.
int Run(Waves &waves, std::function<void(QDialog *)> act)
{
    AnalogWaveCfg dialog;
    dialog.SetWaves(&waves.vector);
    // Has to be arranged before exec(), which blocks until the dialog closes. A failing QCOMPARE
    // or QVERIFY inside act returns from act alone, so the Close click still follows and the test
    // goes on after Run.
    ModalDialogs::WhenModal([act](QWidget *widget) {
        auto *d = qobject_cast<QDialog *>(widget);
        act(d);
        // act may have closed the dialog already, as rangeChecksOnClose does with an accepted
        // range.
        if (d->isVisible())
            Click(d, "Close_pushButton");
    });
    dialog.exec();
    return dialog.GetRadix();
}

} // namespace

class TestAnalogWaveCfg : public QObject
{
    Q_OBJECT

private slots:
    void conversions();
    void radixSwitchRewritesTheRange();
    void signedRangeSwitchedToUnsigned();
    // Qt Test pairs this with rangeChecksOnClose by the _data suffix and runs that test once for
    // each row.
    void rangeChecksOnClose_data();
    void rangeChecksOnClose();
    void onlyDigitsAndMinusAreKept();
    void automaticWritesEachWidthAtOnce();
    void mixedRadicesAndOtherRows();
    void fullRangeOf64Bits();
    void looks();
};

// Checks the conversions without a dialog. The signed value is the stored one minus half the
// range: 78 - 128 = -50 at width 8, and 0 - 1 = -1 at width 1.
void TestAnalogWaveCfg::conversions()
{
    // Width 64 is the edge case: shifting a 64-bit number by 64 is undefined in C++, so its mask
    // cannot come from a plain 1 << width.
    const struct { quint64 stored; int width; qint64 shown; } table[] = {
        {0, 8, -128}, {255, 8, 127}, {128, 8, 0}, {28, 8, -100}, {78, 8, -50},
        {0, 1, -1}, {1, 1, 0}, {0, 64, qint64(0x8000000000000000ull)}, {~0ull, 64, 0x7FFFFFFFFFFFFFFFll},
        {0x1FF, 8, 127}, // bits above the width are not part of the value
    };
    for (const auto &row : table) {
        QCOMPARE(AnalogWaveCfg::ToSigned(row.stored, row.width), row.shown);
        // The way back gives the stored value cut to the width: 127 at width 8 becomes 255, which
        // is 0x1FF & 0xFF.
        QCOMPARE(AnalogWaveCfg::ToUnsigned(row.shown, row.width), row.stored & AnalogWaveCfg::FullRange(row.width));
    }
    QCOMPARE(AnalogWaveCfg::TextToStored(QStringLiteral("-100"), 8), quint64(28));
    // The text is wrapped to 8 bits, 300 & 0xFF = 44, and flipping the top bit gives the stored
    // value 172.
    QCOMPARE(AnalogWaveCfg::TextToStored(QStringLiteral("300"), 8), quint64((300 & 0xFF) ^ 0x80));
    QCOMPARE(AnalogWaveCfg::TextToStored(QStringLiteral("1-2"), 8), quint64(128)); // no number: 0
    QCOMPARE(AnalogWaveCfg::FullRange(64), ~0ull);
}

void TestAnalogWaveCfg::radixSwitchRewritesTheRange()
{
    Waves waves{{8, 3}};
    QStringList seen;
    const int radix = Run(waves, [&](QDialog *d) {
        // Records the limits and the range together as "lowest highest / minimum maximum", so that
        // each switch is judged on both.
        auto state = [&] {
            seen << QStringLiteral("%1 %2 / %3 %4")
                        .arg(Text(d, "MinimumValue_valueLabel"), Text(d, "MaximumValue_valueLabel"),
                             Text(d, "RangeMinimumValue_lineEdit"), Text(d, "RangeMaximumValue_lineEdit"));
        };
        state();
        Click(d, "TwosComplementValue_checkBox");
        state();
        // Both signed radices show the same numbers, so the third entry equals the second.
        Click(d, "SignBitValue_checkBox");
        state();
        Click(d, "UnsignedValue_checkBox");
        state();
        // The radix boxes are check boxes but exclude each other: checking one has to clear the
        // one before.
        QVERIFY(Find<QCheckBox>(d, "UnsignedValue_checkBox")->isChecked());
        QVERIFY(!Find<QCheckBox>(d, "TwosComplementValue_checkBox")->isChecked());
    });
    QCOMPARE(seen, (QStringList{"0 255 / 0 255", "-128 127 / -128 127", "-128 127 / -128 127", "0 255 / 0 255"}));
    QCOMPARE(radix, 3);
    QVERIFY(waves[0]->IsAnalog());
}

void TestAnalogWaveCfg::signedRangeSwitchedToUnsigned()
{
    // Radix 4 is signed, so the texts typed below stand for -100 + 128 = 28 and -50 + 128 = 78.
    // Switching to unsigned keeps these stored numbers and rewrites the text.
    Waves waves{{8, 4, 0, 0, false}};
    Run(waves, [](QDialog *d) {
        SetRange(d, QStringLiteral("-100"), QStringLiteral("-50"));
        Click(d, "UnsignedValue_checkBox");
        QCOMPARE(Text(d, "RangeMinimumValue_lineEdit"), QStringLiteral("28"));
        QCOMPARE(Text(d, "RangeMaximumValue_lineEdit"), QStringLiteral("78"));
    });
    QVERIFY(!waves[0]->GetAnalogCfg()->GetRangeAutomatic());
    QCOMPARE(waves[0]->GetAnalogCfg()->GetRangeMinimumValue(), quint64(28));
    QCOMPARE(waves[0]->GetAnalogCfg()->GetRangeMaximumValue(), quint64(78));
}

// The wave is 8 bits wide, so the unsigned rows are held to 0..255. The two stored columns are not
// read in refused rows, where the test returns earlier.
void TestAnalogWaveCfg::rangeChecksOnClose_data()
{
    QTest::addColumn<int>("radix");
    QTest::addColumn<QString>("minimum");
    QTest::addColumn<QString>("maximum");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<quint64>("storedMin");
    QTest::addColumn<quint64>("storedMax");

    QTest::newRow("unsigned, minimum -5") << 3 << "-5" << "200" << true << quint64(0) << quint64(0);
    QTest::newRow("unsigned, maximum 300") << 3 << "5" << "300" << true << quint64(0) << quint64(0);
    QTest::newRow("unsigned, maximum -1") << 3 << "5" << "-1" << true << quint64(0) << quint64(0);
    QTest::newRow("unsigned, within") << 3 << "5" << "255" << false << quint64(5) << quint64(255);
    // Each bound is checked against the limits of the width, not against the other bound.
    QTest::newRow("minimum above maximum is kept") << 3 << "9" << "4" << false << quint64(9) << quint64(4);
    // Signed text is wrapped instead of refused: -300 & 0xFF = 212, stored as 212 ^ 0x80 = 84, and
    // 300 & 0xFF = 44, stored as 172.
    QTest::newRow("signed wraps into range") << 4 << "-300" << "300" << false
                                             << quint64((quint64(-300) & 0xFF) ^ 0x80) << quint64((300 & 0xFF) ^ 0x80);
    QTest::newRow("signed within") << 5 << "-100" << "-50" << false << quint64(28) << quint64(78);
}

void TestAnalogWaveCfg::rangeChecksOnClose()
{
    QFETCH(int, radix);
    QFETCH(QString, minimum);
    QFETCH(QString, maximum);
    QFETCH(bool, refused);
    QFETCH(quint64, storedMin);
    QFETCH(quint64, storedMax);

    // The starting range 1 to 2 matches no expected result, so an accepted row cannot pass with
    // values that were never written.
    Waves waves{{8, radix, 1, 2, false}};
    BoxRecorder boxes;
    bool stayedOpen = false;
    Run(waves, [&](QDialog *d) {
        SetRange(d, minimum, maximum);
        Click(d, "Close_pushButton");
        // Has to be read here, before Run clicks Close again; after Run the dialog is closed in
        // both cases.
        stayedOpen = d->isVisible();
        if (stayedOpen) {
            // Nothing was applied while the dialog stayed open.
            QVERIFY(!waves[0]->IsAnalog());
            QCOMPARE(Text(d, "RangeMinimumValue_lineEdit"), minimum);
            // An acceptable range lets the Close click in Run succeed; with the refused one still
            // in place exec() would not return.
            SetRange(d, QStringLiteral("1"), QStringLiteral("2"));
        }
    });
    QCOMPARE(stayedOpen, refused);
    // One box at most: the second Close, with 1 to 2, must not raise another.
    QCOMPARE(boxes.boxes.size(), refused ? 1 : 0);
    if (refused) {
        QCOMPARE(boxes.boxes[0].title, QStringLiteral("Range Error"));
        QCOMPARE(boxes.boxes[0].text, QStringLiteral("The selected range is not within the minimum and maximum values."));
        return;
    }
    QCOMPARE(waves[0]->GetAnalogCfg()->GetRangeMinimumValue(), storedMin);
    QCOMPARE(waves[0]->GetAnalogCfg()->GetRangeMaximumValue(), storedMax);
}

void TestAnalogWaveCfg::onlyDigitsAndMinusAreKept()
{
    Waves waves{{8, 3, 0, 0, false}};
    Run(waves, [](QDialog *d) {
        auto *edit = Find<QLineEdit>(d, "RangeMaximumValue_lineEdit");
        edit->clear();
        // Typed keys and text set from code are both filtered. The letter is dropped and the
        // digits around it close up.
        QTest::keyClicks(edit, QStringLiteral("1a2"));
        QCOMPARE(edit->text(), QStringLiteral("12"));
        edit->setText(QStringLiteral("x-3 y"));
        QCOMPARE(edit->text(), QStringLiteral("-3"));
        // The radix is unsigned, so -3 would be refused on Close and keep the dialog open.
        edit->setText(QStringLiteral("12"));
    });
    QCOMPARE(waves[0]->GetAnalogCfg()->GetRangeMaximumValue(), quint64(12));
}

// The two widths need different maxima, 2^4 - 1 = 15 and 2^12 - 1 = 4095. The single maximum field
// cannot hold both, so Close must not write its text back over them.
void TestAnalogWaveCfg::automaticWritesEachWidthAtOnce()
{
    Waves waves{{4, 3, 1, 2, false}, {12, 3, 3, 4, false}};
    Run(waves, [&](QDialog *d) {
        Find<QLineEdit>(d, "HeightInPixels_lineEdit")->setText(QStringLiteral("40"));
        // Both waves start with automatic off, so this click turns it on.
        Click(d, "RangeAutomatic_checkBox");
        // Written before the dialog closes.
        QCOMPARE(waves[0]->GetAnalogCfg()->GetRangeMaximumValue(), quint64(15));
        QCOMPARE(waves[1]->GetAnalogCfg()->GetRangeMaximumValue(), quint64(4095));
        QVERIFY(waves[1]->GetAnalogCfg()->GetRangeAutomatic());
        QVERIFY(!Find<QLineEdit>(d, "RangeMinimumValue_lineEdit")->isEnabled());
    });
    // Closing keeps each wave's own full range.
    QCOMPARE(waves[0]->GetAnalogCfg()->GetRangeMinimumValue(), quint64(0));
    QCOMPARE(waves[0]->GetAnalogCfg()->GetRangeMaximumValue(), quint64(15));
    QCOMPARE(waves[1]->GetAnalogCfg()->GetRangeMaximumValue(), quint64(4095));
    QCOMPARE(waves[0]->GetHeight(), 40);
    QCOMPARE(waves[1]->GetHeight(), 40);
}

void TestAnalogWaveCfg::mixedRadicesAndOtherRows()
{
    Waves waves{{8, 1}, {8, 2}};
    waves[1]->SetHeight(30);
    // Goes into vector alone, so waves[0] and waves[1] still mean the two waves. The dialog has to
    // pass over this row when it applies its values.
    GroupCfg group;
    waves.vector.append(&group); // the panel hands over the selection unfiltered
    const int radix = Run(waves, [](QDialog *d) {
        for (const char *box : {"BinValue_checkBox", "HexValue_checkBox", "UnsignedValue_checkBox",
                                "TwosComplementValue_checkBox", "SignBitValue_checkBox"})
            QVERIFY(!Find<QCheckBox>(d, box)->isChecked());
        // A dash is shown here although both waves are 8 bits wide.
        QCOMPARE(Text(d, "NumberOfBits_valueLabel"), QStringLiteral("-"));
        QVERIFY(!Find<QLabel>(d, "NumberOfBits_valueLabel")->isEnabled());
        QCOMPARE(Text(d, "HeightInPixels_lineEdit"), QString()); // heights differ
    });
    // With no radix box checked, the dialog hands back 2, the radix of the second wave.
    QCOMPARE(radix, 2);
    QVERIFY(waves[0]->IsAnalog() && waves[1]->IsAnalog());
    QCOMPARE(waves[0]->GetHeight(), 18); // empty height text: unchanged
    QCOMPARE(waves[1]->GetHeight(), 30);
}

void TestAnalogWaveCfg::fullRangeOf64Bits()
{
    // Given (not automatic) full range in unsigned: the maximum is above the signed 64-bit range.
    Waves waves{{64, 3, 0, ~0ull, false}};
    BoxRecorder boxes;
    Run(waves, [](QDialog *d) {
        // This text does not fit a qint64, which ends at 9223372036854775807, so reading it back
        // on Close needs an unsigned conversion.
        QCOMPARE(Text(d, "MaximumValue_valueLabel"), QStringLiteral("18446744073709551615"));
        QCOMPARE(Text(d, "RangeMaximumValue_lineEdit"), QStringLiteral("18446744073709551615"));
    });
    // An empty list means that Close accepted the highest value itself as within the limits.
    QVERIFY(boxes.boxes.isEmpty());
    QCOMPARE(waves[0]->GetAnalogCfg()->GetRangeMinimumValue(), quint64(0));
    QCOMPARE(waves[0]->GetAnalogCfg()->GetRangeMaximumValue(), ~0ull);

    // Automatic this time, so the wave is stored as 0 to ~0ull, and the signed reading is lower by
    // 2^63.
    Waves signedWave{{64, 4}};
    Run(signedWave, [](QDialog *d) {
        QCOMPARE(Text(d, "MinimumValue_valueLabel"), QStringLiteral("-9223372036854775808"));
        QCOMPARE(Text(d, "MaximumValue_valueLabel"), QStringLiteral("9223372036854775807"));
        QCOMPARE(Text(d, "RangeMaximumValue_lineEdit"), QStringLiteral("9223372036854775807"));
        Click(d, "UnsignedValue_checkBox");
        QCOMPARE(Text(d, "RangeMaximumValue_lineEdit"), QStringLiteral("18446744073709551615"));
    });
    QVERIFY(boxes.boxes.isEmpty());
    QCOMPARE(signedWave[0]->GetAnalogCfg()->GetRangeMaximumValue(), ~0ull);
}

void TestAnalogWaveCfg::looks()
{
    // Stored 28 to 78 in a signed radix, so the picture shows a range of -100 to -50.
    Waves waves{{8, 4, 28, 78, false}};
    QImage image;
    Run(waves, [&](QDialog *d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("Analog Wave Configuration"));
        QCOMPARE(d->size(), QSize(520, 334));
        // Equal minimum and maximum sizes keep the user from resizing the dialog.
        QCOMPARE(d->minimumSize(), d->maximumSize());
        QVERIFY(!(d->windowFlags() & Qt::WindowContextHelpButtonHint));
        // Taken while the dialog is open, since it is destroyed when Run returns; the file is
        // written afterwards.
        image = d->grab().toImage();
    });
    // VEL_BINARY_DIR must be a string literal set by the build, because it is joined with the file
    // name at compile time.
    QVERIFY(image.save(QStringLiteral(VEL_BINARY_DIR "/AnalogWaveCfg.png")));
}

// Generates main(), which runs the private slots. The class has Q_OBJECT in a .cpp file, so its
// moc output is included after it.
QTEST_MAIN(TestAnalogWaveCfg)
#include "tst_AnalogWaveCfg.moc"
