// The gate in front of QDom: texts nested deeper than the bound (by their own markup, by internal
// entities, or behind what only QDom takes) and texts larger than the bound are refused before
// QDom sees them; everything else reaches QDom, which reads it as before, its errors included.

#include "foundation/files/XmlInputGuard.h"

#include <QBuffer>
#include <QDomDocument>
#include <QTextCodec>
#include <QtTest>

namespace {

QByteArray Nested(int depth, const QByteArray &before = {}, const QByteArray &inside = {})
{
    return before + QByteArray("<a>").repeated(depth) + inside + QByteArray("</a>").repeated(depth);
}

// Entities e1 .. eN where each wraps the one before in an element: &eN; is N elements deep.
QByteArray EntityNested(int depth)
{
    QByteArray xml = "<!DOCTYPE r [<!ENTITY e0 \"x\">";
    for (int i = 1; i <= depth; ++i)
        xml += "<!ENTITY e" + QByteArray::number(i) + " \"<b>&e" + QByteArray::number(i - 1) + ";</b>\">";
    return xml + "]><r>&e" + QByteArray::number(depth) + ";</r>";
}

} // namespace

class XmlInputGuardTest : public QObject
{
    Q_OBJECT

private slots:
    void gate_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<int>("maxDepth");
        QTest::addColumn<QString>("error"); // empty: QDom parses it
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");

        const QString tooDeep = QStringLiteral("elements nested deeper than %1 levels");
        QTest::newRow("flat") << QByteArray("<r><a/><b x='1'/></r>") << 256 << "" << 0 << 0;
        QTest::newRow("at the bound") << Nested(256) << 256 << "" << 0 << 0;
        QTest::newRow("one past the bound") << Nested(257) << 256 << tooDeep.arg(256) << 1 << 771;
        QTest::newRow("30000 levels") << Nested(30000) << 256 << tooDeep.arg(256) << 1 << 771;
        QTest::newRow("a bound of the caller's") << Nested(5, "<?xml version=\"1.0\"?>\n") << 4 << tooDeep.arg(4) << 2 << 15;
        QTest::newRow("empty elements open nothing")
            << "<r>" + QByteArray("<a/>").repeated(1000) + "</r>" << 2 << "" << 0 << 0;
        QTest::newRow("deep through internal entities") << EntityNested(100) << 50 << tooDeep.arg(50) << 1 << 0;
        QTest::newRow("internal entities within the bound") << EntityNested(20) << 50 << "" << 0 << 0;
        // QDom takes a character reference the stream reader refuses: the rest is counted by its
        // markup, comments, sections, instructions and quoted '>' included.
        QTest::newRow("deep behind a control character") << Nested(30000, "<r x=\"&#1;\">") + "</r>" << 256
                                                         << tooDeep.arg(256) << 1 << 780;
        QTest::newRow("shallow behind a control character")
            << QByteArray("<!DOCTYPE r [<!-- it's <x> --><!ENTITY e \"<b>\">]><r x=\"&#1;\" y='a>b'>"
                          "<!-- <a><a><a> --><![CDATA[<a><a><a>]]><?pi <a><a>?><a/><a></a></r>")
            << 2 << "" << 0 << 0;
        QTest::newRow("deep behind a repeated attribute, line and column")
            << Nested(4, "<r a='1' a='2'>\n  ") + "</r>" << 3 << tooDeep.arg(3) << 2 << 11;
        QTest::newRow("UTF-16 behind a control character")
            << QTextCodec::codecForName("UTF-16")->fromUnicode(QString::fromLatin1(Nested(3, "<r x=\"&#1;\">") + "</r>"))
            << 4 << "" << 0 << 0;
        QTest::newRow("UTF-16, deep behind a control character")
            << QTextCodec::codecForName("UTF-16")->fromUnicode(QString::fromLatin1(Nested(9, "<r x=\"&#1;\">") + "</r>"))
            << 4 << tooDeep.arg(4) << 1 << 24;
        // Within the bounds, QDom's own verdict.
        QTest::newRow("not well-formed: QDom's error") << QByteArray("<Cfg><a></Cfg>") << 256 << "tag mismatch" << 1 << 14;
    }
    void gate()
    {
        QFETCH(QByteArray, xml);
        QFETCH(int, maxDepth);
        QFETCH(QString, error);
        QFETCH(int, line);
        QFETCH(int, column);
        QDomDocument document;
        QString text;
        int atLine = -1;
        int atColumn = -1;
        QCOMPARE(XmlInputGuard::SetContent(&document, xml, {1 << 20, maxDepth}, &text, &atLine, &atColumn),
                 error.isEmpty());
        QCOMPARE(text, error);
        if (error.isEmpty()) {
            QVERIFY(!document.documentElement().isNull());
            return;
        }
        QCOMPARE(atLine, line);
        if (column > 0)
            QCOMPARE(atColumn, column);
        // A refusal of the gate's own: QDom never saw the text.
        if (error.startsWith(QLatin1String("elements nested")))
            QVERIFY(document.documentElement().isNull());
    }

    // The size bound: a text at the bound passes, one byte more does not, and a device is never
    // read further than one byte past it.
    void size()
    {
        const QByteArray xml = "<r>" + QByteArray(93, ' ') + "</r>"; // 100 bytes
        QDomDocument document;
        QVERIFY(XmlInputGuard::SetContent(&document, xml, {100}));
        QString error;
        int line = -1;
        QVERIFY(!XmlInputGuard::SetContent(&document, xml + ' ', {100}, &error, &line));
        QCOMPARE(error, QStringLiteral("the text is larger than 100 bytes"));
        QCOMPARE(line, 0);

        QByteArray big = xml + QByteArray(1000, ' ');
        QBuffer device(&big);
        QVERIFY(device.open(QIODevice::ReadOnly));
        QVERIFY(!XmlInputGuard::SetContent(&document, &device, {100}, &error));
        QCOMPARE(device.pos(), qint64(101));
        QBuffer exact;
        exact.setData(xml);
        QVERIFY(exact.open(QIODevice::ReadOnly));
        QVERIFY(XmlInputGuard::SetContent(&document, &exact, {100}, &error));
        QCOMPARE(document.documentElement().tagName(), QStringLiteral("r"));
    }
};

QTEST_GUILESS_MAIN(XmlInputGuardTest)
#include "tst_XmlInputGuard.moc"
