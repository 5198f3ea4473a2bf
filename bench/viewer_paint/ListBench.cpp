/*
 * Times a list widget over a database of many signals: filling it, changing its filter and
 * clicking in it, each step with the paint that follows. The capture is written when the folder
 * has none for this signal count and is reused afterwards. One stopwatch runs through all the
 * steps, so their order decides which time each label gets.
 */
#include "ListBench.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMouseEvent>
#include <QApplication>

#include <cstdio>
#include <vector>

#include "sigdb/read/SdfFileLocal.h"
#include "support/SmallSdf.h"
#include "viewer/config/SdfIntf.h"
#include "viewer/views/widgets/AllSignalsWidget.h"

namespace {

bool Generate(const QString &path, int signalCount)
{
    EncSignalDefinitionList definitions;
    for (int i = 0; i < signalCount; ++i)
        SmallSdf::AddDefinition(definitions, i + 1, 1, 1, i, QStringLiteral("top/block%1/sig%2").arg(i / 100).arg(i));
    SamplesInfo info;
    info.SetNrOfSamples(16);
    info.SetNrOfCaptures(1);
    info.SetTriggerPosition(0);
    SdfCloseOptions options;
    options.SetNewFileDefaults();
    SamplesEncoder encoder;
    encoder.SetFileName(path);
    // One bit per signal, rounded up to whole bytes: 10000 signals take 1250 bytes a row, 9
    // signals take 2.
    const int rowSize = (signalCount + 7) / 8;
    encoder.SetRowSize(rowSize);
    encoder.SetSignalDefinitions(&definitions);
    encoder.SetSamplesInfo(&info);
    if (encoder.Open(false) != 0)
        return false;
    std::vector<quint8> rows(size_t(rowSize) * 16);
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = quint8(i * 37);
    return encoder.WriteSamples(rows.data(), 16) == 0 && encoder.Flush() == 0 && encoder.Close(&options) == 0;
}

double Ms(QElapsedTimer &t)
{
    // Reading also restarts the timer, so each call returns only the time since the one before.
    const double ms = double(t.nsecsElapsed()) / 1e6;
    t.restart();
    return ms;
}

} // namespace

int RunListBench(const QString &folder, int signalCount)
{
    const QString path = QDir(folder).filePath(QStringLiteral("viewer_list_%1.sdf").arg(signalCount));
    if (!QFileInfo::exists(path) && !Generate(path, signalCount)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    SdfIntf db;
    if (db.Open(new SdfFileLocal(path)) != 0)
        return 1;
    int counter = 1;
    AllSignalsWidget list;
    list.resize(350, 400);
    list.SetSdfIntf(&db, &counter);
    QElapsedTimer t;
    t.start();
    list.Reload();
    // grab() renders into a pixmap at once, so painting is timed although the list is never shown.
    list.grab();
    const double reload = Ms(t);
    // Of 10000 signals, 1111 have sig5 in their name: 5, 50 to 59, 500 to 599 and 5000 to 5999.
    list.SetFilter(QStringLiteral("*sig5*"));
    list.grab();
    const double filter = Ms(t);
    const int shown = list.ShownRows().size();
    list.SetFilter(QStringLiteral("*"));
    list.grab();
    // The result is dropped: this call keeps the return to the full list out of the click time.
    Ms(t);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(20, 30), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(20, 30), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent() returns after delivery, so both handlers have run before the grab.
    QApplication::sendEvent(&list, &press);
    QApplication::sendEvent(&list, &release);
    list.grab();
    const double click = Ms(t);
    std::printf("all-signals list, %d signals: reload and paint %.1f ms; filter change %.1f ms (%d rows pass); "
                "click %.1f ms; labels drawn %d\n",
                signalCount, reload, filter, shown, click, list.RenderedLabels());
    return 0;
}
