#pragma once

#include "insertion/memories/IPGenMemoriesAlt.h"

#include <QPair>
#include <QVariant>
#include <QVector>

// Quartus Pro: qsys-script inputs filled from the "_x.tcl" templates of the family folder
// "<work>/src/<family code>" and written beside them.
class IPGenMemoriesAltQPro : public IPGenMemoriesAlt
{
    Q_OBJECT

public:
    IPGenMemoriesAltQPro() = default;

    void SetOutputFolder(const QString &folder) override;
    quint32 GenerateIdRom() override;
    quint32 GenerateCaptureMemory(int depth, QList<int> *done) override;
    quint32 GeneratePointerFifo(int depth, QList<int> *done) override;
    quint32 GenerateRxMsgRam() override;

private:
    struct Codes
    {
        quint32 read, tag, write;
    };
    // Loads "<template folder>/<base>_x.tcl", puts the values in ("<DEVICE>" first and
    // "<IP_FILE_PATH>" last are added here) and saves "<template folder>/<module>.tcl".
    quint32 FillTemplate(const QString &base, const QString &module,
                         const QVector<QPair<QString, QVariant>> &tags, const Codes &codes);
};
