// sdfdump: prints the contents of a signal database file (*.sdf).
//
//   sdfdump FILE                   header, definitions, index and SamplesInfo
//   sdfdump FILE --entries ID LVL  the same, then the entries of signal ID at folding level LVL
//
// Exit status: 0 a complete, well-formed file; 1 bad arguments or unreadable file; 2 a file that
// is still unfinished; 3 a file that breaks the format (the problems are printed on stderr).

#include "SdfDump.h"

#include <QFile>
#include <QTextStream>

#include <cstdio>

int main(int argc, char **argv)
{
    QTextStream err(stderr);
    if (argc != 2 && argc != 5) {
        err << "usage: sdfdump FILE [--entries SIGNAL_ID LEVEL]\n";
        return 1;
    }
    std::optional<quint32> signal;
    int level = 0;
    if (argc == 5) {
        bool idOk = false;
        bool levelOk = false;
        const quint32 id = QString::fromLocal8Bit(argv[3]).toUInt(&idOk);
        level = QString::fromLocal8Bit(argv[4]).toInt(&levelOk);
        if (QString::fromLatin1(argv[2]) != QLatin1String("--entries") || !idOk || !levelOk || level < 0
            || level > 16) {
            err << "usage: sdfdump FILE [--entries SIGNAL_ID LEVEL]\n";
            return 1;
        }
        signal = id;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        err << "sdfdump: cannot open " << file.fileName() << ": " << file.errorString() << "\n";
        return 1;
    }
    const QByteArray bytes = file.readAll();
    QTextStream out(stdout);
    SdfDump dump(bytes);
    return dump.Print(out, err, signal, level);
}
