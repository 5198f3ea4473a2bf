#pragma once

// The outside programs some suites check generated files with (ghdl, tclsh, iverilog, verilator,
// xmllint). On a developer's machine without one, the check that needs it is skipped; under
// CI=true a missing one fails the check instead, so a green CI run has always run every check.

#include <QStandardPaths>
#include <QString>
#include <QtTest>

namespace OutsideTools {

// Longest one run of an outside tool on generated files (a GHDL analysis, elaboration or
// simulation) may take before it counts as hung: half the CTest time-out of the suites that run
// them (VEL_HDL_TOOL_TIMEOUT), so a hung tool is still named with its output before the suite is
// stopped, while one that a loaded machine slows down is not cut short (the whole-core simulations
// took eight times as long with the machine loaded to 30 as on a quiet one).
constexpr int StepTimeoutMs = 1200 * 1000;

inline bool Present(const char *tool)
{
    return !QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty();
}

inline bool Required()
{
    return qEnvironmentVariable("CI") == QLatin1String("true");
}

inline QByteArray Missing(const char *tool)
{
    return QByteArray(tool) + (Required() ? " is not installed, and CI runs every check" : " is not installed");
}

} // namespace OutsideTools

// In a test function (or initTestCase, for the whole suite): skips when the tool is missing, fails
// under CI=true.
#define VEL_REQUIRE_TOOL(tool)                                                                   \
    do {                                                                                         \
        if (!OutsideTools::Present(tool)) {                                                      \
            if (OutsideTools::Required())                                                        \
                QFAIL(OutsideTools::Missing(tool).constData());                                  \
            QSKIP(OutsideTools::Missing(tool).constData());                                      \
        }                                                                                        \
    } while (false)
