#pragma once

#include "sigdb/read/SdfFile.h"

// A database in the local file system.
class SdfFileLocal : public SdfFile
{
public:
    SdfFileLocal() = default;
    explicit SdfFileLocal(const QString &name) { setFileName(name); }
    SdfFile *Clone() const override;
};
