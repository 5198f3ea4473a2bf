/*
 * Ties the in-memory device database to its files. Load and Save both store the path before the
 * file work starts, because UsingPartSlot takes the folder of the pin files from it, even while
 * Save is still writing.
 */
#include "devices/FpgaDb.h"

#include "devices/FpgaDbFile.h"

FpgaDb *FpgaDb::Instance()
{
    static FpgaDb instance;
    return &instance;
}

FpgaDb::FpgaDb()
{
    connect(this, &FpgaFamilyList::UsingPart, this, &FpgaDb::UsingPartSlot);
}

quint32 FpgaDb::Load(const QString &path)
{
    m_path = path;
    FpgaDbFile file(this, m_path);
    return file.Read();
}

quint32 FpgaDb::Save(const QString &path, QString *why)
{
    m_path = path;
    FpgaDbFile file(this, m_path);
    const quint32 status = file.Write();
    if (why != nullptr)
        *why = file.WriteFailure();
    return status;
}

void FpgaDb::UsingPartSlot(QString part)
{
    FpgaDbFile file(this, m_path);
    file.LoadPins(part);
}
