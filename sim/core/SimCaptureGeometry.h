#pragma once

#include <QVector>
#include <QtGlobal>

class CfgDBCoreInsertion;

// What the generated debug core fixes of its capture units: their widths, FIFO depths, trigger
// units, data groups with the probes each one samples, and the counter widths of its memory
// controller. Copied from a project's core insertion, so the simulated core keeps no pointer
// into the project.
struct SimCaptureGeometry
{
    struct Signal
    {
        int width = 1;
        bool trigger = false;
        bool data = false;
    };

    struct Unit
    {
        int fifoDepth = 0;
        int triggerWidth = 0;   // trigger vector bits of every trigger unit
        int dataWidth = 0;      // data port bits
        int counterWidth = 0;
        int triggerUnits = 1;   // 1, or 2 with storage qualification
        int triggerUnitType = 0;
        bool storageQualification = false;
        QVector<QVector<Signal>> groups; // each data group's signals in list order
        int wordsPerSample = 1;
        int pointerBits = 1;    // position inside the capture FIFO
        int depthBits = 0;      // blocks of FifoDepth / 4 samples
        int addressBits = 0;
        int wordBits = 0;       // captures per run
    };

    static SimCaptureGeometry From(const CfgDBCoreInsertion &core, quint64 memoryMb);
    // Derives each unit's words per sample and counter widths from the fields above them.
    void Complete();
    static int Bits(quint32 v);

    quint64 memoryMb = 8192;
    int linkWidth = 16;
    int lanes = 1;
    QVector<Unit> units;
};
