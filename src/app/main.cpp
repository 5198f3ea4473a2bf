#include "foundation/AppArguments.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);

    // Parsing prints the usage (-h, -help) or the version (-version) when asked for; both close
    // the program again. There is no window to run a session in yet.
    AppArguments::instance();
    return 0;
}
