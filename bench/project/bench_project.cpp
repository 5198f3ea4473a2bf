// Times the per-net lookups of the project model and a write and read of a large project file.
// Usage: bench_project [nets]

#include "project/CfgDB.h"
#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBCaptureUnitSignal.h"
#include "project/CfgDBDataGroup.h"
#include "project/Net.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

// Only the two file statuses decide the exit code. The counts and sums printed beside the lookup
// times are there to be compared by eye between runs.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // An argument that is not a number gives 0, so the loops do nothing and only the file steps
    // have work.
    const int nets = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 20000;
    QTextStream out(stdout);
    QElapsedTimer timer;

    CfgDB db;
    db.SetVendorName(QStringLiteral("Zevod"));
    CfgDBProbesDictionary *dictionary = db.ProbesDictionary();
    QStringList names;
    // The core and pipe numbers together give back i, so no two nets share a name: i = 100 becomes
    // core_3, pipe_1, data_q[4].
    for (int i = 0; i < nets; ++i)
        names << QStringLiteral("top/core_%1/pipe_%2/data_q[%3]").arg(i % 97).arg(i / 97).arg(i % 32);

    timer.start();
    for (const QString &name : names)
        dictionary->AddNet(Net(name, 1));
    out << "AddNet of " << nets << " nets: " << timer.nsecsElapsed() / 1000 << " us\n";

    timer.restart();
    // With every net stored this equals nets. A smaller number means the time includes failed
    // lookups.
    qint64 found = 0;
    for (const QString &name : names)
        found += dictionary->FindProbeId(name, 1) >= 0;
    out << "FindProbeId of " << nets << " nets: " << timer.nsecsElapsed() / 1000 << " us (" << found << " found)\n";

    CfgDBCaptureUnits *units = db.CoreInsertion()->CaptureUnits();
    // The unit must be added first, because the next line takes unit 0 and its data group 0
    // without checking that they exist.
    units->AddCaptureUnit(true);
    CfgDBDataGroup *group = units->CaptureUnit(0)->DataGroup(0);
    timer.restart();
    // The time covers a FindProbe and an allocation for each signal, not AppendSignal alone.
    for (const QString &name : names) {
        auto *signal = new CfgDBCaptureUnitSignal;
        signal->SetProbe(dictionary->FindProbe(name, 1));
        group->AppendSignal(signal);
    }
    out << "AppendSignal of " << nets << " signals: " << timer.nsecsElapsed() / 1000 << " us\n";

    timer.restart();
    // If signals keep their append order, the sum is nets * (nets - 1) / 2, which is 199,990,000
    // for 20,000 nets. From 65,537 nets on it would overflow 32 bits.
    qint64 positions = 0;
    for (const QString &name : names)
        positions += group->IndexOfSignalName(name);
    out << "IndexOfSignalName of " << nets << " signals: " << timer.nsecsElapsed() / 1000 << " us (" << positions << ")\n";

    timer.restart();
    int contained = 0;
    // Ids are taken to run from 0 without gaps, so a count below nets shows an id without a probe
    // in the group.
    for (int id = 0; id < nets; ++id)
        contained += group->ContainsProbe(dictionary->ProbeIfStored(id));
    out << "ContainsProbe of " << nets << " probes: " << timer.nsecsElapsed() / 1000 << " us (" << contained << ")\n";

    // The directory and the project file in it are removed when main returns, after the read
    // below.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.vpj"));
    timer.restart();
    const quint32 written = db.WriteProjectFile(path);
    out << "WriteProjectFile: " << timer.nsecsElapsed() / 1000 << " us (status " << written << ")\n";

    // The file is read into a second, fresh database, so nothing stored in db can shorten or hide
    // the work.
    CfgDB read;
    timer.restart();
    const quint32 status = read.ReadProjectFile(path, true);
    out << "ReadProjectFile: " << timer.nsecsElapsed() / 1000 << " us (status " << status << ")\n";
    return written == 0 && status == 0 ? 0 : 1;
}
