#pragma once

#include <QString>
#include <QtGlobal>

class Fpga;
class FpgaDb;

// One read or write of the device database files: the index file with the families and parts,
// and one pin file per part, in the same folder, named after the part.
class FpgaDbFile
{
public:
    static constexpr quint32 Success = 0;
    static constexpr quint32 ErrorCannotOpen = 0x80120001;
    static constexpr quint32 ErrorNotWellFormed = 0x80120002;

    FpgaDbFile(FpgaDb *database, const QString &path);

    // Adds the families and parts of the index file to the database.
    quint32 Read();
    // Writes the index file and a pin file for every part that has pins, each replacing an earlier
    // file only once it is written and synced whole.
    quint32 Write();
    // The first file Write could not write, with the system's reason ("<path>: No space left on
    // device"); empty when every file was written.
    QString WriteFailure() const { return m_failure; }
    // Reads the part's pin file and adds the pins to the part.
    quint32 LoadPins(const QString &part);
    // The pin file of a part: the index file's folder and "<part>.xml". Empty for a part name that
    // is not a plain file name.
    QString PinFilePath(const QString &part) const;
    // The first part, over the families and their parts in list order, with exactly that name.
    Fpga *FindFpga(const QString &part) const;

private:
    quint32 WritePinFile(Fpga *fpga, const QString &path);
    // Keeps the first failed file and its reason.
    void Fail(const QString &path, const QString &why);

    FpgaDb *m_database;
    QString m_path;
    QString m_failure;
};
