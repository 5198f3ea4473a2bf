#pragma once

#include "devices/FpgaFamilyList.h"

#include <QString>

// The process-wide FPGA device database: the families and parts of the index file, and the pins of
// every part whose pin file a query has needed so far. It belongs to the thread of its first use
// (the GUI thread); a pin query made on another thread does not load and sees only the pins present.
class FpgaDb : public FpgaFamilyList
{
    Q_OBJECT
public:
    static FpgaDb *Instance();

    FpgaDb();

    // Reads the index file at the path into the database (adding to what it holds) and keeps the
    // path for the pin files. Returns the reader's status.
    quint32 Load(const QString &path);
    // Writes the index file at the path and a pin file per part beside it. Returns the writer's
    // status; why (when given) gets the first file that could not be written and the system's
    // reason.
    quint32 Save(const QString &path, QString *why = nullptr);

    const QString &DatabasePath() const { return m_path; }

public slots:
    void UsingPartSlot(QString part);

private:
    QString m_path;
};
