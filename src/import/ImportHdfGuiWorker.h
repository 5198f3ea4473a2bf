#pragma once

#include "import/ImportVcdGuiWorker.h"

// The GUI-thread companion of ImportHdf: the same questions about an existing target, answered
// by the same test seam (ImportVcdGuiWorker::SetOverwriteQuestion / SetSaveAsDialog).
class ImportHdfGuiWorker : public ImportVcdGuiWorker
{
    Q_OBJECT

public:
    explicit ImportHdfGuiWorker(QObject* parent = nullptr);
};
