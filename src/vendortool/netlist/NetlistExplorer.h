#pragma once

#include "vendortool/netlist/NetSearch.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class NetlistCell;
class NetlistObject;
class VivadoIntf;

// Browses the synthesized netlist open in the linked Vivado: the top module, the non-primitive
// cells of the hierarchy, and the nets or clock nets of a cell under a set of filters. Bit names
// of a reply merge into buses base[hi..lo]. Every name, pattern and path reaches Tcl quoted as
// one word; nothing is evaluated from text built of them. Every command waits without limit.
class NetlistExplorer : public QObject
{
    Q_OBJECT

public:
    // The tool name in the explorer's messages.
    static const char *const ToolName;

    explicit NetlistExplorer(VivadoIntf *link, QObject *parent = nullptr);
    ~NetlistExplorer() override;

    // Vivado's hierarchy separator, fetched once.
    QString HierarchySeparator();
    // The top module of the first open design; 0 with an empty name when no design is open.
    int TopModule(QString *name);
    // The non-primitive cells below the cell (the top level for none or the root). On failure the
    // names stay as they were.
    int ChildCells(NetlistCell *cell, QStringList *names);
    int CellsUnderPath(const QString &path, QStringList *names);
    // The non-primitive children of every cell, in one script.
    int ChildCellsOfMany(const QList<NetlistCell *> &cells, QStringList *names);

    // Net and clock queries of a cell (its full name; empty for the top). The result list
    // belongs to the explorer and lasts until the next query. -1 when the cell does not exist,
    // -2 when it cannot be selected, else the code of the sourced script. Errors go to the error
    // string when one is passed, otherwise to Log.
    int FindNets(const QString &cellPath, const NetSearchFlags *flags, const NetFilter *filter,
                 const QList<NetlistObject *> **results, QString *error = nullptr);
    int FindClocks(const QString &cellPath, const NetSearchFlags *flags, const NetFilter *filter,
                   const QList<NetlistObject *> **results, QString *error = nullptr);
    int FindNetsInCell(NetlistCell *cell, const NetSearchFlags *flags, const NetFilter *filter,
                       const QList<NetlistObject *> **results);
    int FindClocksInCell(NetlistCell *cell, const NetSearchFlags *flags, const NetFilter *filter,
                         const QList<NetlistObject *> **results);

    // The text of a get_nets command for the query (the net part of the script).
    static QString NetCommand(const QString &typePattern, const NetSearchFlags &flags,
                              const NetFilter &filter);
    // True when the name ends in "[n]" with n a decimal integer.
    static bool HasBitIndex(const QString &name);
    static QString BusName(const QString &base, int high, int low);
    // Bits in natural order merged into bus names, one pass: a run of consecutive indices of one
    // base becomes base[hi..lo] (base[n] for one bit).
    static QStringList MergeBuses(const QStringList &sortedBits);
    // A net query's reply as result names: braces removed, bits merged, all in natural order.
    static QStringList ParseNetReply(const QString &reply);

signals:
    void Status(const QString &text);
    void Log(const QString &text, quint32 level, bool msgBox = false);

private:
    int QueryNets(const QString &typePattern, const QString &cellPath, const NetSearchFlags *flags,
                  const NetFilter *filter, const QList<NetlistObject *> **results, QString *error);
    int ListCells(const QString &command, QStringList *names);
    void ClearResults();

    VivadoIntf *m_link;
    QString m_separator;
    QList<NetlistObject *> m_results;
};
