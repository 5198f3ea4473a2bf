// A project file: read; when the reader accepts it, written, read again and written again. The
// second reading must accept what the program wrote, and the two written files must be equal.

#include "FuzzSupport.h"

#include "devices/FpgaDb.h"
#include "foundation/app/AppRuntimeSettings.h"
#include "project/CfgDB.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::EnsureApplication();
    static const bool loaded = [] {
        FpgaDb::Instance()->Load(QStringLiteral(VEL_SOURCE_DIR "/resources/FpgaDb/FpgaDb.xml"));
        AppRuntimeSettings::instance()->setValue(QStringLiteral("Project/Path"), QStringLiteral("/fuzz/project"));
        return true;
    }();
    Q_UNUSED(loaded)

    const QString input = Fuzz::WriteScratchFile(QStringLiteral("input.vpj"), Fuzz::Bytes(data, size));
    CfgDB first;
    if (first.ReadProjectFile(input, true) != 0)
        return 0;
    const QString written = Fuzz::WriteScratchFile(QStringLiteral("first.vpj"), QByteArray());
    Fuzz::Require(first.WriteProjectFile(written) == 0, "an accepted project can be written");

    CfgDB second;
    Fuzz::Require(second.ReadProjectFile(written, true) == 0, "a written project reads back");
    const QString again = Fuzz::WriteScratchFile(QStringLiteral("second.vpj"), QByteArray());
    Fuzz::Require(second.WriteProjectFile(again) == 0, "a project read back can be written");
    Fuzz::Require(Fuzz::ReadFile(written) == Fuzz::ReadFile(again), "write, read, write gives the same file");
    return 0;
}
