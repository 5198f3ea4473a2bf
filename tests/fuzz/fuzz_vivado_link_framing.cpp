// The framing of both Vivado links (the user's Vivado and the private shell): a command built with
// TclQuote from arbitrary values either goes out as exactly one line that Tcl's own parser reads as
// one command whose words are the values, literally, or is refused because a value holds a line
// break. The lines are run in a recording interpreter (nothing is executed). Replies decoded from
// arbitrary received lines never hold a line feed or a NUL.
//
// Input: byte 0 picks the command's shape, the rest are the values (split at the first 0x1f for
// shapes with two values) and, for the reply decoder, the received bytes.

#include "FuzzSupport.h"

#include "foundation/text/TclQuote.h"
#include "support/TclRecorder.h"
#include "vendortool/link/TclConsoleWorker.h"
#include "vendortool/shell/ShellIntf.h"

#include <QList>
#include <QStringList>

namespace {

struct Shape
{
    QStringList before; // the command's own words before the values
    int values;         // how many values follow
};

const Shape kShapes[] = {
    {{"get_runs"}, 1},
    {{"reset_run"}, 1},
    {{"write_edif", "-cell"}, 2},
    {{"create_project", "-part"}, 2},
    {{"add_files", "-norecurse"}, 2},
};

// The words as Tcl's parser sees the line: true when the line is one command whose words are all
// literal (text and backslash escapes only, no variable or command substitution).
bool OneLiteralCommand(const QByteArray &line, int expectedWords)
{
    static Tcl_Interp *parser = Tcl_CreateInterp();
    Tcl_Parse parse;
    if (Tcl_ParseCommand(parser, line.constData(), line.size(), 0, &parse) != TCL_OK)
        return false;
    bool literal = parse.numWords == expectedWords;
    const char *end = parse.commandStart + parse.commandSize;
    for (int i = 0; literal && i < parse.numTokens; ++i) {
        const Tcl_Token &token = parse.tokenPtr[i];
        if (token.type == TCL_TOKEN_VARIABLE || token.type == TCL_TOKEN_COMMAND
            || token.type == TCL_TOKEN_EXPAND_WORD)
            literal = false;
    }
    Tcl_FreeParse(&parse);
    // Nothing follows the command but its line end.
    return literal && end == line.constData() + line.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool initialised = (Fuzz::EnsureApplication(), true);
    Q_UNUSED(initialised)
    static TclRecorder recorder;
    if (size == 0)
        return 0;
    const Shape &shape = kShapes[data[0] % (sizeof(kShapes) / sizeof(kShapes[0]))];
    const QByteArray bytes = Fuzz::Bytes(data + 1, size - 1);

    QStringList values;
    const int split = bytes.indexOf('\x1f');
    if (shape.values == 2 && split >= 0)
        values << QString::fromUtf8(bytes.left(split)) << QString::fromUtf8(bytes.mid(split + 1));
    else if (shape.values == 2)
        values << QString::fromUtf8(bytes) << QStringLiteral("x");
    else
        values << QString::fromUtf8(bytes);

    QString command = shape.before.join(QLatin1Char(' '));
    bool lineBreak = false;
    for (const QString &value : values) {
        command += QLatin1Char(' ') + TclQuote(value);
        lineBreak = lineBreak || value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r'));
    }

    // The user's Vivado.
    QByteArray line;
    const bool framed = TclConsoleWorker::FrameCommand(command, &line);
    const bool holdsBreak = command.contains(QLatin1Char('\n')) || command.contains(QLatin1Char('\r'));
    Fuzz::Require(framed == !holdsBreak, "a command is refused exactly when it holds a line break");
    // The private shell takes the same commands.
    QString shellLine;
    const bool shellFramed = ShellIntf::CommandLine(command, &shellLine);
    Fuzz::Require(shellFramed == framed, "both links refuse the same commands");

    if (framed) {
        Fuzz::Require(line.endsWith('\n') && line.count('\n') == 1 && !line.contains('\r'),
                      "a command goes out as one line");
        Fuzz::Require(shellLine.endsWith(QLatin1Char('\n')) && shellLine.count(QLatin1Char('\n')) == 1,
                      "a shell command goes out as one line");
        const QByteArray body = line.left(line.size() - 1);
        Fuzz::Require(OneLiteralCommand(body, int(shape.before.size() + values.size())),
                      "the line is one command of literal words");
        recorder.Clear();
        Fuzz::Require(recorder.Run(body), "the line runs in the recording interpreter");
        Fuzz::Require(recorder.Calls().size() == 1, "the line is one call");
        // Each value arrives as the bytes the link wrote carry it.
        QStringList arrived = shape.before;
        for (const QString &value : values)
            arrived << QString::fromLocal8Bit(value.toLocal8Bit());
        Fuzz::Require(recorder.Calls().first() == arrived, "each value is one word, unchanged");
    } else {
        Fuzz::Require(lineBreak, "only a value with a line break is refused");
        Fuzz::Require(line.isEmpty() && shellLine.isEmpty(), "nothing goes out for a refused command");
    }

    // Replies: the received bytes cut into lines as the socket gives them.
    QList<QByteArray> lines;
    for (const QByteArray &piece : bytes.split('\n'))
        lines << piece + '\n';
    const QString reply = TclConsoleWorker::DecodeReplyLines(lines);
    Fuzz::Require(!reply.contains(QLatin1Char('\n')) && !reply.contains(QChar(0)),
                  "a reply holds no line feed and no NUL");
    return 0;
}
