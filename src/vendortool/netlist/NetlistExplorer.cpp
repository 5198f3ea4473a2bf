/*
 * Turns browsing requests into Tcl text, sends it over the Vivado link and converts the replies
 * into name lists or NetlistObject items. Cell listings run through ListCells, except the one for
 * many cells, which sources a loop as a script. Net and clock searches end in QueryNets, which
 * builds its command with NetCommand and passes the reply through ParseNetReply and MergeBuses.
 * The items of the latest search live in m_results and are deleted when the next one starts.
 */
#include "vendortool/netlist/NetlistExplorer.h"

#include "foundation/messages/ReturnMessages.h"
#include "foundation/text/StringHelpers.h"
#include "foundation/text/TclQuote.h"
#include "vendortool/link/VivadoIntf.h"
#include "vendortool/netlist/NetlistCell.h"


const char *const NetlistExplorer::ToolName = "Quartus";

namespace {

const char *const kCellFilter = "get_cells -filter {IS_PRIMITIVE==false}";

// The decimal index between the last "[" and the final "]"; false when there is none.
bool BitIndex(const QString &name, QString *base, int *index)
{
    if (!name.endsWith(QLatin1Char(']')))
        return false;
    const int open = name.lastIndexOf(QLatin1Char('['));
    if (open < 0)
        return false;
    // The length leaves out both brackets: for "d[12]" open is 1 and the size 5, so mid(2, 2)
    // yields "12".
    const QString digits = name.mid(open + 1, name.size() - open - 2);
    const int start = digits.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (digits.size() <= start)
        return false;
    // toInt alone would also accept "+5" or surrounding blanks, so the characters are checked
    // first. What it can still refuse is a number beyond the int range.
    for (int i = start; i < digits.size(); ++i) {
        if (digits.at(i) < QLatin1Char('0') || digits.at(i) > QLatin1Char('9'))
            return false;
    }
    bool ok = false;
    const int value = digits.toInt(&ok);
    if (!ok)
        return false;
    if (base)
        *base = name.left(open);
    if (index)
        *index = value;
    return true;
}

} // namespace

NetlistExplorer::NetlistExplorer(VivadoIntf *link, QObject *parent) : QObject(parent), m_link(link)
{
    connect(m_link, qOverload<const QString &, quint32, bool>(&VivadoIntf::Log), this,
            qOverload<const QString &, quint32, bool>(&NetlistExplorer::Log));
}

NetlistExplorer::~NetlistExplorer()
{
    ClearResults();
}

void NetlistExplorer::ClearResults()
{
    qDeleteAll(m_results);
    m_results.clear();
}

QString NetlistExplorer::HierarchySeparator()
{
    // An empty value counts as not fetched, so each call asks the link again until a separator is
    // held.
    if (m_separator.isEmpty())
        m_link->GetHierarchySeparator(&m_separator);
    return m_separator;
}

int NetlistExplorer::TopModule(QString *name)
{
    name->clear();
    // Asked anew even when a separator is already held, unlike in HierarchySeparator.
    m_link->GetHierarchySeparator(&m_separator);
    QString reply;
    int code = m_link->Execute(QStringLiteral("get_designs"), &reply, 0);
    if (code != 0 || reply.isEmpty())
        return code;
    const QString design = reply.split(QLatin1Char(' ')).first();
    code = m_link->Execute(QStringLiteral("get_property TOP [get_designs %1]").arg(TclQuote(design)),
                           &reply, 0);
    if (code == 0)
        *name = reply;
    return code;
}

int NetlistExplorer::ListCells(const QString &command, QStringList *names)
{
    QString reply;
    // Without an argument, current_instance goes back to the top of the design, so the patterns in
    // the command that follows are resolved from there.
    int code = m_link->Execute(QStringLiteral("current_instance"), &reply, 0);
    if (code != 0)
        return code;
    code = m_link->Execute(command, &reply, 0);
    if (code == 0)
        *names = reply.split(QLatin1Char(' '));
    return code;
}

int NetlistExplorer::ChildCells(NetlistCell *cell, QStringList *names)
{
    QString command = QLatin1String(kCellFilter);
    // A cell without a parent is the root, whose full name is empty; the bare filter then lists
    // the top level.
    if (cell && cell->Parent())
        command += QLatin1Char(' ') + TclQuote(cell->FullName() + QStringLiteral("/*"));
    return ListCells(command, names);
}

int NetlistExplorer::CellsUnderPath(const QString &path, QStringList *names)
{
    const QString separator = HierarchySeparator();
    QString trimmed = path;
    while (!separator.isEmpty() && trimmed.startsWith(separator))
        trimmed.remove(0, separator.size());
    for (;;) {
        if (!separator.isEmpty() && trimmed.endsWith(separator))
            trimmed.chop(separator.size());
        else if (trimmed.endsWith(QLatin1Char('*')))
            trimmed.chop(1);
        else
            break;
    }
    const QString pattern = trimmed.isEmpty() ? QStringLiteral("*") : trimmed + QStringLiteral("/*");
    return ListCells(QLatin1String(kCellFilter) + QLatin1Char(' ') + TclQuote(pattern), names);
}

int NetlistExplorer::ChildCellsOfMany(const QList<NetlistCell *> &cells, QStringList *names)
{
    QStringList modules;
    for (const NetlistCell *cell : cells)
        modules << cell->FullName();
    // Each pass appends one cell's children as a one-element list, which Tcl puts in braces when
    // it holds several names. The reply then looks like "{a/x a/y} b/z", and a cell without
    // children adds "{}". Removing the braces and collapsing the blanks below leaves a flat list
    // of names.
    const QString script =
        QStringLiteral("current_instance\n"
                       "set module_names [list %1]; set res_list {}; "
                       "for {set i 0} {$i < [llength $module_names]} {incr i} { "
                       "   set res [list [get_cells -filter {IS_PRIMITIVE==false} "
                       "[lindex $module_names $i]/*]]; "
                       "append res_list \"$res \"; "
                       "}; return $res_list\n")
            .arg(TclList(modules));
    QString reply;
    const int code = m_link->SourceText(script, &reply);
    // A failed query leaves the names as they were: an error text is no list of cells.
    if (code != 0)
        return code;
    reply.remove(QLatin1Char('{')).remove(QLatin1Char('}'));
    *names = reply.simplified().split(QLatin1Char(' '));
    return code;
}

QString NetlistExplorer::NetCommand(const QString &typePattern, const NetSearchFlags &flags,
                                    const NetFilter &filter)
{
    // The match kind counts only together with an active NAME filter; with an empty filter pattern
    // the command stays in glob mode whatever matchKind says.
    const bool nameFilter = filter.enabled && !filter.filterPattern.isEmpty();
    QString type = typePattern;
    QString regexp;
    if (nameFilter && filter.matchKind == NetFilter::RegularExpression)
        regexp = QStringLiteral(" -regexp ");
    else if (nameFilter && filter.matchKind == NetFilter::RegularExpressionNoCase)
        regexp = QStringLiteral(" -regexp -nocase");
    // The type pattern follows the match kind only where Vivado is told to read regular
    // expressions.
    if (!regexp.isEmpty() && type == QLatin1String("*CLOCK*"))
        type = QStringLiteral(".*CLOCK.*");
    QString expression = QStringLiteral("TYPE=~") + type;
    if (flags.markDebugOnly)
        expression += QStringLiteral(" && MARK_DEBUG==true");
    if (nameFilter)
        expression += QStringLiteral(" && NAME=~\"%1\"").arg(filter.filterPattern);
    const QString hierarchical = filter.hierarchical ? QStringLiteral(" -hierarchical") : QString();
    const QString pattern = filter.namePattern.isEmpty()
                                ? QStringLiteral(" ")
                                : QLatin1Char(' ') + TclQuote(filter.namePattern);
    // The search starts at the sequential cells, takes their Q pins and asks for the nets on
    // those. The hierarchical option therefore belongs to the inner get_cells here, but to
    // get_nets in the plain form. The arg call with several strings fills the places in one pass,
    // so a "%1" inside a pattern stays as it is.
    if (flags.flipFlopsOnly) {
        return QStringLiteral("get_nets -of_objects [get_pins -of_objects [get_cells -filter "
                              "{PRIMITIVE_GROUP==FLOP_LATCH || PRIMITIVE_GROUP==REGISTER}%1] "
                              "-filter {NAME=~*/Q}] -filter %2%3%4")
            .arg(hierarchical, TclQuote(expression), regexp, pattern);
    }
    // For type SIGNAL with only markDebugOnly set, the expression is "TYPE=~SIGNAL &&
    // MARK_DEBUG==true"; quoting makes it the one word that -filter takes.
    return QStringLiteral("get_nets -filter %1%2%3%4").arg(TclQuote(expression), regexp, hierarchical, pattern);
}

bool NetlistExplorer::HasBitIndex(const QString &name)
{
    return BitIndex(name, nullptr, nullptr);
}

QString NetlistExplorer::BusName(const QString &base, int high, int low)
{
    if (high == low)
        return base + BusIndexOpen + QString::number(high) + BusIndexClose;
    return base + BusIndexOpen + QString::number(high) + BusRangeSeparator + QString::number(low) +
           BusIndexClose;
}

QStringList NetlistExplorer::MergeBuses(const QStringList &sortedBits)
{
    QStringList merged;
    bool inRun = false;
    QString current;
    int high = 0;
    int low = 0;
    // A run may grow at either end. For d[0], d[1], d[2], d[5] high rises from 0 to 2; 5 is
    // neither 3 nor -1, so the run 2 to 0 is written out and 5 opens a new one. A repeated index
    // opens a new run too.
    for (const QString &name : sortedBits) {
        QString base;
        int index = 0;
        // The result is not tested because the names are expected to have passed HasBitIndex, as
        // ParseNetReply arranges.
        BitIndex(name, &base, &index);
        // Compared in 64 bits: a bit at either end of the int range has no neighbour beyond it.
        if (inRun && base == current && qint64(index) == qint64(high) + 1) {
            high = index;
        } else if (inRun && base == current && qint64(index) == qint64(low) - 1) {
            low = index;
        } else {
            if (inRun)
                merged << BusName(current, high, low);
            inRun = true;
            current = base;
            high = low = index;
        }
    }
    // Inside the loop a run is written only when a later name ends it, so the last one is written
    // here.
    if (inRun)
        merged << BusName(current, high, low);
    return merged;
}

QStringList NetlistExplorer::ParseNetReply(const QString &reply)
{
    QString text = reply;
    text.remove(QLatin1Char('{')).remove(QLatin1Char('}'));
    QStringList bits;
    QStringList others;
    for (const QString &name : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        (HasBitIndex(name) ? bits : others) << name;
    QStringList names;
    if (!bits.isEmpty()) {
        // MergeBuses looks only at the run in progress, so the bits must be sorted by number
        // first: in plain text order d[10] comes before d[2] and would split the bus.
        NaturalSort(bits);
        names = MergeBuses(bits);
    }
    names << others;
    NaturalSort(names);
    return names;
}

int NetlistExplorer::QueryNets(const QString &typePattern, const QString &cellPath,
                               const NetSearchFlags *flags, const NetFilter *filter,
                               const QList<NetlistObject *> **results, QString *error)
{
    if (error)
        error->clear();
    // The old items go even if this query fails later, so pointers taken from an earlier result
    // are invalid from here on.
    ClearResults();
    const NetSearchFlags noFlags;
    const NetFilter noFilter;
    QString script = QStringLiteral("current_instance\n");
    if (!cellPath.isEmpty()) {
        const QString cell = TclQuote(cellPath);
        // Making the cell the current instance lets the net command below search inside it. The
        // script's own -1 and -2 arrive as reply text with code 0 and are turned into return codes
        // further down.
        script += QStringLiteral("set cells [get_cells %1]\n"
                                 "if {$cells eq \"\"} { return -1 }\n"
                                 "select_objects [get_cells %1]\n"
                                 "if {[get_selected_objects] eq \"\"} { return -2 }\n"
                                 "current_instance [lindex [get_selected_objects] 0]\n")
                      .arg(cell);
    }
    script += QStringLiteral("\nset nets [%1]\nreturn $nets\n\n")
                  .arg(NetCommand(typePattern, flags ? *flags : noFlags, filter ? *filter : noFilter));
    QString reply;
    int code = m_link->SourceText(script, &reply);
    QString message;
    if (code == 0 && reply == QLatin1String("-1")) {
        code = -1;
        message = tr("Failed to find cell %1.").arg(cellPath);
    } else if (code == 0 && reply == QLatin1String("-2")) {
        code = -2;
        message = tr("Failed to browse the netlist.\nIs the synthesized design view currently open in %1?")
                      .arg(QLatin1String(ToolName));
    } else if (code != 0) {
        // A reply that starts with the error prefix is already a message; otherwise the text is
        // looked up by code.
        message = reply.startsWith(QLatin1String(VivadoIntf::ErrorPrefix))
                      ? reply
                      : ReturnMessages::instance()->GetMessage(quint32(code));
    } else {
        const QStringList names = ParseNetReply(reply);
        emit Status(tr("Sorting signals..."));
        for (const QString &name : names) {
            // These items have no parent, so their FullName is empty; the name from the reply is
            // read through Name.
            auto *item = new NetlistObject();
            item->SetName(name);
            m_results << item;
        }
    }
    if (!message.isEmpty()) {
        if (error)
            *error = message;
        else
            emit Log(message, 2, true);
    }
    // Set on failure as well, when the list is empty.
    if (results)
        *results = &m_results;
    return code;
}

int NetlistExplorer::FindNets(const QString &cellPath, const NetSearchFlags *flags,
                              const NetFilter *filter, const QList<NetlistObject *> **results,
                              QString *error)
{
    emit Status(tr("Finding nets..."));
    return QueryNets(QStringLiteral("SIGNAL"), cellPath, flags, filter, results, error);
}

int NetlistExplorer::FindClocks(const QString &cellPath, const NetSearchFlags *flags,
                                const NetFilter *filter, const QList<NetlistObject *> **results,
                                QString *error)
{
    emit Status(tr("Finding clocks..."));
    // NetCommand compares against exactly this text when it switches to the regular expression
    // form, so both places have to change together.
    return QueryNets(QStringLiteral("*CLOCK*"), cellPath, flags, filter, results, error);
}

int NetlistExplorer::FindNetsInCell(NetlistCell *cell, const NetSearchFlags *flags,
                                    const NetFilter *filter, const QList<NetlistObject *> **results)
{
    // With no error string passed, a failure message goes out through Log.
    return FindNets(cell ? cell->FullName() : QString(), flags, filter, results, nullptr);
}

int NetlistExplorer::FindClocksInCell(NetlistCell *cell, const NetSearchFlags *flags,
                                      const NetFilter *filter, const QList<NetlistObject *> **results)
{
    return FindClocks(cell ? cell->FullName() : QString(), flags, filter, results, nullptr);
}
