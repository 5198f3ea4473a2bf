// A second process for the single-instance tests.
//   guard_helper hold: takes the guard, prints "held" (or "refused") and keeps it until killed
//                      or until its standard input closes.
//   guard_helper try:  prints "held" or "refused" for one attempt and ends.
#include "app/SingleInstanceGuard.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 2 || (arguments[1] != "hold" && arguments[1] != "try")) {
        QTextStream(stderr) << "usage: guard_helper hold|try\n";
        return 2;
    }
    const bool held = SingleInstanceGuard::instance().TryToRun();
    {
        QTextStream out(stdout);
        out << (held ? "held" : "refused") << Qt::endl;
    }
    if (arguments[1] == "hold" && held) {
        char buffer[64];
        while (std::fread(buffer, 1, sizeof buffer, stdin) > 0) {
        }
    }
    return 0;
}
