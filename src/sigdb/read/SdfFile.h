#pragma once

#include <QString>

// The name of a signal database file to open. Subclasses say where the file lives.
class SdfFile
{
public:
    SdfFile() = default;
    SdfFile(const SdfFile &) = default;
    SdfFile &operator=(const SdfFile &) = default;
    virtual ~SdfFile();
    // A new heap copy of the same dynamic type.
    virtual SdfFile *Clone() const;

    QString getFileName() const { return m_fileName; }
    // Stores the name with every ".rsdf" replaced by ".sdf".
    void setFileName(const QString &name);

private:
    QString m_fileName;
};
