/*
 * Checks the helpers that shorten signal names, measure text in pixels and map a radix to its
 * code. Fonts need a GUI application, which is why the program starts through QTEST_MAIN.
 */
#include "viewer/config/text/ShortSignalName.h"
#include "viewer/config/text/TextPixelWidth.h"
#include "viewer/config/text/TextWidthCache.h"
#include "viewer/config/text/ValueTextRadix.h"

#include <QFont>
#include <QFontMetrics>
#include <QtTest>

class TestTextHelpers : public QObject
{
    Q_OBJECT

private slots:
    void shortNames_data();
    void shortNames();
    void cachedWidthsAddUpPerCharacter();
    void radixCodes();
};

void TestTextHelpers::shortNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("shortNames");
    QTest::addColumn<QString>("shown");
    QTest::newRow("two slashes") << "top/u1/data" << true << "data";
    QTest::newRow("no slash") << "clk" << true << "clk";
    // The part after the last slash is taken even when it is empty, so a name ending in a slash is
    // shown as nothing.
    QTest::newRow("trailing slash") << "top/u1/" << true << "";
    QTest::newRow("short names off") << "top/u1/data" << false << "top/u1/data";
}

void TestTextHelpers::shortNames()
{
    QFETCH(QString, name);
    QFETCH(bool, shortNames);
    QFETCH(QString, shown);
    QCOMPARE(ShortSignalName(name, shortNames), shown);
}

void TestTextHelpers::cachedWidthsAddUpPerCharacter()
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    TextWidthCache cache;
    cache.SetFont(font);
    QCOMPARE(cache.TextWidth(QString()), 0);
    const int one = cache.TextWidth(QStringLiteral("W"));
    QVERIFY(one > 0);
    // The cache adds up single character widths and ignores kerning, so two characters measure
    // exactly twice one.
    QCOMPARE(cache.TextWidth(QStringLiteral("WW")), 2 * one);
    QCOMPARE(cache.TextWidth(QStringLiteral("0xFF")),
             cache.CharWidth('0') + cache.CharWidth('x') + 2 * cache.CharWidth('F'));
    QCOMPARE(TextPixelWidth(font, QStringLiteral("W")), QFontMetrics(font).horizontalAdvance('W'));
    // Without a font nothing is measured.
    TextWidthCache empty;
    QCOMPARE(empty.TextWidth(QStringLiteral("abc")), 0);
}

void TestTextHelpers::radixCodes()
{
    // Codes 1 to 5 map to themselves; a number outside that range, negative ones included, gives
    // 0.
    for (int radix : {1, 2, 3, 4, 5})
        QCOMPARE(ValueTextRadix(radix), radix);
    for (int radix : {0, 6, -1})
        QCOMPARE(ValueTextRadix(radix), 0);
}

QTEST_MAIN(TestTextHelpers)
#include "tst_TextHelpers.moc"
