/*
 * Checks the quoting of values for Tcl scripts by evaluating the quoted text and comparing the
 * result with the value that went in. A data table supplies values that Tcl would otherwise split,
 * substitute or run, and one routine puts each through several contexts. Two further tests pin the
 * exact text produced, so that plain words stay readable and lists keep their form. Init() and
 * cleanup() give each row its own interpreter, which Eval() shares through m_interp.
 */
#include "foundation/text/TclQuote.h"

#include <QtTest>

#include <tcl.h>

// Every quoted value is handed to a real Tcl interpreter: as a command argument, inside a
// command substitution and as a list element it must come back unchanged, and nothing in it may
// run (the canary procedure records a call).
class TestTclQuote : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void roundTrip_data();
    void roundTrip();
    void simpleWordsStayAsTheyAre();
    void listOfValues();

private:
    QString Eval(const QString &script, int *code = nullptr);
    Tcl_Interp *m_interp = nullptr;
};

void TestTclQuote::init()
{
    m_interp = Tcl_CreateInterp();
    // A script's result is that of its last command, here the "0" from setting ::ran. The counter
    // starts at 0 for each row, so a canary call cannot carry over into the next.
    QCOMPARE(Eval("proc canary {args} { set ::ran 1; return canary }; set ::ran 0"), QStringLiteral("0"));
}

void TestTclQuote::cleanup()
{
    Tcl_DeleteInterp(m_interp);
    m_interp = nullptr;
}

QString TestTclQuote::Eval(const QString &script, int *code)
{
    const QByteArray utf8 = script.toUtf8();
    // The length is passed explicitly, so a zero byte in the script does not end it early.
    const int result = Tcl_EvalEx(m_interp, utf8.constData(), utf8.size(), TCL_EVAL_GLOBAL);
    if (code)
        *code = result;
    // Reading the result as UTF-16 with its length keeps a NUL as one ordinary character; Tcl's
    // own UTF-8 form stores it as two bytes.
    int length = 0;
    const Tcl_UniChar *text = Tcl_GetUnicodeFromObj(Tcl_GetObjResult(m_interp), &length);
    static_assert(sizeof(Tcl_UniChar) == sizeof(ushort), "Tcl 8.6 characters are UTF-16");
    return QString::fromUtf16(reinterpret_cast<const ushort *>(text), length);
}

void TestTclQuote::roundTrip_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("empty") << QString();
    QTest::newRow("blank") << " ";
    QTest::newRow("bus bit") << "gen[0].u/data[3]";
    // Merely wrapping this in braces would fail: its first character would close the group and
    // leave [canary] to be run.
    QTest::newRow("closing brace first") << "} [canary]";
    QTest::newRow("opening brace only") << "{ [canary]";
    QTest::newRow("balanced braces") << "a {b [canary]} c";
    QTest::newRow("dollar and quote") << "$ran \"[canary]\"";
    QTest::newRow("backslashes") << "C:\\tmp\\x [canary]\\";
    // Tcl replaces a backslash-newline and the blanks after it with one space even inside braces,
    // so braces alone would change this value.
    QTest::newRow("backslash newline") << "a\\\n  [canary]";
    QTest::newRow("line breaks and tabs") << "a\nb\r\tc\v\f";
    QTest::newRow("semicolon") << "x; canary";
    QTest::newRow("hash first") << "# canary";
    QTest::newRow("filter") << "TYPE=~SIGNAL && NAME=~\"} [canary]\"";
    QTest::newRow("unicode") << QString::fromUtf8("d\xc3\xa9j\xc3\xa0 [canary] \xe2\x82\xac");
    QTest::newRow("nul") << QString::fromUtf8("a\0b", 3);
}

void TestTclQuote::roundTrip()
{
    QFETCH(QString, value);
    const QString word = TclQuote(value);
    int code = 0;
    QCOMPARE(Eval("set x " + word, &code), value);
    QCOMPARE(code, TCL_OK);
    QCOMPARE(Eval("string length [string range " + word + " 0 end]").toInt(), value.size());
    QCOMPARE(Eval("lindex [list a " + word + " b] 1"), value);
    // The list text stands inside a braced word here, so its own braces must balance as well as
    // its elements parse.
    QCOMPARE(Eval("llength {" + TclList({"a", value, "b"}) + "}"), QStringLiteral("3"));
    QCOMPARE(Eval("lindex {" + TclList({"a", value, "b"}) + "} 1"), value);
    // Checked last, so that a canary call in any of the evaluations above shows up as 1.
    QCOMPARE(Eval("set ::ran"), QStringLiteral("0"));
}

void TestTclQuote::simpleWordsStayAsTheyAre()
{
    QCOMPARE(TclQuote("u1/u2/data_q"), QStringLiteral("u1/u2/data_q"));
    QCOMPARE(TclQuote("/tmp/x.tcl"), QStringLiteral("/tmp/x.tcl"));
    QCOMPARE(TclQuote("TYPE=~SIGNAL && MARK_DEBUG==true"),
             QStringLiteral("{TYPE=~SIGNAL && MARK_DEBUG==true}"));
    QCOMPARE(TclQuote("d[0]"), QStringLiteral("{d[0]}"));
}

void TestTclQuote::listOfValues()
{
    // The empty value has to appear as {}, or the list would lose an element.
    QCOMPARE(TclList({"u1", "gen[0].u", ""}), QStringLiteral("u1 {gen[0].u} {}"));
    QCOMPARE(TclList({}), QString());
}

QTEST_APPLESS_MAIN(TestTclQuote)
#include "tst_TclQuote.moc"
