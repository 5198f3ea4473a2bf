#include "coregen/export/ports/ExportTextFile.h"

#include <QSaveFile>

bool WriteWholeTextFile(const QString &path, const std::function<void(QIODevice &)> &write)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    write(file);
    return file.commit();
}
