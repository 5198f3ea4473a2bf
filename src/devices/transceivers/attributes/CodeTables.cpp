/*
 * Turns divider values into register codes, by short fixed tables or, for the output divider, by
 * counting doublings. A false answer means that the divider has no code, and callers use it to
 * mark their settings incomplete.
 */
#include "devices/transceivers/attributes/CodeTables.h"

#include <utility>

namespace {

// The table's length is deduced from the array, so rows can be added without a count.
template <size_t N>
bool Lookup(const std::pair<int, quint16> (&table)[N], int value, quint16 *code)
{
    for (const auto &entry : table) {
        if (entry.first == value) {
            *code = entry.second;
            return true;
        }
    }
    return false;
}

} // namespace

namespace CodeTables {

bool DividerCode(int value, quint16 *code)
{
    static const std::pair<int, quint16> table[] = {{1, 16}, {2, 0},   {3, 1},   {4, 2},
                                                    {5, 3},  {6, 5},   {8, 6},   {10, 7},
                                                    {12, 13}, {16, 14}, {20, 15}};
    return Lookup(table, value, code);
}

// The code is the number of doublings: value 4 with maxDiv 8 passes 1 and 2 and gives 2. Values 3
// and 16 give false there.
bool OutDivCode(int value, int maxDiv, quint16 *code)
{
    quint16 c = 0;
    for (int div = 1; div <= maxDiv; div *= 2, ++c) {
        if (div == value) {
            *code = c;
            return true;
        }
    }
    return false;
}

bool FbDiv45Code(int value, quint16 *code)
{
    static const std::pair<int, quint16> table[] = {{4, 0}, {5, 1}};
    return Lookup(table, value, code);
}

// The codes do not rise with the divider (66 gives 0x140, 80 gives 0x120), so they cannot be
// computed from it.
bool QpllFbDivCode(int n2, quint16 *code)
{
    static const std::pair<int, quint16> table[] = {{16, 0x020}, {20, 0x030}, {32, 0x060},
                                                    {40, 0x080}, {64, 0x0E0}, {66, 0x140},
                                                    {80, 0x120}, {100, 0x170}};
    return Lookup(table, n2, code);
}

bool GtpRefClkDivCode(int value, quint16 *code)
{
    static const std::pair<int, quint16> table[] = {{1, 16}, {2, 0}};
    return Lookup(table, value, code);
}

bool GtpFbDivCode(int value, quint16 *code)
{
    static const std::pair<int, quint16> table[] = {{1, 16}, {2, 0}, {3, 1}, {4, 2}, {5, 3}};
    return Lookup(table, value, code);
}

} // namespace CodeTables
