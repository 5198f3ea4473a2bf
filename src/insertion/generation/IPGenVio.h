#pragma once

#include "insertion/base/IpInsertBase.h"

#include <QString>

// The optional VIO error generator added to the core's project (a Vivado core; nothing for
// Quartus).
class IPGenVio : public IpInsertBase
{
    Q_OBJECT

public:
    IPGenVio() = default;

    virtual quint32 Generate() = 0;
    // The source folder is "<folder>/src".
    void SetOutputFolder(const QString &folder) { m_sourceFolder = QStringLiteral("%1/src").arg(folder); }
    QString SourceFolder() const { return m_sourceFolder; }

protected:
    QString m_sourceFolder;
};
