// Times what a click on the link configuration page costs, in ms per action, on the device
// database beside the program, with the line-rate lists each action rebuilds (every one asks the
// user end's transceiver model, the probe's and the probe receiver's clock recovery):
//   - Refresh of an Arria 10 part (what opening a project runs);
//   - a reference-clock frequency edit (typed and finished), alternating 100 and 156.25 MHz;
//   - a part change through the part search, alternating two Arria 10 parts of other packages.
//   bench_link_page        (offscreen unless QT_QPA_PLATFORM says otherwise)

#include "devices/transceivers/link/LinkTransceivers.h"
#include "project/CfgDBLinkSettings.h"
#include "ui/coreinsertion/link/LinkCfg.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

struct Figures
{
    double Median;
    double Worst;
    double Refills;
};

// Median and worst ms of an action, and how many times it rebuilt the line-rate list.
Figures Time(int runs, int &refills, const std::function<void(int)> &action)
{
    std::vector<double> ms;
    refills = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        action(i);
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back(), double(refills) / runs};
}

void Report(const char *what, const Figures &f, int items)
{
    std::printf("  %-44s median %7.2f ms, worst %7.2f ms (%.0f line-rate lists of %d items)\n", what,
                f.Median, f.Worst, f.Refills, items);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    constexpr int Runs = 40;

    CfgDBLinkSettings link;
    LinkTransceivers::Instance().SetLinkCfg(&link);
    LinkCfg page;
    page.SetConfiguration(&link, true);
    page.Refresh();
    page.resize(900, 900);
    page.show();
    const QString parts[] = {QStringLiteral("10AX115S2F45E1SG"), QStringLiteral("10AX048H2F34E2SG")};
    if (!page.SetPart(parts[0]) || page.Part() != parts[0]) {
        std::fprintf(stderr, "the database beside the program has no part %s\n", qPrintable(parts[0]));
        return 1;
    }
    page.SetClockFrequency(100000000);
    page.SetUpTransceiverLanes(QStringLiteral("0011"));

    auto *rates = page.findChild<QComboBox *>(QStringLiteral("refClockLineRate_comboBox"));
    auto *frequency = page.findChild<QLineEdit *>(QStringLiteral("refClkFrequency_lineEdit"));
    int refills = 0;
    // The list is cleared once per rebuild.
    QObject::connect(rates->model(), &QAbstractItemModel::rowsRemoved, [&](const QModelIndex &, int first, int) {
        if (first == 0)
            ++refills;
    });

    std::printf("link configuration page, %s (%d runs)\n", qPrintable(link.Fpga()->Part()), Runs);
    Figures f = Time(Runs, refills, [&](int) { page.Refresh(); });
    Report("Refresh", f, rates->count());

    f = Time(Runs, refills, [&](int i) {
        frequency->setText(i % 2 ? QStringLiteral("100") : QStringLiteral("156.25"));
        emit frequency->editingFinished();
    });
    Report("frequency edit (100 / 156.25 MHz)", f, rates->count());

    f = Time(Runs, refills, [&](int i) { page.SetPart(parts[(i + 1) % 2]); });
    Report("part change (F34 / F45 part)", f, rates->count());

    LinkTransceivers::Instance().SetLinkCfg(nullptr);
    return 0;
}
