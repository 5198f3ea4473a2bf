#pragma once

// The outside programs some suites check generated files with (ghdl, tclsh, iverilog, verilator,
// xmllint). On a developer's machine without one, the check that needs it is skipped; under
// CI=true a missing one fails the check instead, so a green CI run has always run every check.

#include <QStandardPaths>
#include <QString>
#include <QtTest>

namespace OutsideTools {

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
