#pragma once

#include "insertion/memories/IPGenMemoriesAlt.h"

class XmlFile;

// Quartus Standard: Platform Designer systems (.qsys) filled from the "_x.qsys" templates of
// "<work>/src/aa10" and written into the source folder.
class IPGenMemoriesAltQStd : public IPGenMemoriesAlt
{
    Q_OBJECT

public:
    IPGenMemoriesAltQStd() = default;

    void SetOutputFolder(const QString &folder) override;
    quint32 GenerateIdRom() override;
    quint32 GenerateCaptureMemory(int depth, QList<int> *done) override;
    quint32 GeneratePointerFifo(int depth, QList<int> *done) override;

private:
    static bool SetParameter(XmlFile &file, const QString &name, const QString &value);
    // Writes the system file: 0, or failure, logged with the file and the system's reason.
    quint32 Save(const XmlFile &file, const QString &path, quint32 failure);
};
