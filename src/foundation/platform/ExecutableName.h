#pragma once

#include <QString>

// Outside programs are named as their Windows files ("quartus_sh.exe", "vivado.bat"). On other
// systems a program file has no such extension: the ".exe" or ".bat" (any letter case) is dropped
// there, and every other name is returned as it is.
QString ExecutableName(const QString &windowsName);

// "<folder>/<program>" with the program named through ExecutableName.
QString ExecutablePath(const QString &folder, const QString &windowsName);
