// A wave configuration file beside a small database, loaded as the viewer loads it (read,
// reconcile, replay of the recorded bus edits): the database stays readable, a file the load
// takes is written back so that it reads again as written, and a file it refuses stays as it was.

#include "FuzzSupport.h"

#include "support/CfgReadBack.h"
#include "support/SmallSdf.h"

#include <QFileInfo>
#include <QGuiApplication>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::EnsureApplication<QGuiApplication>(); // text widths need one
    // bus 1 (8 bits), data 2 (4 bits), bits a 3 and b 4; every input gets a fresh copy.
    static const QString folder = QFileInfo(Fuzz::WriteScratchFile(QStringLiteral("pristine.sdf"), {})).absolutePath();
    static const QByteArray database = [] {
        const QString path = folder + QStringLiteral("/pristine.sdf");
        const bool written = SmallSdf::Write(path,
                                             {SmallSdf::Row(0x01, 5, 0, 1), SmallSdf::Row(0x02, 6, 1, 0),
                                              SmallSdf::Row(0x80, 7, 0, 1)},
                                             {0, 3, 9}, 1000);
        Fuzz::Require(written, "the database can be written");
        return Fuzz::ReadFile(path);
    }();

    const QString broken = CfgReadBack::Check(folder, database, Fuzz::Bytes(data, size));
    Fuzz::Require(broken.isEmpty(), qPrintable(broken));
    return 0;
}
