#include "viewer/config/SdfIntf.h"
#include "viewer/config/document/WaveCfg.h"
#include "viewer/shell/TolvexPersistentSettings.h"
#include "viewer/views/drawing/DrawingMutex.h"
#include "viewer/views/waves/WaveAnalog.h"
#include "viewer/views/waves/WaveBit.h"
#include "viewer/views/waves/WaveBus.h"
#include "viewer/views/events/WaveEventLoader.h"
#include "viewer/views/drawing/WaveImageCache.h"
#include "viewer/views/drawing/WaveViewPaintSamples.h"

#include "sigdb/read/SdfFileLocal.h"
#include "sigdb/read/SignalDataBaseDecoder.h"
#include "support/TestFiles.h"
#include "support/Waits.h"
#include "support/ViewerTestDb.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

// Wave rows drawn from a written capture: square waves, bus cells, analog curves, the painting
// threads and the image cache.
class tst_Waves : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void clockEdgesAndLevels();
    void everyChangeHasItsEdge_data();
    void everyChangeHasItsEdge();
    void bitRowsStraightIntoTheImage_data();
    void bitRowsStraightIntoTheImage();
    void scrollMovesEdges();
    void busCellsAndText();
    void analogTroughsAndPeaks();
    void selectedRowTinted();
    void fewerEventsThanBefore();
    void manyWorkersDrawLikeOne();
    void workersStayBetweenPasses();
    void passRunsWhileCallerServes();
    void imageCacheBounded();
    void widerConfigurationThanValue();
    void drawnFromTheReaderAsFromTheList_data();
    void drawnFromTheReaderAsFromTheList();
    void irregularBitFromTheReaderAsFromTheList_data();
    void irregularBitFromTheReaderAsFromTheList();

private:
    // Draws the window as the paint pass does (straight from a reader of its own) and from the
    // row loaded whole: the same picture and events read.
    void CompareReaderWithList(const QString &path, quint32 id, int bits, bool analog, int level, quint64 first,
                               quint64 last, int width);
    std::unique_ptr<WaveCfg> MakeCfg(quint32 id, int bits, int radix = 2, bool analog = false);
    QImage Draw(Wave &wave, quint64 first, quint64 last, int width);
    int Top() const { return int(TolvexPersistentSettings::Instance()->WaveSpacingTop()); }
    int Bottom() const { return int(TolvexPersistentSettings::Instance()->WaveSpacingBottom()); }
    QRgb WaveColour() const
    {
        return TolvexPersistentSettings::Instance()->WaveColorForPreset(QColor(Qt::green)).rgb();
    }

    QTemporaryDir m_dir;
    SdfIntf m_db;
    static constexpr int H = 30;
};

void tst_Waves::initTestCase()
{
    const QString path = m_dir.filePath(QStringLiteral("trace.sdf"));
    QVERIFY(ViewerTestDb::Write(path));
    QCOMPARE(m_db.Open(new SdfFileLocal(path)), 0);
    QCOMPARE(m_db.GetNrOfSamples(), quint64(2000));
}

std::unique_ptr<WaveCfg> tst_Waves::MakeCfg(quint32 id, int bits, int radix, bool analog)
{
    auto cfg = std::make_unique<WaveCfg>();
    cfg->SetSignalId(id);
    cfg->SetWidth(bits);
    cfg->SetHeight(H);
    cfg->SetRadix(radix);
    cfg->SetAnalog(analog);
    cfg->SetWaveColor(QColor(Qt::green));
    cfg->SetName(QStringLiteral("w%1").arg(id));
    cfg->SetRedraw(true);
    return cfg;
}

QImage tst_Waves::Draw(Wave &wave, quint64 first, quint64 last, int width)
{
    wave.GetWaveCfg()->SetRedraw(true);
    if (!WaveEventLoader::Load(&m_db, &wave, first, last, width, 0))
        return QImage();
    wave.Draw(false);
    return wave.GetImage()->copy();
}

void tst_Waves::clockEdgesAndLevels()
{
    auto cfg = MakeCfg(ViewerTestDb::Clk, 1);
    WaveBit wave(cfg.get());
    // 0..200 over 400 px: 2 px per sample, a change every 20 px.
    const QImage img = Draw(wave, 0, 200, 400);
    QVERIFY(!img.isNull());
    const int high = Top();
    const int low = H - 1 - Bottom();
    const QRgb c = WaveColour();
    for (int period = 0; period < 10; ++period) {
        const int x = period * 20 + 10; // inside the period
        const bool isHigh = period % 2 == 1;
        QCOMPARE(img.pixel(x, isHigh ? high : low), c);
        QVERIFY(img.pixel(x, isHigh ? low : high) != c);
    }
    // Full-height edges at every change (samples 10, 20 ...), none at the left end.
    for (int s = 10; s < 200; s += 10)
        for (int y = high; y <= low; ++y)
            QCOMPARE(img.pixel(s * 2, y), c);
    QVERIFY(img.pixel(0, (high + low) / 2) != c);
}

void tst_Waves::everyChangeHasItsEdge_data()
{
    QTest::addColumn<quint64>("first");
    QTest::addColumn<quint64>("last");
    QTest::addColumn<int>("width");
    // clk changes every 10 samples; where a change lands right on a column's left side the
    // previous level ends there exactly.
    QTest::newRow("2.5 px a change") << quint64(0) << quint64(400) << 100;
    QTest::newRow("1 px a change") << quint64(0) << quint64(1000) << 100;
    QTest::newRow("a third of a px a change") << quint64(0) << quint64(3000) << 100;
    QTest::newRow("a sixth of a px a change, from sample 60") << quint64(60) << quint64(6060) << 100;
}

// A busy one-bit row: a full-height edge in the column of every change, also where the changes
// are a pixel or less apart and land on whole pixel positions; the reader's drawing is the same.
void tst_Waves::everyChangeHasItsEdge()
{
    QFETCH(quint64, first);
    QFETCH(quint64, last);
    QFETCH(int, width);
    const QString path = m_dir.filePath(QStringLiteral("long.sdf"));
    if (!QFile::exists(path))
        QVERIFY(ViewerTestDb::Write(path, 300000, 1));
    SdfIntf db;
    QCOMPARE(db.Open(new SdfFileLocal(path)), 0);
    auto cfg = MakeCfg(ViewerTestDb::Clk, 1);
    WaveBit wave(cfg.get());
    QVERIFY(WaveEventLoader::Load(&db, &wave, first, last, width, 0));
    wave.Draw(false);
    const QImage img = wave.GetImage()->copy();
    if (qEnvironmentVariableIsSet("VEL_GRAB_DIR"))
        img.save(qEnvironmentVariable("VEL_GRAB_DIR") + QStringLiteral("/busy-bit-") +
                 QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')) +
                 QStringLiteral(".png"));
    const double scale = double(width) / double(last - first);
    QList<int> missing;
    for (quint64 s = (first / 10 + 1) * 10; s < last; s += 10) {
        const int x = int(double(s - first) * scale);
        bool full = true;
        for (int y = Top(); y <= H - 1 - Bottom() && full; ++y)
            full = img.pixel(x, y) == WaveColour();
        if (full == false && (missing.isEmpty() || missing.last() != x))
            missing << x;
    }
    QCOMPARE(missing, QList<int>());
    CompareReaderWithList(path, ViewerTestDb::Clk, 1, false, 0, first, last, width);
}

namespace {
// A one-bit row whose painter clips to its image: every edge and level then goes through the
// painter (nothing is written straight into the image), with the same pixels to be drawn.
class PainterOnlyBit : public WaveBit
{
public:
    using WaveBit::WaveBit;
    void Render(bool folded) override
    {
        WaveBit::Render(folded);
        m_painter->setClipRect(m_image->rect());
    }
};
} // namespace

void tst_Waves::bitRowsStraightIntoTheImage_data()
{
    QTest::addColumn<quint64>("first");
    QTest::addColumn<quint64>("last");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("selected");
    QTest::newRow("2 px per sample") << quint64(0) << quint64(200) << 400 << 0 << false;
    QTest::newRow("starts inside an event") << quint64(5) << quint64(204) << 400 << 0 << false;
    QTest::newRow("many changes per pixel") << quint64(0) << quint64(1999) << 150 << 0 << false;
    QTest::newRow("folded") << quint64(37) << quint64(279811) << 300 << 1 << false;
    QTest::newRow("selected row") << quint64(3) << quint64(700) << 333 << 0 << true;
    QTest::newRow("one pixel") << quint64(0) << quint64(1999) << 1 << 0 << false;
}

void tst_Waves::bitRowsStraightIntoTheImage()
{
    QFETCH(quint64, first);
    QFETCH(quint64, last);
    QFETCH(int, width);
    QFETCH(int, level);
    QFETCH(bool, selected);
    // The capture of 300,000 samples has folded levels.
    const QString path = m_dir.filePath(QStringLiteral("long.sdf"));
    if (!QFile::exists(path))
        QVERIFY(ViewerTestDb::Write(path, 300000, 1));
    SdfIntf db;
    QCOMPARE(db.Open(new SdfFileLocal(path)), 0);
    QVERIFY(level <= db.GetMaxFoldingLevel(ViewerTestDb::Clk));
    auto draw = [&](Wave &wave) {
        wave.GetWaveCfg()->SetSelected(selected);
        wave.GetWaveCfg()->SetRedraw(true);
        if (!WaveEventLoader::Load(&db, &wave, first, last, width, level))
            return QImage();
        wave.Draw(level != 0);
        return wave.GetImage()->copy();
    };
    auto cfg = MakeCfg(ViewerTestDb::Clk, 1);
    WaveBit straight(cfg.get());
    PainterOnlyBit painted(cfg.get());
    const QImage direct = draw(straight);
    const QImage expected = draw(painted);
    QVERIFY(!expected.isNull());
    QCOMPARE(direct, expected);
    // The row shows the wave colour at all (the comparison is not between two blank images).
    bool coloured = false;
    for (int y = 0; y < expected.height() && !coloured; ++y) {
        for (int x = 0; x < expected.width() && !coloured; ++x)
            coloured = expected.pixel(x, y) == WaveColour();
    }
    QVERIFY(coloured);
}

void tst_Waves::scrollMovesEdges()
{
    auto cfg = MakeCfg(ViewerTestDb::Clk, 1);
    WaveBit wave(cfg.get());
    const int mid = (Top() + H - 1 - Bottom()) / 2;
    auto edges = [&](const QImage &img) {
        QList<int> xs;
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, mid) == WaveColour())
                xs << x;
        return xs;
    };
    const QList<int> before = edges(Draw(wave, 0, 200, 400));
    const QList<int> after = edges(Draw(wave, 5, 205, 400)); // 5 samples = 10 px to the left
    QVERIFY(before.size() >= 10);
    QCOMPARE(after.first(), before.first() - 10);
    for (int i = 0; i < before.size() && i < after.size(); ++i)
        QCOMPARE(after[i], before[i] - 10);
}

void tst_Waves::busCellsAndText()
{
    auto cfg = MakeCfg(ViewerTestDb::K, 12);
    WaveBus k(cfg.get());
    const QImage img = Draw(k, 0, 999, 500);
    auto whites = [](const QImage &image, int x0, int x1) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = x0; x < x1; ++x)
                n += image.pixel(x, y) == qRgb(255, 255, 255);
        return n;
    };
    QVERIFY(whites(img, 0, 500) > 0); // the text ABC
    QCOMPARE(img.pixel(250, Top()), WaveColour()); // the cell's top edge in the wave colour
    QCOMPARE(img.pixel(250, H - 1 - Bottom()), WaveColour());

    // cnt changes every sample: 5 px cells carry no text, 20 px cells do.
    auto cntCfg = MakeCfg(ViewerTestDb::Cnt, 8);
    WaveBus cnt(cntCfg.get());
    QCOMPARE(whites(Draw(cnt, 0, 100, 500), 0, 500), 0);
    const QImage wide = Draw(cnt, 0, 25, 500);
    QVERIFY(whites(wide, 0, 500) > 0);
    // Five changes per pixel column: one tick of full cell height in every column.
    const QImage busy = Draw(cnt, 0, 1999, 400);
    for (int x = 1; x < 399; ++x)
        for (int y = Top(); y <= H - 1 - Bottom(); ++y)
            QCOMPARE(busy.pixel(x, y), WaveColour());
    // Equal values draw identical cells: samples 0 and 256 both hold cnt 0.
    const QImage a = Draw(cnt, 0, 25, 500).copy(0, 0, 20, H);
    const QImage b = Draw(cnt, 256, 281, 500).copy(0, 0, 20, H);
    QCOMPARE(a, b);
}

void tst_Waves::analogTroughsAndPeaks()
{
    auto cfg = MakeCfg(ViewerTestDb::Tri, 8, 3, true);
    cfg->GetAnalogCfg()->GetRangeMinimum() = 0;
    cfg->GetAnalogCfg()->GetRangeMaximum() = 255;
    WaveAnalog tri(cfg.get());
    const QImage img = Draw(tri, 0, 510, 510); // 1 px per sample
    const int baseline = H - 1 - Top();
    const int peak = Bottom();
    QCOMPARE(img.pixel(1, baseline), WaveColour()); // trough at sample 0
    QCOMPARE(img.pixel(255, peak), WaveColour());   // peak at sample 255
    QVERIFY(img.pixel(1, peak) != WaveColour());

    // An empty range draws every value on the baseline.
    cfg->GetAnalogCfg()->GetRangeMaximum() = 0;
    const QImage flat = Draw(tri, 0, 510, 510);
    for (int x = 0; x < 509; x += 17)
        QCOMPARE(flat.pixel(x, baseline), WaveColour());
}

void tst_Waves::selectedRowTinted()
{
    auto cfg = MakeCfg(ViewerTestDb::Clk, 1);
    WaveBit wave(cfg.get());
    const QRgb plain = Draw(wave, 0, 199, 400).pixel(5, H / 2);
    cfg->SetSelected(true);
    const QRgb tinted = Draw(wave, 0, 199, 400).pixel(5, H / 2);
    QVERIFY(plain != tinted);
    QImage expected(1, 1, QImage::Format_RGB32);
    expected.fill(TolvexPersistentSettings::Instance()->BackgroundColor());
    {
        QPainter p(&expected);
        p.fillRect(0, 0, 1, 1, QColor(61, 96, 89, 192));
    }
    QCOMPARE(tinted, expected.pixel(0, 0));
}

void tst_Waves::fewerEventsThanBefore()
{
    auto cfg = MakeCfg(ViewerTestDb::Clk, 1);
    WaveBit wave(cfg.get());
    Draw(wave, 0, 999, 1000);          // 100 events
    const QImage img = Draw(wave, 0, 16, 320); // 2 events: stale ones must not be drawn
    const int high = Top();
    const int low = H - 1 - Bottom();
    // Sample 10 onwards is high to the right edge; nothing else crosses the row.
    QCOMPARE(img.pixel(319, high), WaveColour());
    for (int x = 201; x < 320; ++x)
        QVERIFY(img.pixel(x, low) != WaveColour());
}

void tst_Waves::manyWorkersDrawLikeOne()
{
    const int rows = 200;
    QStringList problems;
    auto render = [&](int workers, QStringList *threadNames) -> QList<QImage> {
        std::vector<std::unique_ptr<WaveCfg>> cfgs;
        std::vector<std::unique_ptr<Wave>> waves;
        for (int i = 0; i < rows; ++i) {
            const quint32 id = quint32(i % 4) + 1;
            const int bits = id == ViewerTestDb::Clk ? 1 : (id == ViewerTestDb::K ? 12 : 8);
            cfgs.push_back(MakeCfg(id, bits, 2, id == ViewerTestDb::Tri));
            cfgs.back()->GetAnalogCfg()->GetRangeMaximum() = 255;
            if (id == ViewerTestDb::Clk)
                waves.emplace_back(new WaveBit(cfgs.back().get()));
            else if (id == ViewerTestDb::Tri)
                waves.emplace_back(new WaveAnalog(cfgs.back().get()));
            else
                waves.emplace_back(new WaveBus(cfgs.back().get()));
        }
        WaveViewPaintSamples painter(workers);
        for (auto &w : waves) {
            if (!WaveEventLoader::Load(&m_db, w.get(), quint64(w->GetWaveCfg()->GetSignalId()) * 7, 1500, 600, 0))
                problems << QStringLiteral("load");
            painter.Paint(w.get(), false);
        }
        if (threadNames)
            *threadNames = painter.ThreadNames();
        if (painter.ThreadCount() != workers)
            problems << QStringLiteral("thread count");
        painter.DeleteThreads();
        QList<QImage> images;
        for (auto &w : waves) {
            if (!w->NeedsRepaint())
                problems << QStringLiteral("repaint flag");
            images << w->GetImage()->copy();
        }
        return images;
    };
    const int many = qMax(2, QThread::idealThreadCount());
    const QList<QImage> one = render(1, nullptr);
    QStringList names;
    const QList<QImage> all = render(many, &names);
    QStringList expected;
    for (int i = 0; i < many; ++i)
        expected << QStringLiteral("WaveViewPaintSamplesThread %1").arg(i);
    QCOMPARE(names, expected);
    QCOMPARE(problems, QStringList());
    QCOMPARE(one.size(), rows);
    for (int i = 0; i < rows; ++i)
        QVERIFY2(one[i] == all[i], qPrintable(QStringLiteral("row %1").arg(i)));
}

// The workers are kept from pass to pass: a job for thread t runs on the same thread every time,
// Wait leaves them running, and DeleteThreads ends them (the next job starts new ones; a new
// thread may get an ended one's id, so ids are not compared across it).
void tst_Waves::workersStayBetweenPasses()
{
    WaveViewPaintSamples painter(3);
    std::mutex mutex;
    auto pass = [&] {
        std::vector<std::thread::id> ids(3);
        for (int t = 0; t < 3; ++t)
            painter.Run(t, [&, t](int thread) {
                std::lock_guard<std::mutex> lock(mutex);
                ids[size_t(t)] = thread == t ? std::this_thread::get_id() : std::thread::id();
            });
        painter.Wait();
        std::lock_guard<std::mutex> lock(mutex);
        return ids;
    };
    const std::vector<std::thread::id> first = pass();
    QCOMPARE(painter.ThreadCount(), 3);
    QVERIFY(!painter.IsBusy());
    const std::set<std::thread::id> distinct(first.begin(), first.end());
    QCOMPARE(int(distinct.size()), 3);
    QVERIFY(distinct.count(std::thread::id()) == 0);
    QVERIFY(distinct.count(std::this_thread::get_id()) == 0);
    QVERIFY(pass() == first);
    // Rows drawn in between go to the same threads.
    auto cfg = MakeCfg(ViewerTestDb::Clk, 1);
    WaveBit clk(cfg.get());
    QVERIFY(WaveEventLoader::Load(&m_db, &clk, 0, 999, 300, 0));
    painter.Paint(&clk, false);
    painter.Wait();
    QVERIFY(clk.NeedsRepaint());
    QVERIFY(pass() == first);
    painter.DeleteThreads();
    QCOMPARE(painter.ThreadCount(), 0);
    const std::vector<std::thread::id> renewed = pass();
    QCOMPARE(int(std::set<std::thread::id>(renewed.begin(), renewed.end()).size()), 3);
    QCOMPARE(painter.ThreadCount(), 3);
}

// A pass runs on the pass thread while the caller serves: a pass that waits for the caller ends.
// The pass thread is the same for every pass; a second caller whose pass is needed by the running
// one gets a thread of its own instead of waiting behind it.
void tst_Waves::passRunsWhileCallerServes()
{
    WaveViewPaintSamples painter(1);
    std::mutex mutex;
    std::condition_variable changed;
    bool served = false;
    std::thread::id passThread;
    auto serve = [&] {
        std::lock_guard<std::mutex> lock(mutex);
        served = true;
        changed.notify_all();
    };
    auto waitFor = [&](bool &flag) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::milliseconds(Waits::ReplyMs), [&] { return flag; });
    };
    bool sawServe = false;
    painter.RunPass([&] {
        sawServe = waitFor(served);
        passThread = std::this_thread::get_id();
    }, serve);
    QVERIFY(sawServe);
    QVERIFY(passThread != std::this_thread::get_id());
    std::thread::id again;
    painter.RunPass([&] { again = std::this_thread::get_id(); }, [] {});
    QCOMPARE(again, passThread);

    bool otherRan = false;
    bool otherDone = false;
    std::thread other;
    bool firstSawOther = false;
    painter.RunPass([&] {
        other = std::thread([&] {
            painter.RunPass([&] {
                std::lock_guard<std::mutex> lock(mutex);
                otherRan = true;
                changed.notify_all();
            }, [] {});
            std::lock_guard<std::mutex> lock(mutex);
            otherDone = true;
            changed.notify_all();
        });
        firstSawOther = waitFor(otherRan);
    }, [] {});
    QVERIFY(firstSawOther);
    QVERIFY(waitFor(otherDone));
    other.join();
    painter.DeleteThreads();
    std::thread::id afterDelete;
    painter.RunPass([&] { afterDelete = std::this_thread::get_id(); }, [] {});
    QVERIFY(afterDelete != std::thread::id());
    QVERIFY(afterDelete != std::this_thread::get_id());
}

void tst_Waves::imageCacheBounded()
{
    WaveImageCache cache;
    QImage img(10, 10, QImage::Format_RGB32);
    for (int i = 0; i < 100; ++i) {
        img.fill(QColor(i, 0, 0));
        cache.Insert(QStringLiteral("w"), Qt::black, Qt::green, false, img, quint64(i), 1.0);
    }
    QVERIFY(cache.Count() <= WaveImageCache::MaxEntries);
    QVERIFY(cache.SpareCount() <= WaveImageCache::MaxSpares);
    // The most recent renderings survive, the oldest went first.
    QVERIFY(cache.Find(QStringLiteral("w"), Qt::black, Qt::green, false, 99, 1.0) != nullptr);
    QCOMPARE(cache.Find(QStringLiteral("w"), Qt::black, Qt::green, false, 0, 1.0), nullptr);
    const QImage *hit = cache.Find(QStringLiteral("w"), Qt::black, Qt::green, false, 90, 1.0);
    QVERIFY(hit != nullptr);
    QCOMPARE(hit->pixel(0, 0), QColor(90, 0, 0).rgb());
    // A used entry is kept over older ones.
    for (int i = 100; i < 100 + int(WaveImageCache::MaxEntries) - 1; ++i)
        cache.Insert(QStringLiteral("w"), Qt::black, Qt::green, false, img, quint64(i), 1.0);
    QVERIFY(cache.Find(QStringLiteral("w"), Qt::black, Qt::green, false, 90, 1.0) != nullptr);
}

// A .cfg that gives k 64 bits (the database holds 12): the events keep k's two bytes and zeros
// above them, and the cell shows the value padded to 16 digits.
void tst_Waves::widerConfigurationThanValue()
{
    auto cfg = MakeCfg(ViewerTestDb::K, 64);
    WaveBus k(cfg.get());
    QVERIFY(WaveEventLoader::Load(&m_db, &k, 0, 999, 500, 0));
    const WaveEvent *event = k.Events()->First(false);
    QVERIFY(event->IsValid());
    QCOMPARE(event->WidthInBytes(), 8);
    const QByteArray bytes(reinterpret_cast<const char *>(event->Part(0)), 8);
    QCOMPARE(bytes, QByteArray::fromHex("bc0a000000000000"));
    cfg->SetRedraw(true);
    k.Draw(false);
    QVERIFY(!k.GetImage()->isNull());

    // Folded events too.
    auto analogCfg = MakeCfg(ViewerTestDb::Tri, 64, 3, true);
    analogCfg->GetAnalogCfg()->GetRangeMaximum() = 255;
    WaveAnalog tri(analogCfg.get());
    const int level = qMin(1, int(m_db.GetMaxFoldingLevel(ViewerTestDb::Tri)));
    QVERIFY(WaveEventLoader::Load(&m_db, &tri, 0, 1999, 100, level));
    tri.Draw(level > 0);
    for (const WaveEvent *e = tri.Events()->First(false); e->IsValid(); e = tri.Events()->Next(false))
        for (int b = 1; b < 8; ++b)
            QCOMPARE(int(e->Part(0)[b]), 0);
}

QTEST_MAIN(tst_Waves)
#include "tst_Waves.moc"

void tst_Waves::drawnFromTheReaderAsFromTheList_data()
{
    QTest::addColumn<quint32>("id");
    QTest::addColumn<int>("bits");
    QTest::addColumn<bool>("analog");
    QTest::addColumn<int>("level");
    QTest::addColumn<quint64>("first");
    QTest::addColumn<quint64>("last");
    QTest::addColumn<int>("width");
    for (int level = 0; level <= 1; ++level) {
        const char *folding = level == 0 ? "raw" : "folded";
        QTest::addRow("clk %s", folding) << quint32(ViewerTestDb::Clk) << 1 << false << level << quint64(37)
                                         << quint64(279811) << 300;
        QTest::addRow("cnt %s", folding) << quint32(ViewerTestDb::Cnt) << 8 << false << level << quint64(37)
                                         << quint64(279811) << 300;
        QTest::addRow("tri %s", folding) << quint32(ViewerTestDb::Tri) << 8 << true << level << quint64(37)
                                         << quint64(279811) << 300;
        auto clk = [&](const char *what, quint64 first, quint64 last, int width) {
            QTest::addRow("clk %s %s", folding, what) << quint32(ViewerTestDb::Clk) << 1 << false << level << first
                                                      << last << width;
        };
        // From a change to a block border (65536 rows a block), and across one.
        clk("to a block border", 40, 65536, 1000);
        clk("across a border", 65530, 65600, 300);
        // Many changes per pixel column, most drawn over by the column's edge: scales whose
        // positions are exact (changes ending right on a column's centre) and others.
        clk("128 samples a pixel", 0, 131071, 1024);
        clk("32 samples a pixel, odd start", 7, 32774, 1024);
        clk("64 / 3 samples a pixel", 1000, 64999, 3000);
        clk("20 samples a pixel", 5, 40004, 2000);
        clk("93 samples a pixel", 12345, 198344, 2000);
        // More cells than pixels.
        QTest::addRow("cnt %s narrow", folding) << quint32(ViewerTestDb::Cnt) << 8 << false << level << quint64(37)
                                                << quint64(279811) << 40;
    }
    // A handful of events (the row's three are all there is) and a single one.
    QTest::addRow("clk few") << quint32(ViewerTestDb::Clk) << 1 << false << 0 << quint64(5) << quint64(41) << 300;
    QTest::addRow("k one") << quint32(ViewerTestDb::K) << 12 << false << 0 << quint64(5) << quint64(41) << 300;
}

void tst_Waves::drawnFromTheReaderAsFromTheList()
{
    // The paint pass draws a row straight from a reader of its own, the events never all held:
    // the picture and the events read are those of the row loaded whole first.
    QFETCH(quint32, id);
    QFETCH(int, bits);
    QFETCH(bool, analog);
    QFETCH(int, level);
    QFETCH(quint64, first);
    QFETCH(quint64, last);
    QFETCH(int, width);
    const QString path = m_dir.filePath(QStringLiteral("long.sdf"));
    if (!QFile::exists(path))
        QVERIFY(ViewerTestDb::Write(path, 300000, 1));
    CompareReaderWithList(path, id, bits, analog, level, first, last, width);
}

void tst_Waves::irregularBitFromTheReaderAsFromTheList_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<quint64>("first");
    QTest::addColumn<quint64>("last");
    QTest::addColumn<int>("width");
    for (int level = 0; level <= 1; ++level) {
        const char *folding = level == 0 ? "raw" : "folded";
        // Exact positions: changes end right on a column's centre, some followed by a long level.
        QTest::addRow("%s 128 samples a pixel", folding) << level << quint64(0) << quint64(131071) << 1024;
        QTest::addRow("%s 64 samples a pixel", folding) << level << quint64(640) << quint64(66175) << 1024;
        QTest::addRow("%s 37.3 samples a pixel", folding) << level << quint64(999) << quint64(75597) << 2000;
        QTest::addRow("%s 2.5 samples a pixel", folding) << level << quint64(17) << quint64(5016) << 2000;
    }
}

void tst_Waves::irregularBitFromTheReaderAsFromTheList()
{
    // A one-bit signal with changes from one to a few hundred samples apart: columns with many
    // changes, changes alone in theirs, and levels that start exactly on a column's centre.
    QFETCH(int, level);
    QFETCH(quint64, first);
    QFETCH(quint64, last);
    QFETCH(int, width);
    const QString path = m_dir.filePath(QStringLiteral("irregular.sdf"));
    if (!QFile::exists(path)) {
        EncSignalDefinitionList definitions;
        SmallSdf::AddDefinition(definitions, 1, 1, 1, 0, QStringLiteral("top/irregular"));
        const quint32 n = 200000;
        std::vector<quint8> rows(n);
        quint32 random = 12345;
        quint8 bit = 0;
        for (quint32 s = 0; s < n; ++s) {
            random = random * 1103515245u + 12345u;
            // Bursts of changes every sample or two, then quiet stretches.
            const quint32 draw = (random >> 16) % 1000;
            if ((s / 512) % 2 == 0 ? draw < 400 : draw < 15)
                bit ^= 1;
            rows[s] = bit;
        }
        QVERIFY(SmallSdf::WriteRows(path, definitions, 1, rows.data(), n, nullptr, n));
    }
    CompareReaderWithList(path, 1, 1, false, level, first, last, width);
}

void tst_Waves::CompareReaderWithList(const QString &path, quint32 id, int bits, bool analog, int level,
                                      quint64 first, quint64 last, int width)
{
    SdfIntf db;
    QCOMPARE(db.Open(new SdfFileLocal(path)), 0);
    QVERIFY(level <= db.GetMaxFoldingLevel(id));
    auto make = [&](std::unique_ptr<WaveCfg> &cfg) -> std::unique_ptr<Wave> {
        cfg = MakeCfg(id, bits, 2, analog);
        cfg->GetAnalogCfg()->GetRangeMaximum() = 255;
        if (analog)
            return std::make_unique<WaveAnalog>(cfg.get());
        if (bits == 1)
            return std::make_unique<WaveBit>(cfg.get());
        return std::make_unique<WaveBus>(cfg.get());
    };
    std::unique_ptr<WaveCfg> listCfg;
    std::unique_ptr<Wave> listed = make(listCfg);
    int listedEvents = 0;
    QVERIFY(WaveEventLoader::Load(&db, listed.get(), first, last, width, level, &listedEvents));
    listed->Draw(level != 0);

    SignalDataBaseDecoder reader;
    SdfFileLocal file(path);
    QCOMPARE(reader.Open(&file), 0);
    std::unique_ptr<WaveCfg> fedCfg;
    std::unique_ptr<Wave> fed = make(fedCfg);
    // Drawn twice: the second drawing reuses the row's three events.
    for (int pass = 0; pass < 2; ++pass) {
        fedCfg->SetRedraw(true);
        int fedEvents = 0;
        QVERIFY(WaveEventLoader::LoadAndDraw(&reader, fed.get(), first, last, width, level, &fedEvents));
        QCOMPARE(fedEvents, listedEvents);
        QCOMPARE(*fed->GetImage(), *listed->GetImage());
    }
    QVERIFY(fed->Events()->Size() <= 3);
}
