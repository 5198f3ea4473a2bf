/*
 * Defines the construction and resetting of an export description. Clear keeps an existing list
 * object and empties it, so pointers to the list stay valid while pointers to its signals do not.
 */
#include "viewer/shell/export/formats/ExportFileSpec.h"

#include "viewer/shell/export/reading/ExportSignalList.h"

ExportFileSpec::ExportFileSpec() = default;
// Defined here, where ExportSignalList is a complete type, because unique_ptr needs that to delete
// it.
ExportFileSpec::~ExportFileSpec() = default;

void ExportFileSpec::Clear()
{
    fileFormat = 0;
    outputFolder.clear();
    fileName.clear();
    if (!signalList)
        signalList = std::make_unique<ExportSignalList>();
    signalList->Clear();
}
