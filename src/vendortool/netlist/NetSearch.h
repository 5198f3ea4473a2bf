#pragma once

#include <QString>

// What a net query keeps: nets with MARK_DEBUG set, and only outputs of flip-flops, latches and
// registers.
struct NetSearchFlags
{
    bool markDebugOnly = false;
    bool flipFlopsOnly = false;
};

// The name side of a net query.
struct NetFilter
{
    enum MatchKind { Glob = 0, RegularExpression = 1, RegularExpressionNoCase = 2 };

    bool enabled = false;      // the NAME filter applies
    bool hierarchical = false; // search the sub-hierarchy too
    int matchKind = Glob;
    QString namePattern;       // the positional pattern of get_nets (may be empty)
    QString filterPattern;     // the NAME filter pattern
};
