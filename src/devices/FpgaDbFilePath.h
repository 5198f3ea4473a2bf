#pragma once

#include <QString>

// Where the device database lives: "<application folder>/FpgaDb/FpgaDb.xml".
QString FpgaDbFilePath();

// Points FpgaDbFilePath at another database folder (the folder that holds FpgaDb.xml); an empty
// folder restores the one beside the program.
void SetFpgaDbFolder(const QString &folder);
