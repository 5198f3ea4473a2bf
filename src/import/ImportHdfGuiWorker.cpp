/*
 * Behaves exactly like ImportVcdGuiWorker, adding only a constructor that passes the parent on.
 */
#include "import/ImportHdfGuiWorker.h"

ImportHdfGuiWorker::ImportHdfGuiWorker(QObject* parent) : ImportVcdGuiWorker(parent) {}
