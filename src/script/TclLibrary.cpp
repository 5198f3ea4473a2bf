#include "script/TclLibrary.h"

#include <QCoreApplication>
#include <QFile>

#include <mutex>

#include <tcl.h>

void TclLibrary::Initialize()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const QByteArray program = QCoreApplication::instance()
                                       ? QFile::encodeName(QCoreApplication::applicationFilePath())
                                       : QByteArray();
        Tcl_FindExecutable(program.isEmpty() ? nullptr : program.constData());
        Tcl_SetSystemEncoding(nullptr, "utf-8");
    });
}
