#include "foundation/AppArguments.h"
#include "sim/SimBench.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);

    // VELDRIX_USBHOST=sim puts the simulated probe bus in place of the USB bridge, its FPGA
    // holding the debug core of the project VELDRIX_SIM_PROJECT names.
    if (qEnvironmentVariable("VELDRIX_USBHOST") == QLatin1String("sim"))
        SimBench::InstallDefault(qEnvironmentVariable("VELDRIX_SIM_PROJECT"));

    // Parsing prints the usage (-h, -help) or the version (-version) when asked for; both close
    // the program again. There is no window to run a session in yet.
    AppArguments::instance();
    return 0;
}
