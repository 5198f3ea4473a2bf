// The device database: the input as an index file, and as the pin file of a part of a fixed index;
// every family, part and pin query runs on what was read.

#include "FuzzSupport.h"

#include "devices/Fpga.h"
#include "devices/FpgaDb.h"
#include "devices/FpgaDbFile.h"
#include "devices/FpgaFamily.h"
#include "devices/FpgaPin.h"
#include "devices/FpgaPinGroup.h"

namespace {

void QueryEverything(FpgaDb &database)
{
    for (FpgaFamily *family : database.Families()) {
        for (Fpga *fpga : family->Fpgas()) {
            for (FpgaPin *pin : fpga->Pins())
                fpga->GtTypeOfPin(pin->Location());
            fpga->IoPins();
            fpga->HasMgtPins();
            for (FpgaPinGroup *group : fpga->MgtPinGroups())
                fpga->MgtPinsOfBank(PinGroupBank(*group));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::EnsureApplication();
    const QByteArray bytes = Fuzz::Bytes(data, size);
    {
        FpgaDb database;
        FpgaDbFile file(&database, Fuzz::WriteScratchFile(QStringLiteral("FpgaDb.xml"), bytes));
        file.Read();
        QueryEverything(database);
    }
    {
        static const QByteArray index(
            "<FpgaDb><Family Name=\"Fuzz\"><FPGA Part=\"FUZZPART\"/></Family></FpgaDb>");
        FpgaDb database;
        const QString indexPath = Fuzz::WriteScratchFile(QStringLiteral("PinIndex.xml"), index);
        Fuzz::WriteScratchFile(QStringLiteral("FUZZPART.xml"), bytes);
        FpgaDbFile file(&database, indexPath);
        file.Read();
        file.LoadPins(QStringLiteral("FUZZPART"));
        QueryEverything(database);
    }
    return 0;
}
