/*
 * Normalises the stored name and copies it polymorphically: "a.rsdf" becomes "a.sdf", but "a.RSDF"
 * stays.
 */
#include "sigdb/read/SdfFile.h"

SdfFile::~SdfFile() = default;

SdfFile *SdfFile::Clone() const
{
    return new SdfFile(*this);
}

void SdfFile::setFileName(const QString &name)
{
    m_fileName = name;
    m_fileName.replace(QStringLiteral(".rsdf"), QStringLiteral(".sdf"), Qt::CaseSensitive);
}
