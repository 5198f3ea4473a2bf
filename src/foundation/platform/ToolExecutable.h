#pragma once

#include <QString>

// The file name of a vendor tool's program on this platform, from its Windows name: "quartus.exe"
// and "vivado.bat" keep their suffix on Windows and lose it elsewhere.
QString ToolExecutable(const QString &windowsName);
