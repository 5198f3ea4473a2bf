// The Tcl script pack: what each procedure sends through the property commands (a table typed
// apart from the pack), and its help texts.

#include "script/ScriptCmd.h"
#include "script/ScriptCmdHandler.h"
#include "script/ScriptCmdReply.h"
#include "script/ScriptProjectCheck.h"
#include "script/TclInterp.h"
#include "script/TclWord.h"

#include "support/HelpValues.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QtTest>

namespace {

const QString kPackFolder = QStringLiteral(VEL_SOURCE_DIR "/resources/tcl_scripts");

// Records every command; a set context is answered with the context, anything else with
// "reply:<path>", or with an error for the path set as failing.
class RecordingRoot : public QObject, public ScriptCmdHandler
{
    Q_OBJECT
public:
    // Records the command first, then answers. A path equal to failing gets an error and returns
    // before a result is set, so the script sees the message alone.
    void Execute(ScriptCmd &cmd, ScriptCmdReply &reply) override
    {
        // Stored as action, path and arguments in one list, the same shape as Row::command, so the
        // tests compare the two directly.
        calls << QStringList{cmd.Action(), cmd.Path(), cmd.Arguments()};
        cmd.SetHandled(true);
        if (cmd.Path() == failing) {
            reply.SetCode(-1);
            reply.SetMessage(QStringLiteral("no such thing"));
            return;
        }
        const bool setContext = cmd.Action() == QLatin1String("set_property") &&
                                cmd.Path() == QLatin1String("context");
        // The path in the answer lets a test see that a procedure returns what its own property
        // command was answered.
        reply.SetResult(setContext ? cmd.Arguments() : "reply:" + cmd.Path());
    }
    QList<QStringList> calls;
    QString failing;
signals:
    void MessageChannel(const QString &text);
};

// Evaluates a script and returns its result or its error message; code, if given, tells which of
// the two it is.
QString Run(TclInterp &interp, const QString &script, int *code = nullptr)
{
    const QByteArray bytes = script.toUtf8();
    QString result;
    const int c = interp.Eval(bytes.constData(), result);
    if (code)
        *code = c;
    return result;
}

// One line of the table: a procedure call as a script would write it, the context it has to set
// first, and the action, path and arguments it then has to send.
struct Row {
    QString call;
    QString context; // empty: none
    QStringList command;
};

// Reads the table, whose fields are separated by tabs. Blank lines and lines starting with # are
// skipped. An alias line gives a short name for the start of a context: with x standing for a.b,
// the context x.c is read as a.b.c. A file that cannot be opened gives no rows, which the caller's
// lower bound on their number catches.
QList<Row> ReadRows()
{
    QFile file(QStringLiteral(VEL_TEST_FIXTURES "/script/pack_calls.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QHash<QString, QString> aliases;
    QList<Row> rows;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // Empty fields are kept, so a command without arguments still has its fifth field as long
        // as the line ends in the tab before it.
        const QStringList f = line.split('\t');
        // Aliases are applied while the rows are read, so an alias line has to stand above the
        // rows that use it.
        if (f.first() == QLatin1String("alias")) {
            aliases.insert(f.at(1), f.at(2));
            continue;
        }
        QString context = f.at(1);
        // The part before the first dot, and nothing after it, is looked up as an alias.
        const QString head = context.section('.', 0, 0);
        if (aliases.contains(head))
            context = aliases.value(head) + context.mid(head.size());
        rows.append({f.at(0), context == QLatin1String("-") ? QString() : context,
                     QStringList{f.at(2), f.at(3), f.at(4)}});
    }
    return rows;
}

// Splits a Tcl list of plain names at the blanks. It does not undo Tcl's quoting, so it suits
// procedure and array names but not words with blanks in them. As a set, the result ignores order.
QSet<QString> Words(const QString &list)
{
    const QStringList words = list.split(' ', Qt::SkipEmptyParts);
    return QSet<QString>(words.begin(), words.end());
}

// The procedures of the help itself. The table has no rows for them, so they are taken out before
// the pack is compared with it.
const QSet<QString> kHelpProcedures{"help", "fullhelp", "arrayval", "addhelp", "addshorthelp",
                                    "populatehelp"};

} // namespace

class TestTclPack : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before and cleanup after each test function, so each test sources the
    // pack into a new interpreter and has a root with no recorded calls.
    void init();
    void cleanup();
    void everyProcedureSendsItsCommand();
    void failuresAndContextCarryOn();
    void everyProcedureHasBothHelps();
    void helpListsAndPrints();
    void helpTextFileIsAsciiLinesOfThreeFields();
    void valueListsAgree();
    void fullHelpPrintsEveryPieceOnALineOfItsOwn();
    void guidanceNamesProceduresTheHelpLists();

private:
    // The procedures the pack defines (the Tcl library's own left out).
    QSet<QString> Procedures();

    QSet<QString> m_libraryProcedures;
    RecordingRoot *m_root = nullptr;
    TclInterp *m_interp = nullptr;
};

void TestTclPack::init()
{
    m_root = new RecordingRoot;
    m_interp = new TclInterp;
    // Taken before the pack is sourced: Procedures() subtracts these names, and what remains is
    // the pack's.
    m_libraryProcedures = Words(Run(*m_interp, "info procs"));
    int code = -1;
    const QString result =
        Run(*m_interp, "source " + TclWord(kPackFolder + "/VeldrixTclPack.tcl"), &code);
    QVERIFY2(code == 0, qPrintable(result));
    // Sourcing defines procedures only.
    m_interp->SetRootHandler(m_root);
    QVERIFY(m_root->calls.isEmpty());
}

void TestTclPack::cleanup()
{
    // The interpreter goes first, as it holds a pointer to the root.
    delete m_interp;
    delete m_root;
}

QSet<QString> TestTclPack::Procedures()
{
    return Words(Run(*m_interp, "info procs")) - m_libraryProcedures;
}

void TestTclPack::everyProcedureSendsItsCommand()
{
    const QList<Row> rows = ReadRows();
    // A lower bound, so that a table that is missing or cut short fails here and does not pass
    // with few rows or none.
    QVERIFY(rows.size() > 200);
    QSet<QString> called;
    for (const Row &row : rows) {
        m_root->calls.clear();
        int code = -1;
        const QString result = Run(*m_interp, row.call, &code);
        QVERIFY2(code == 0, qPrintable(row.call + ": " + result));
        // The commands have to match exactly and in order: the context, if the row has one, and
        // then the command. An extra or repeated command fails the row too.
        QList<QStringList> expected;
        if (!row.context.isEmpty())
            expected << QStringList{"set_property", "context", row.context};
        expected << row.command;
        QVERIFY2(m_root->calls == expected,
                 qPrintable(row.call + " sent " +
                            [&] {
                                QStringList s;
                                for (const QStringList &c : m_root->calls)
                                    s << c.join('|');
                                return s.join(" ; ");
                            }()));
        // A procedure that reads or executes has to hand back the root's answer, here "reply:" and
        // the path. What a setter returns is not checked.
        if (row.command.first() != QLatin1String("set_property"))
            QVERIFY2(result == "reply:" + row.command.at(1), qPrintable(row.call + " -> " + result));
        called << row.call.section(' ', 0, 0);
    }
    // The table covers the pack exactly.
    const QSet<QString> procedures = Procedures() - kHelpProcedures;
    QCOMPARE(called - procedures, QSet<QString>());
    QCOMPARE(procedures - called, QSet<QString>());
}

void TestTclPack::failuresAndContextCarryOn()
{
    // The root now refuses this path, and its message has to come through the procedure as a Tcl
    // error that the script can catch.
    m_root->failing = QStringLiteral("family");
    int code = -1;
    QCOMPARE(Run(*m_interp, "list [catch {get_family} m] $m", &code),
             QStringLiteral("1 {no such thing}"));
    // A property command typed after a procedure reaches the procedure's context.
    m_root->calls.clear();
    QCOMPARE(Run(*m_interp, "get_property context", &code), QStringLiteral("reply:context"));
    QCOMPARE(m_root->calls.last(), (QStringList{"get_property", "context", ""}));
}

void TestTclPack::everyProcedureHasBothHelps()
{
    const QSet<QString> procedures = Procedures();
    // The keys of both help arrays equal the set of procedures, so a new procedure needs both
    // texts, and a removed one must not leave an entry behind. The help's own procedures are
    // included.
    QCOMPARE(Words(Run(*m_interp, "array names ::helptext")), procedures);
    QCOMPARE(Words(Run(*m_interp, "array names ::shorthelptext")), procedures);
    int code = -1;
    // Collects the names whose long or short help is empty; an empty result means there are none.
    // Returning the names makes a failure say which procedure it is.
    QCOMPARE(Run(*m_interp,
                 "set empty {}; foreach p [array names ::helptext] { if {$::helptext($p) eq {} || "
                 "$::shorthelptext($p) eq {}} { lappend empty $p } }; set empty",
                 &code),
             QString());
    const QList<QPair<QString, QString>> given{
        {"dialogs", "Enables / Disables Veldrix Dashboard dialogs"},
        {"console", "Switches to 'TCL console' mode only - no GUI"},
        {"gui", "Displays the Veldrix Dashboard graphical user interface"},
        {"set_link_clock_source", "Defines the location of the transceiver clock in the selected bank"},
        {"get_nets", "Searches and returns the list of nets according to the specified arguments"},
        {"export_wave", "Executes wave export"},
    };
    for (const auto &g : given)
        QCOMPARE(Run(*m_interp, "set ::shorthelptext(" + g.first + ")"), g.second);
    // The help names what a command takes: project.new creates rtl projects only.
    const QString newProject = Run(*m_interp, "set ::helptext(new_project)");
    QVERIFY2(newProject.startsWith("Usage: new_project rtl "), qPrintable(newProject));
    QVERIFY2(!newProject.contains("netlist"), qPrintable(newProject));
    // The wave export's format lists the words it accepts.
    QVERIFY(Run(*m_interp, "set ::helptext(set_exportwave_format)")
                .contains("binary, comma_separated_value, comma_separated_value_transitions_only or vcd_format"));
}

void TestTclPack::helpListsAndPrints()
{
    int code = -1;
    // An unknown name is answered with a text and not with a Tcl error, hence the code 0.
    QCOMPARE(Run(*m_interp, "help nothing", &code), QStringLiteral("*** Procedure does not exist"));
    QCOMPARE(code, 0);

    // The listing: every procedure once, sorted, names padded to one width.
    const QStringList lines = Run(*m_interp, "help").split('\n');
    QCOMPARE(lines.size(), Procedures().size());
    // Whole lines are sorted, not names. That gives name order as well, because the blank used for
    // padding sorts before letters and underscores.
    QStringList sorted = lines;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(lines, sorted);
    // The first line sets the column of the separator, and the other lines have to have it at the
    // same place.
    const int colon = lines.first().indexOf(QLatin1String(" : "));
    QVERIFY(colon > 0);
    for (const QString &line : lines)
        QCOMPARE(line.indexOf(QLatin1String(" : ")), colon);
    // A negative field width pads on the right. If the separator stands at column 25, the eleven
    // letters of export_wave are followed by 14 blanks.
    QVERIFY(lines.contains(QStringLiteral("%1 : Executes wave export")
                               .arg(QStringLiteral("export_wave"), -colon)));

    // A procedure's help goes out line by line, one line per "\"-separated piece.
    QStringList printed;
    connect(m_interp, &TclInterp::AppendText, this, [&](const QString &t) { printed << t; });
    // The help is printed and not returned, so the result is empty and the text arrives through
    // AppendText.
    QCOMPARE(Run(*m_interp, "help set_link_clock_source", &code), QString());
    const QStringList pieces = Run(*m_interp, "set ::helptext(set_link_clock_source)").split('\\');
    QVERIFY(pieces.size() >= 2);
    // The printed lines can arrive after Run has returned, so the comparison is repeated until
    // they are all there or the time is up.
    QTRY_COMPARE_WITH_TIMEOUT(printed, pieces, 60000);

    QCOMPARE(Run(*m_interp, "list [catch {arrayval nope} m] $m"),
             QStringLiteral("1 {\"nope\" isn't an array}"));
}

void TestTclPack::helpTextFileIsAsciiLinesOfThreeFields()
{
    QFile file(kPackFolder + "/VeldrixTclHelpText.txt");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    for (const char c : bytes)
        QVERIFY2(uchar(c) < 0x80, "non-ASCII byte");
    QVERIFY(bytes.endsWith("\r\n"));
    // The final line end is cut off before splitting. Each line but the last then still ends in
    // the carriage return of its own line end, and no empty line is left over.
    const QList<QByteArray> lines = bytes.left(bytes.size() - 2).split('\n');
    for (const QByteArray &line : lines) {
        // Compares addresses, not contents, so a line with the same text as the last one is not
        // excused. This works because the list is const and is not copied by last().
        QVERIFY2(line.endsWith('\r') || &line == &lines.last(), line.constData());
        QCOMPARE(line.count('\t'), 2);
        // Together with the check above, this rules out a carriage return in the middle of a line.
        QCOMPARE(line.count('\r'), line.endsWith('\r') ? 1 : 0);
    }
}

// The values a procedure's help names (the suites run each through the program): every list is
// readable and names a parameter of the procedure, a short help that lists values lists the
// same, and a reading procedure of the same property answers in the words its setter takes.
void TestTclPack::valueListsAgree()
{
    QHash<QString, QStringList> setterItems; // by context
    QHash<QString, QString> setterOf;
    // Kept until the setters are all known: the names are read in sorted order, where get_ comes
    // before set_.
    QList<QPair<QString, HelpValues::List>> answers;
    const QStringList names = Run(*m_interp, "lsort [array names ::helptext]").split(' ');
    int lists = 0;
    for (const QString &name : names) {
        const QString longHelp = Run(*m_interp, "set ::helptext(" + name + ")");
        const QString shortHelp = Run(*m_interp, "set ::shorthelptext(" + name + ")");
        const QList<HelpValues::List> found = HelpValues::Lists(longHelp);
        const QStringList shortItems = HelpValues::ShortHelpItems(shortHelp);
        QVERIFY2(found.size() <= 1, qPrintable(name));
        QVERIFY2(!found.isEmpty() || shortItems.isEmpty(), qPrintable(name + ": short help lists values, long help none"));
        for (const HelpValues::List &list : found) {
            ++lists;
            QVERIFY2(!list.items.first().startsWith("unreadable"), qPrintable(name + ": " + list.items.first()));
            if (!shortItems.isEmpty())
                QVERIFY2(shortItems == list.items, qPrintable(name + ": " + shortItems.join('|') + " / " + list.items.join('|')));
            const QString context = HelpValues::Context(longHelp);
            // A list that belongs to no parameter describes what the procedure answers; it is
            // compared with the setter's list after the loop.
            if (list.parameter.isEmpty()) {
                answers << qMakePair(name, list);
                continue;
            }
            QVERIFY2(HelpValues::Parameters(longHelp).contains(list.parameter), qPrintable(name));
            if (!context.isEmpty()) {
                setterItems.insert(context, list.items);
                setterOf.insert(context, name);
            }
        }
    }
    // Guards against a parser that finds nothing, with which the checks in the loop would pass
    // without having looked at a list.
    QVERIFY(lists > 80);
    for (const auto &answer : answers) {
        const QString context = HelpValues::Context(Run(*m_interp, "set ::helptext(" + answer.first + ")"));
        // A reading procedure is compared only when a setter with a value list has the same
        // context; the others have nothing to agree with.
        if (setterItems.contains(context))
            QVERIFY2(setterItems.value(context) == answer.second.items,
                     qPrintable(answer.first + " answers " + answer.second.items.join('|') + ", " +
                                setterOf.value(context) + " takes " + setterItems.value(context).join('|')));
    }
    // The faults these lines once held: numbers for words, words a command refuses.
    const QString transfer = Run(*m_interp, "set ::helptext(set_transfer_mode)");
    QCOMPARE(HelpValues::Lists(transfer).value(0).values, (QStringList{"burst", "stream"}));
    QCOMPARE(HelpValues::Lists(Run(*m_interp, "set ::helptext(get_nr_of_pipes)")).value(0).values,
             (QStringList{"disabled", "1", "2", "3", "4", "5", "6", "7", "8"}));
}

// The full help prints a long help's pieces each on a line of its own, under the first one; no
// separator shows.
void TestTclPack::fullHelpPrintsEveryPieceOnALineOfItsOwn()
{
    const QString full = Run(*m_interp, "fullhelp");
    QVERIFY(!full.contains('\\'));
    const QStringList lines = full.split('\n');
    const QString pieces = Run(*m_interp, "set ::helptext(set_transfer_mode)");
    const QStringList expected = pieces.split('\\');
    const int first = lines.indexOf(QRegularExpression("^set_transfer_mode +: .*"));
    QVERIFY(first >= 0);
    // The text starts three characters after the separator's position, since " : " is three long:
    // with the separator at column 24, the text begins at 27.
    const int column = lines.at(first).indexOf(" : ") + 3;
    QCOMPARE(lines.at(first).mid(column), expected.first());
    // The following pieces are indented by exactly that width. value() gives an empty string
    // beyond the last line, so a listing that is too short fails the comparison and does not read
    // past its end.
    for (int i = 1; i < expected.size(); ++i)
        QCOMPARE(lines.value(first + i), QString(column, ' ') + expected.at(i));
    // Every procedure once, in name order, and every piece once.
    int total = 0;
    const QStringList names = Run(*m_interp, "lsort [array names ::helptext]").split(' ');
    // Each piece takes one line, so the number of pieces over all the procedures is the number of
    // lines the listing has to have.
    for (const QString &name : names)
        total += Run(*m_interp, "set ::helptext(" + name + ")").split('\\').size();
    QCOMPARE(lines.size(), total);
    QStringList starts;
    // Continuation lines start with a blank, so what remains are the lines that begin with a
    // procedure's name.
    for (const QString &line : lines)
        if (!line.startsWith(' '))
            starts << line.section(' ', 0, 0);
    QCOMPARE(starts, names);
}

// What a script is told without a project names procedures that help lists, with the words their
// usage has.
void TestTclPack::guidanceNamesProceduresTheHelpLists()
{
    const QStringList lines = ScriptProjectCheck::Guidance().split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.first(), QStringLiteral("No project defined."));
    QStringList named;
    // Lines indented by three blanks are the example calls; the others are plain sentences and are
    // passed over.
    for (const QString &line : lines) {
        if (!line.startsWith("   "))
            continue;
        const QStringList words = line.split(' ', Qt::SkipEmptyParts);
        // The first piece of the long help is its usage line, which has to name the same
        // procedure.
        const QString usage = Run(*m_interp, "set ::helptext(" + words.first() + ")").section('\\', 0, 0);
        QVERIFY2(usage.startsWith("Usage: " + words.first() + ' '), qPrintable(line + " / " + usage));
        // The usage has one word more than the example, the leading "Usage:", so a call of four
        // words needs a usage of five.
        QCOMPARE(words.size(), usage.split(' ', Qt::SkipEmptyParts).size() - 1);
        named << words.first();
    }
    // Checks the names and their order, and also that the loop found the indented lines at all.
    QCOMPARE(named, (QStringList{"new_project", "open_project"}));
}

QTEST_MAIN(TestTclPack)
#include "tst_TclPack.moc"
