/*
 * Runs the caller's writer on a WholeFileDevice and then commits it. The writer returns nothing,
 * so only the open and Commit decide success.
 */
#include "coregen/export/ports/ExportTextFile.h"

#include "foundation/files/WholeFileDevice.h"

bool WriteWholeTextFile(const QString &path, const std::function<void(QIODevice &)> &write, QString *why)
{
    WholeFileDevice file(path);
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Text);
    if (written) {
        write(file);
        written = file.Commit();
    }
    if (why != nullptr)
        *why = written ? QString() : QStringLiteral("Cannot write %1: %2.").arg(path, file.errorString());
    return written;
}
