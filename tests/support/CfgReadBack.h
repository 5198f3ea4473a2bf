#pragma once

// What the wave configuration's load promises for any file beside a database, checked by the
// tests and the fuzz target alike: the load (reading, reconciling, replaying the recorded bus
// edits) leaves the database readable; a file it takes is written back so that it reads again as
// written; a file it refuses stays as it was.

#include "sigdb/read/SdfFileLocal.h"
#include "viewer/config/SdfIntf.h"
#include "viewer/config/document/WavesCfg.h"
#include "viewer/config/file/WavesCfgRead.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace CfgReadBack {

inline bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

inline QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Loads cfg over a fresh copy of the database (the bytes of a ".sdf") in folder; the broken
// promise, or an empty text. *loaded gets the load's result when given.
inline QString Check(const QString &folder, const QByteArray &database, const QByteArray &cfg,
                     int *loaded = nullptr)
{
    const QString sdfPath = folder + QStringLiteral("/readback.sdf");
    const QString cfgPath = folder + QStringLiteral("/readback.cfg");
    if (!WriteFile(sdfPath, database) || !WriteFile(cfgPath, cfg))
        return QStringLiteral("cannot write the files");
    SdfIntf intf;
    if (intf.Open(new SdfFileLocal(sdfPath)) != 0)
        return QStringLiteral("the database does not open before the load");
    int counter = 1;
    WavesCfg document(&intf);
    document.SetIdCounter(&counter);
    document.ClearAll(true);
    qint8 progress = 0;
    int result = -1;
    {
        WavesCfgRead reader(&intf, intf.GetSdfFile(), &document);
        result = reader.LoadCfg(&progress);
    }
    document.WaitCfgIoDone();
    if (loaded != nullptr)
        *loaded = result;
    if (intf.Reopen() != 0)
        return QStringLiteral("the load left the database unreadable");
    if (result != 0)
        return ReadFile(cfgPath) == cfg ? QString() : QStringLiteral("a refused file was changed");
    const QByteArray written = document.SerializeCfg();
    if (!WriteFile(cfgPath, written))
        return QStringLiteral("cannot write the files");
    if (document.ReadCfgFile() != 0)
        return QStringLiteral("the written file is refused");
    if (document.SerializeCfg() != written)
        return QStringLiteral("the written file reads back otherwise");
    return QString();
}

} // namespace CfgReadBack
