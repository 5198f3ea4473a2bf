// The command line: the input's lines as the program's arguments (the first is the program).

#include "FuzzSupport.h"

#include "foundation/app/AppArguments.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::EnsureApplication();
    // Empty parts are kept, so an empty input still gives one argument, an empty program name, and
    // "a", an empty line and "b" give three.
    const QStringList arguments = QString::fromUtf8(Fuzz::Bytes(data, size)).split(QLatin1Char('\n'));
    QByteArray printed;
    QBuffer out(&printed);
    out.open(QIODevice::WriteOnly);
    const AppArguments parsed(arguments, &out);
    const int port = parsed.PortNumber();
    // Port 0 or 65536 aborts the run unless it equals NoPort.
    Fuzz::Require(port == AppArguments::NoPort || (port >= 1 && port <= 65535), "a port is in range or absent");
    const QString mode = parsed.UiMode();
    Fuzz::Require(mode.isEmpty() || mode == QLatin1String("gui") || mode == QLatin1String("shell"),
                  "the interface mode is one of the two");
    // Fails only when help is requested without an exit; an exit without help passes.
    Fuzz::Require(!parsed.HelpRequested() || parsed.ExitRequested(), "help ends the program");
    return 0;
}
