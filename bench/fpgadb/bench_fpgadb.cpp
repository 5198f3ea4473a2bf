// Times loading the device database beside the program: the index alone (what start-up pays) and
// the pin files of every part (what the first query of each part pays).
//   bench_fpgadb [index file]   (default: the database beside this program)

#include "devices/Fpga.h"
#include "devices/FpgaDb.h"
#include "devices/FpgaDbFilePath.h"
#include "devices/FpgaFamily.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : FpgaDbFilePath();
    if (!QFileInfo::exists(path)) {
        std::fprintf(stderr, "no database at %s\n", qPrintable(path));
        return 1;
    }

    constexpr int Runs = 20;
    std::vector<double> indexMs;
    std::vector<double> pinsMs;
    int parts = 0;
    int pins = 0;
    for (int run = 0; run < Runs; ++run) {
        FpgaDb db;
        QElapsedTimer timer;
        timer.start();
        if (db.Load(path) != 0) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
            return 1;
        }
        indexMs.push_back(timer.nsecsElapsed() / 1e6);

        timer.restart();
        parts = pins = 0;
        for (FpgaFamily *family : db.Families()) {
            for (Fpga *fpga : family->Fpgas()) {
                ++parts;
                pins += fpga->Pins().size();
            }
        }
        pinsMs.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(indexMs.begin(), indexMs.end());
    std::sort(pinsMs.begin(), pinsMs.end());
    std::printf("%d parts, %d pins, %d runs\n", parts, pins, Runs);
    std::printf("index load: median %.2f ms, worst %.2f ms\n", indexMs[Runs / 2], indexMs.back());
    std::printf("all pin files: median %.2f ms, worst %.2f ms (%.3f ms per part)\n",
                pinsMs[Runs / 2], pinsMs.back(), pinsMs[Runs / 2] / std::max(parts, 1));
    return 0;
}
