#pragma once

#include <QString>

#include <memory>

class ExportSignalList;

// What one export writes: the file format, the output folder, the base file name and the signals.
struct ExportFileSpec
{
    ExportFileSpec();
    ~ExportFileSpec();

    // Format 0, empty names, an empty signal list (created when absent).
    void Clear();

    int fileFormat = 0;
    QString outputFolder;
    QString fileName;
    std::unique_ptr<ExportSignalList> signalList;
};
