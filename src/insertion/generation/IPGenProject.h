#pragma once

#include "insertion/base/IpInsertBase.h"

#include <QString>

// The vendor-tool project the debug core is synthesised in: created before the HDL steps add the
// core's files to it and finished before the synthesis.
class IPGenProject : public IpInsertBase
{
    Q_OBJECT

public:
    IPGenProject();

    virtual quint32 CreateProject() = 0;
    virtual quint32 FinishProject() = 0;

    void SetFamily(const QString &family) { m_family = family; }
    void SetDevice(const QString &device) { m_device = device; }
    void SetProjectName(const QString &name) { m_projectName = name; }
    void SetOutputFolder(const QString &folder) { m_outputFolder = folder; }
    QString ProjectName() const { return m_projectName; }

protected:
    QString m_family;
    QString m_device;
    QString m_projectName;
    QString m_outputFolder;
};
