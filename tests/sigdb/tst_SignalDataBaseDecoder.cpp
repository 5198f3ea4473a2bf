// The decoder interface: values, transitions and folded levels read back exactly as generated,
// through files built from the format description and files written by the database writer.

#include "sigdb/write/BlockRecord.h"
#include "sigdb/format/EncSignalDefinitionList.h"
#include "sigdb/encode/InputSignalsEncoder.h"
#include "sigdb/encode/SamplesEncoder.h"
#include "sigdb/format/SamplesInfo.h"
#include "sigdb/read/BlockDecoderSet.h"
#include "sigdb/read/BlockReadRequest.h"
#include "sigdb/read/DecodedBlock.h"
#include "sigdb/read/FileBuffer.h"
#include "sigdb/read/FileIndex.h"
#include "sigdb/read/FileReader.h"
#include "sigdb/read/SignalDefinition.h"
#include "sigdb/read/SignalTable.h"
#include "sigdb/write/SdfCloseOptions.h"
#include "sigdb/read/SdfFileLocal.h"
#include "sigdb/write/SdfFileWriter.h"
#include "sigdb/format/SdfFormat.h"

#include "RoundTrip.h"
#include "SdfStreamCheck.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

using SdfTest::Request;

// How a test database reaches the disk. The value travels as a plain int through the "source" data
// column and also indexes kSourceNames, so a new entry needs a name at the same position and a
// branch in WriteDatabase, where whatever is not one of the first two goes to Encode.
enum Source { BuiltFromTheFormat, WrittenByTheWriter, EncodedFromRows, EncodedFromSignalValues };

// Indexed by Source, so the order must follow the enum; the names become the prefixes of the data
// rows, as in "rows: wide bus".
const char *const kSourceNames[] = {"built", "writer", "rows", "values"};

// The generated signals as the encoders' definitions; with bit offsets for rows packed one signal
// after the other.
void FillDefinitions(const QVector<SdfTest::Signal> &signalList, EncSignalDefinitionList *list, int *rowBytes)
{
    // Running bit position of the next signal in a packed row. Widths 1 and 12 get offsets 0 and 1
    // and end at 13 bits, which the rounding at the end turns into (13 + 7) / 8 = 2 bytes.
    int offset = 0;
    for (const SdfTest::Signal &s : signalList) {
        EncSignalDefinition d;
        d.SetId(qint32(s.id));
        d.SetFlags(qint32(s.flags));
        d.SetWidth(qint32(s.width));
        d.SetName(s.name);
        // A source id of 0 stands for a signal not taken from another one; its definition is left
        // without a source.
        if (s.sourceId)
            d.SetSourceId(qint32(s.sourceId));
        // The offset is stored before the width is added, so it marks the signal's lowest bit and
        // not the one behind its highest.
        d.SetBitOffset(offset);
        offset += int(s.width);
        list->Add(d);
    }
    *rowBytes = (offset + 7) / 8;
}

// Writes the generated rows through the row encoder (as a capture does) or, per signal, its
// changes through the signal-value encoder (as an import does).
bool Encode(const RoundTrip::Generated &g, const SamplesInfo &info, const QString &path, bool rows)
{
    // The encoders get the address of this list, so it is declared outside both branches and is
    // cleared only after the encoder of the branch taken has gone out of scope.
    EncSignalDefinitionList list;
    int rowBytes = 0;
    FillDefinitions(g.signalList, &list, &rowBytes);
    SdfCloseOptions options;
    options.Clear();
    options.SetNewFileDefaults();
    // Collects the return codes with OR: one failure makes it nonzero for good. The loops stop on
    // it, while Flush and Close still run, so the encoder is closed on the failure path too.
    int result = 0;
    if (rows) {
        QByteArray row(rowBytes, '\0');
        QByteArray buffer;
        SamplesEncoder encoder;
        encoder.SetFileName(path);
        encoder.SetRowSize(rowBytes);
        encoder.SetSignalDefinitions(&list);
        encoder.SetSamplesInfo(&info);
        result |= encoder.Open(false);
        for (quint64 sample = 0; sample < g.samples && result == 0; ++sample) {
            // The bits below are only ever set with OR, so a row not cleared here would keep the
            // ones of the sample before.
            row.fill('\0');
            // Counts through all signals of the row without a reset in between, which reproduces
            // the bit offsets FillDefinitions gave the encoder. The two must agree, or the encoder
            // would cut the signals out of the row at the wrong places.
            int bit = 0;
            for (int k = 0; k < g.signalList.size(); ++k) {
                const SdfTest::Value &v = g.rows[k][int(sample)];
                // Copies the value bit by bit, lowest bit of the lowest byte first, because
                // signals need not start on a byte border. With widths 1 and 12, bit 3 of the
                // second signal lands in row bit 4, which is mask 0x10 of byte 0.
                for (quint32 b = 0; b < g.signalList[k].width; ++b, ++bit) {
                    if ((quint8(v[int(b / 8)]) >> (b % 8)) & 1)
                        row[bit / 8] = char(quint8(row[bit / 8]) | (1u << (bit % 8)));
                }
            }
            buffer += row;
            // Hands the rows over in batches of 4096, and whatever is left with the last sample.
            // 20000 samples make four full batches and one of 3616 rows. With no samples the loop
            // is not entered, so an empty capture is just opened, flushed and closed.
            if (buffer.size() >= 4096 * rowBytes || sample + 1 == g.samples) {
                result |= encoder.WriteSamples(reinterpret_cast<const quint8 *>(buffer.constData()),
                                               buffer.size() / rowBytes);
                buffer.clear();
            }
        }
        // The rows written so far are flushed before Close gets the options that finish the file.
        result |= encoder.Flush();
        result |= encoder.Close(&options);
    } else {
        // This path goes signal by signal over the whole capture, where the row path goes sample
        // by sample over all signals.
        InputSignalsEncoder encoder;
        encoder.SetFileName(path);
        encoder.SetSignalDefinitions(&list);
        encoder.SetSamplesInfo(&info);
        result |= encoder.Open(false);
        for (int k = 0; k < g.signalList.size() && result == 0; ++k) {
            const QVector<SdfTest::Entry> changes = SdfTest::Changes(g.rows[k]);
            // Parallel arrays: the value bytes of all changes stand one after the other without
            // gaps, and the change at index i belongs to samples[i]. The encoder is told only the
            // number of changes, so the two must be filled in step.
            QByteArray values;
            QVector<quint64> samples;
            for (const SdfTest::Entry &e : changes) {
                values += e.first;
                samples.append(e.sample);
            }
            result |= encoder.WriteSignalValues(qint32(g.signalList[k].id),
                                                reinterpret_cast<const quint8 *>(values.constData()),
                                                samples.constData(), quint32(samples.size()));
        }
        result |= encoder.Flush();
        result |= encoder.Close(&options);
    }
    // Reached after success and failure alike, since the errors above only set the result and do
    // not return.
    list.Clear();
    return result == 0;
}
// Writes the database's signals and blocks with the database writer (sections and header are the
// writer's own). append: adds them to the existing file at path as a new section.
bool WriteWithWriter(const SdfTest::Database &db, const QString &path, bool append = false, qint32 headerEnd = 0)
{
    EncSignalDefinitionList list;
    int rowBytes = 0;
    FillDefinitions(db.signalList, &list, &rowBytes);
    // The writer's sample count, captures and trigger come from the database itself, so the caller
    // has to fill these in before the call.
    SamplesInfo info;
    info.SetNrOfSamples(db.samples);
    info.SetNrOfCaptures(db.captures);
    info.SetTriggerPosition(db.trigger);
    SdfFileWriter writer;
    writer.SetFileName(path);
    writer.SetSignalDefinitions(&list);
    writer.SetSamplesInfo(&info);
    if (writer.Open(append) != 0)
        return false;
    // The byte images of all blocks are made first and kept to the end of the function. The
    // records below only point into them, so the bytes stay in place through every WriteBlock and
    // through Finish.
    QVector<QByteArray> payloads;
    for (const SdfTest::Block &b : db.blocks)
        payloads.append(db.BlockBytes(b));
    for (int i = 0; i < db.blocks.size(); ++i) {
        const SdfTest::Block &b = db.blocks[i];
        BlockRecord r;
        r.bytes = reinterpret_cast<const quint8 *>(payloads[i].constData());
        r.length = payloads[i].size();
        // Looked up in the same list the writer was given, by the block's signal id; a block whose
        // signal was not added to the database would have no definition here.
        r.definition = list.Find(qint32(b.id));
        r.startSample = b.start;
        r.nrOfEntries = quint32(b.entries.size());
        r.foldingLevel = b.level;
        if (writer.WriteBlock(r) != 0)
            return false;
    }
    SdfCloseOptions options;
    options.Clear();
    // An appended section brings its own signal section and has the file's section list updated at
    // the position the caller passes as headerEnd. A new file takes the defaults instead and
    // ignores headerEnd, which is why the parameter can default to 0.
    if (append) {
        options.SetWriteSignalSection(true);
        options.SetUpdateSectionList(true);
        options.SetSectionListPosition(headerEnd);
    } else {
        options.SetNewFileDefaults();
    }
    // Kept in a variable so that the list can be cleared after the writer's last use of it and
    // before the result is returned.
    const int finished = writer.Finish(options);
    list.Clear();
    return finished == 0;
}

// Writes the generated database to path the way the source names: built from the format, through
// the writer, or through one of the two encoders.
bool WriteDatabase(int source, const SdfTest::Database &db, const RoundTrip::Generated &g, const SamplesInfo &info,
                   const QString &path)
{
    // The database comes in as a const reference, so Build works on a copy and the caller's object
    // stays as it was.
    if (source == BuiltFromTheFormat) {
        SdfTest::Database built = db;
        return SdfTest::WriteFile(path, built.Build());
    }
    if (source == WrittenByTheWriter)
        return WriteWithWriter(db, path);
    // The encoders get the raw generated values and choose the blocks themselves; the blocks in db
    // play no part here. The info therefore has to describe the same number of samples as the
    // generated rows.
    return Encode(g, info, path, source == EncodedFromRows);
}

} // namespace

// Each private slot is run by Qt Test as a test of its own, once per row of the slot with the same
// name and the ending _data if there is one. The helpers stand in the plain private section so
// that they are not taken for tests. Two files serve most tests: the generated round-trip rows,
// checked against their own values, and the small database, whose changes are known by number.
class tst_SignalDataBaseDecoder : public QObject
{
    Q_OBJECT

private:
    // The round-trip table's row as a database written by its source (one capture, trigger at a
    // third): g gets the generated values, path the file.
    void WriteRoundTripRow(RoundTrip::Generated &g, QString &path)
    {
        // Fetches from the row of the test that is running, so this helper works only in tests
        // whose _data slot calls roundTrip_data.
        QFETCH(int, source);
        QFETCH(quint32, seed);
        QFETCH(quint64, samples);
        QFETCH(QVector<quint32>, widths);
        QFETCH(QVector<int>, changeEvery);

        g = RoundTrip::Generate(seed, samples, widths, changeEvery);
        SdfTest::Database db;
        db.samples = samples;
        db.captures = 1;
        // A third of the way in, rounded down: 20000 samples put the trigger at 6666. roundTrip
        // compares with the same expression.
        db.trigger = samples / 3;
        RoundTrip::AddToDatabase(g, db, seed);
        path = NewPath();
        // Filled from the database, so that the encoders, which take this object, and the other
        // two sources, which take db, describe the same capture.
        SamplesInfo info;
        info.SetNrOfSamples(db.samples);
        info.SetNrOfCaptures(db.captures);
        info.SetTriggerPosition(db.trigger);
        // On failure QVERIFY leaves only this helper and not the test that called it. Callers
        // therefore look at QTest::currentTestFailed() before they use the path.
        QVERIFY(WriteDatabase(source, db, g, info, path));
    }

    // The files of all tests go here and are removed together with the test object.
    QTemporaryDir m_dir;
    // Number of the last file name given out. It is not reset between tests, so names stay unique
    // over the whole run.
    int m_files = 0;

    // Only makes up a name and creates nothing. The first call gives db1.sdf, the next db2.sdf, so
    // a test can hold several files without one overwriting another.
    QString NewPath()
    {
        return m_dir.filePath(QStringLiteral("db%1.sdf").arg(++m_files));
    }

    // A small database: signals 1 (bit), 2 (12-bit bus, changes at 0, 100, 200, 300, 400, 501 in
    // blocks of two) and 7 (byte); ids added in the order 1, 2, 7.
    QString SmallDatabase()
    {
        SdfTest::Database db;
        db.samples = 1000;
        db.captures = 2;
        db.trigger = 250;
        // Makes an entry with the value's low byte first: 0xABC in two bytes becomes 0xBC, 0x0A.
        // Values above one byte need bytes = 2, otherwise the upper part is dropped.
        auto entry = [](quint64 sample, int value, int bytes) {
            SdfTest::Entry e;
            e.sample = sample;
            e.first = QByteArray(bytes, '\0');
            e.first[0] = char(value & 0xFF);
            if (bytes > 1)
                e.first[1] = char(value >> 8);
            // An unfolded entry stands for a single value, so first, last, minimum and maximum are
            // all the same bytes.
            e.last = e.minimum = e.maximum = e.first;
            return e;
        };
        db.AddSignal({1, 1, 1, "bit", 0, 0, {}, 0});
        db.AddSignal({2, 2, 12, "count", 0, 0, {}, 0});
        db.AddSignal({7, 2, 8, "byte", 0, 0, {}, 0});
        // Gives the number of entries for the next block. The bit ends up in the blocks {0, 10}
        // and {20}, the bus in {0, 100}, {200, 300} and {400, 501}. Tests that step across block
        // borders or count cached bytes depend on this split.
        auto two = []() { return 2; };
        db.AddEntries(1, 0, {entry(0, 0, 1), entry(10, 1, 1), entry(20, 0, 1)}, two);
        db.AddEntries(2, 0,
                      {entry(0, 0x001, 2), entry(100, 0x002, 2), entry(200, 0xABC, 2), entry(300, 0x004, 2),
                       entry(400, 0x005, 2), entry(501, 0x006, 2)},
                      two);
        db.AddEntries(7, 0, {entry(0, 0x7F, 1)}, two);
        const QString path = NewPath();
        // QVERIFY cannot be used in a function that returns a value, so a failed write ends the
        // whole run here.
        if (!SdfTest::WriteFile(path, db.Build()))
            qFatal("cannot write the small database");
        return path;
    }

private slots:
    // Five shapes of data for each of the four sources, twenty rows in all. The seed belongs to
    // the shape and not to the source, so all four sources are given the same generated values.
    // Several other tests reuse these rows, and a column renamed here has to be renamed in
    // WriteRoundTripRow as well.
    void roundTrip_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<quint64>("samples");
        QTest::addColumn<QVector<quint32>>("widths");
        QTest::addColumn<QVector<int>>("changeEvery");

        // The widths add up to 95 bits, so a packed row has 12 bytes and the signals start at bits
        // 0, 1, 2, 5, 13 and 25. Values thus cross byte borders, and the last one is wider than 64
        // bits. The rates belong to the widths by position.
        const QVector<quint32> mixed{1, 1, 3, 8, 12, 70};
        const QVector<int> rates{2, 50, 7, 1, 300, 20};
        for (int source : {BuiltFromTheFormat, WrittenByTheWriter, EncodedFromRows, EncodedFromSignalValues}) {
            const char *how = kSourceNames[source];
            QTest::addRow("%s: mixed widths", how) << source << 11u << quint64(20000) << mixed << rates;
            QTest::addRow("%s: every sample changes", how) << source << 12u << quint64(5000) << QVector<quint32>{1, 16}
                                                          << QVector<int>{1, 1};
            QTest::addRow("%s: one change in all", how) << source << 13u << quint64(70000) << QVector<quint32>{1, 33}
                                                       << QVector<int>{60000, 50000};
            // One bit more than 32 bytes: each value takes 33 bytes, of which the last holds a
            // single bit.
            QTest::addRow("%s: wide bus", how) << source << 14u << quint64(3000) << QVector<quint32>{257}
                                              << QVector<int>{3};
            // Long enough for the encoders to write several folded blocks at level 1.
            QTest::addRow("%s: folded levels", how) << source << 15u << quint64(120000) << QVector<quint32>{1}
                                                   << QVector<int>{1};
        }
    }

    void roundTrip()
    {
        // Only the columns compared below are fetched here; WriteRoundTripRow fetches the full set
        // again for itself.
        QFETCH(quint64, samples);
        QFETCH(QVector<quint32>, widths);
        QFETCH(quint32, seed);
        RoundTrip::Generated g;
        QString path;
        WriteRoundTripRow(g, path);
        // Without this a failed write would go on to open a file that is missing or incomplete and
        // bury the real cause under later failures.
        if (QTest::currentTestFailed())
            return;

        SignalDataBaseDecoder decoder;
        SdfFileLocal file(path);
        QCOMPARE(decoder.Open(&file), 0);
        QCOMPARE(decoder.GetSamplesInfo()->GetNrOfSamples(), samples);
        QCOMPARE(decoder.GetSamplesInfo()->GetNrOfCaptures(), quint64(1));
        QCOMPARE(decoder.GetSamplesInfo()->GetTriggerPosition(), samples / 3);
        // The signal count is compared before the contents, so that a signal missing from the file
        // or listed twice shows up as such.
        QCOMPARE(decoder.GetSignalIds().size(), widths.size());
        RoundTrip::Check(decoder, g, seed);
    }

    // A second decoder of the file reads the first one's block index instead of a copy, and keeps
    // it when the first moves on to another file.
    void readerOfTheSameFileTakesTheIndex_data()
    {
        roundTrip_data();
    }

    void readerOfTheSameFileTakesTheIndex()
    {
        QFETCH(quint32, seed);
        RoundTrip::Generated g;
        QString path;
        WriteRoundTripRow(g, path);
        if (QTest::currentTestFailed())
            return;
        SignalDataBaseDecoder first;
        SdfFileLocal file(path);
        QCOMPARE(first.Open(&file), 0);
        // Shared ownership: the lists live as long as one holder keeps them, so the first decoder
        // can drop its hold without taking them from the second.
        const std::shared_ptr<const FileIndexLists> lists = first.ShareIndex();
        QVERIFY(lists);
        SignalDataBaseDecoder second;
        SdfFileLocal again(path);
        QCOMPARE(second.Open(&again, lists), 0);
        // Compares the pointers and not the contents, so an equal copy of the index would fail
        // here.
        QCOMPARE(second.ShareIndex(), lists);
        SdfFileLocal small(SmallDatabase());
        // Opening another file makes the first decoder replace its index. The check after it shows
        // that the second one still reads its own file through the lists it was handed.
        QCOMPARE(first.Open(&small), 0);
        RoundTrip::Check(second, g, seed);
    }

    // Every block of the round trip's databases is read with one exact read of the bytes its
    // index entry bounds (the distance to the next block of its list and to that block's start),
    // never through the windows of the chunk cache: the bound is never short.
    void blocksAreReadInOneGo_data()
    {
        roundTrip_data();
    }

    void blocksAreReadInOneGo()
    {
        RoundTrip::Generated g;
        QString path;
        WriteRoundTripRow(g, path);
        if (QTest::currentTestFailed())
            return;
        // The parts are set up by hand instead of through SignalDataBaseDecoder, because the test
        // has to look into the reader's buffer after each block. The reader fills table, index and
        // info through the pointers it is given, so they are declared before it and outlive it.
        SignalTable table;
        FileIndex index;
        SamplesInfo info;
        FileReader reader(&table, &index, &info);
        SdfFileLocal file(path);
        QCOMPARE(reader.Open(&file), 0);
        FileBuffer *buffer = reader.GetBuffer();
        BlockDecoderSet decoders;
        qint64 blocks = 0;
        for (quint32 id : table.GetIds()) {
            const quint32 width = table.Find(id)->GetWidthInBits();
            // The highest level is included, so a signal with unfolded blocks only, whose highest
            // level is 0, still gets one pass.
            for (int level = 0; level <= index.GetMaxFoldingLevel(id); ++level) {
                // The decoder depends on the level as well as on the width, so it is chosen anew
                // for each level.
                const BlockDecoder *decoder = decoders.Select(quint8(level), width);
                for (qint64 i = 0; i < index.ListSize(id, quint8(level)); ++i) {
                    BlockIndexEntry entry;
                    QVERIFY(index.GetBlock(id, quint8(level), quint64(i), &entry));
                    // Moves the buffer to the block the index entry names. It has to come before
                    // Decode, whose request carries the buffer but no file position.
                    QVERIFY(decoder->PositionAt(buffer, entry, width));
                    // The target is sized from the count in the index entry, and the request below
                    // asks for the same count; the two must match for the decoded entries to fit.
                    std::unique_ptr<DecodedBlock> decoded(DecodedBlock::Create(decoder->ValueSize(width), entry.GetCount()));
                    BlockReadRequest read;
                    read.buffer = buffer;
                    read.count = entry.GetCount();
                    read.width = width;
                    read.startSample = entry.GetStartSample();
                    read.target = decoded.get();
                    QVERIFY(decoder->Decode(&read));
                    // Looked at after each block and not once at the end, so the first block read
                    // through a cache window fails on the spot.
                    QCOMPARE(buffer->Cache().ChunkCount(), 0);
                    ++blocks;
                }
            }
        }
        // Shows that the loops reached every block the index counts. Without it, lists that came
        // up short would let the test pass on fewer blocks or none.
        QCOMPARE(blocks, index.BlockCount());
    }

    // Streams over the round trip's databases (blocks of every source, folded levels) and the
    // small one (blocks of two entries) walk as the decoder steps.
    void streamsWalkAsTheDecoderSteps_data()
    {
        roundTrip_data();
    }

    void streamsWalkAsTheDecoderSteps()
    {
        RoundTrip::Generated g;
        QString path;
        WriteRoundTripRow(g, path);
        if (QTest::currentTestFailed())
            return;
        // The small database adds borders after every second entry, and it has gaps of known size
        // between its changes.
        for (const QString &file : {path, SmallDatabase()}) {
            SignalDataBaseDecoder decoder;
            SdfFileLocal local(file);
            QCOMPARE(decoder.Open(&local), 0);
            // An empty text means that nothing differed; otherwise it is the description QVERIFY2
            // prints.
            const QString problem = SdfStreamCheck::StreamsMatchTheDecoder(decoder);
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
        }
    }

    // Runs read in place give the changes GetNextValue gives one by one, across block borders
    // and at every level, and leave the decoder on the last of them, where stepping goes on.
    void runsGiveTheChangesOfTheSteps_data()
    {
        roundTrip_data();
    }

    void runsGiveTheChangesOfTheSteps()
    {
        RoundTrip::Generated g;
        QString path;
        WriteRoundTripRow(g, path);
        if (QTest::currentTestFailed())
            return;
        for (const QString &name : {path, SmallDatabase()}) {
            SignalDataBaseDecoder decoder;
            SdfFileLocal file(name);
            QCOMPARE(decoder.Open(&file), 0);
            const quint64 samples = decoder.GetSamplesInfo()->GetNrOfSamples();
            for (quint32 id : decoder.GetSignalIds()) {
                for (int level = 0; level <= decoder.GetMaxFoldingLevel(id); ++level) {
                    // Starts at the beginning, inside the capture and on the last sample. In the
                    // small database these are 0, 333 and 999; from 999 the bus already stands on
                    // its last change at 501, so there is nothing left to step and the first run
                    // must be empty. The last start needs at least one sample in the file.
                    for (quint64 from : {quint64(0), samples / 3, samples - 1}) {
                        SignalValueRequest request = Request(id, from, quint8(level));
                        // As the limit of a step, -1 means no limit.
                        const qint64 none = -1;
                        // The samples of the changes stepped one by one.
                        QVector<qint64> stepped;
                        // Puts the decoder on the change at or before the start. That change
                        // itself is not part of the list, since the steps begin with the one after
                        // it.
                        QVERIFY(decoder.GetValue(&request));
                        while (decoder.GetNextValue(&none))
                            stepped.append(*decoder.CurrentEntry().sample);
                        // The steps above ran to the end of the signal, so the same search is made
                        // again before the runs are read from the same place.
                        QVERIFY(decoder.GetValue(&request));
                        QVector<QPair<qint64, QByteArray>> run;
                        // Stays 0 when there is no run at all. The comparison of values further
                        // down then has no elements to go through, so the 0 is not used.
                        size_t valueSize = 0;
                        // A run with a count of 0 marks the end, as a null value does for single
                        // steps.
                        for (BlockRun r = decoder.GetNextRun(); r.count != 0; r = decoder.GetNextRun()) {
                            QVERIFY(r.valueSize > 0);
                            valueSize = r.valueSize;
                            // Sample and bytes are copied out of the run, value i starting at i *
                            // valueSize. Only the copies are used after the next GetNextRun, so
                            // the test does not rely on the run's memory staying as it is.
                            for (quint32 i = 0; i < r.count; ++i)
                                run.append({r.samples[i], QByteArray(reinterpret_cast<const char *>(r.values) +
                                                                         i * r.valueSize,
                                                                     int(r.valueSize))});
                            // The last of the run is the current change.
                            QCOMPARE(decoder.GetCurrentValue()->GetSample(), r.samples[r.count - 1]);
                            QCOMPARE(*decoder.CurrentEntry().sample, r.samples[r.count - 1]);
                        }
                        // The sizes have to agree before the loop below uses one index for the
                        // run's entries and the steps.
                        QCOMPARE(run.size(), stepped.size());
                        // The values, stepped once more with their bytes.
                        QVERIFY(decoder.GetValue(&request));
                        for (int i = 0; i < run.size(); ++i) {
                            QVERIFY(decoder.GetNextValue(&none));
                            QCOMPARE(*decoder.CurrentEntry().sample, run[i].first);
                            QCOMPARE(QByteArray(reinterpret_cast<const char *>(decoder.CurrentEntry().value),
                                                int(valueSize)),
                                     run[i].second);
                        }
                        // Stepping goes on after a run: a first run, then one step.
                        QVERIFY(decoder.GetValue(&request));
                        // Only one run is taken this time, so that the step after it starts from
                        // the run's end and not from the end of the signal.
                        const BlockRun first = decoder.GetNextRun();
                        // The step is tried only when a change is left after the first run. Since
                        // run holds all changes in order, the one at index first.count is the
                        // first behind that run: after a run of one change the step must give
                        // run[1].
                        if (first.count != 0 && int(first.count) < run.size()) {
                            QVERIFY(decoder.GetNextValue(&none));
                            QCOMPARE(decoder.GetCurrentValue()->GetSample(), run[int(first.count)].first);
                        }
                    }
                }
            }
        }
    }

    void appendedSectionReadsBackWithTheFirst()
    {
        const RoundTrip::Generated first = RoundTrip::Generate(21, 8000, {1, 24}, {5, 40});
        SdfTest::Database db;
        db.samples = 8000;
        db.captures = 1;
        RoundTrip::AddToDatabase(first, db, 21);
        const QString path = NewPath();
        QVERIFY(WriteWithWriter(db, path));

        // Carried out of the inner block, which exists so that the decoder and its file are gone
        // before the writer opens the same path for appending.
        qint32 headerEnd = 0;
        {
            SignalDataBaseDecoder decoder;
            SdfFileLocal file(path);
            QCOMPARE(decoder.Open(&file), 0);
            headerEnd = decoder.GetHeaderEnd();
            // The generated ids start at 1, so the two signals of the first section are 1 and 2.
            // The derived ones are generated to start at 3 and do not collide with them.
            QCOMPARE(decoder.GetLastSignalId(), qint64(2));
        }
        // Derived signals appended to the file: a new bus and a bit taken from bus 2.
        RoundTrip::Generated derived = RoundTrip::Generate(22, 8000, {5, 1}, {9, 3}, 3);
        // Turns the second derived signal, id 4, into a bit taken from bus 2. The bus is defined
        // in the first section and the bit in the appended one, so its source id points across
        // sections.
        derived.signalList[1].flags = 0x4 | 0x1;
        derived.signalList[1].sourceId = 2;
        SdfTest::Database appended;
        appended.samples = 8000;
        RoundTrip::AddToDatabase(derived, appended, 22);
        QVERIFY(WriteWithWriter(appended, path, true, headerEnd));

        SignalDataBaseDecoder decoder;
        SdfFileLocal file(path);
        QCOMPARE(decoder.Open(&file), 0);
        QCOMPARE(decoder.GetSignalIds(), (QVector<quint32>{1, 2, 3, 4}));
        QCOMPARE(decoder.GetLastSignalId(), qint64(4));
        // The same definition object is reached through the bus and through the id: the bit from
        // the appended section has been attached to the bus of the first.
        QCOMPARE(decoder.GetSignalDefinition(2)->FindMember(4), decoder.GetSignalDefinition(4));
        // The appended section needs its own place in the header, so the header now ends further
        // back than before.
        QVERIFY(decoder.GetHeaderEnd() > headerEnd);
        // Both sections are read through the one decoder, each checked with the seed it was
        // generated from. The first section's values must have survived the append.
        RoundTrip::Check(decoder, first, 21);
        RoundTrip::Check(decoder, derived, 22);
    }

    void readsTheWritersGoldenFile()
    {
        SignalDataBaseDecoder decoder;
        // A stored file and not one written during the run, so a change made to writer and reader
        // alike still shows here.
        SdfFileLocal file(VEL_TEST_FIXTURES "/sigdb/one_signal.sdf");
        QCOMPARE(decoder.Open(&file), 0);
        QCOMPARE(decoder.GetSamplesInfo()->GetNrOfSamples(), quint64(400));
        QCOMPARE(decoder.GetSamplesInfo()->GetTriggerPosition(), quint64(50));
        QCOMPARE(decoder.GetSignalDefinition(1)->GetName(), QString("count"));
        const qint64 none = -1;
        QVector<QPair<qint64, QString>> seen;
        SignalValueRequest r = Request(1, 0);
        // The returned pointer is the decoder's own value object, which the next step moves on.
        // Sample and text are therefore taken out at once instead of collecting pointers.
        for (SignalValue *v = decoder.GetValue(&r); v; v = decoder.GetNextValue(&none))
            seen.append(qMakePair(v->GetSample(), v->GetText(0, SignalValue::RadixHex)));
        // The bus is 12 bits wide, so the hexadecimal text has three digits with leading zeros.
        QCOMPARE(seen, (QVector<QPair<qint64, QString>>{{0, "005"}, {3, "0A0"}, {17, "FFF"}, {300, "010"}}));
    }

    void valuesAndSteps()
    {
        SignalDataBaseDecoder decoder;
        SdfFileLocal file(SmallDatabase());
        QCOMPARE(decoder.Open(&file), 0);
        QCOMPARE(decoder.GetLastSignalId(), qint64(7));
        // An empty list asks for nothing and counts as defined; a single unknown id, like 3 below,
        // is enough for a no.
        QVERIFY(decoder.AreSignalsDefined({}));
        QVERIFY(decoder.AreSignalsDefined({1, 7}));
        QVERIFY(!decoder.AreSignalsDefined({1, 3}));
        QCOMPARE(decoder.GetSamplesInfo()->GetTriggerPosition(), quint64(250));

        // A query for sample has to land on the change at found, the last one at or before it,
        // with the value hex.
        struct Case
        {
            quint64 sample;
            qint64 found;
            const char *hex;
        };
        // One sample before a change, on it, between two changes and on the last one. 999999 lies
        // beyond the 1000 samples of the file and still gives the last change, 501.
        const Case cases[] = {{0, 0, "001"}, {99, 0, "001"}, {100, 100, "002"}, {250, 200, "ABC"},
                              {501, 501, "006"}, {999999, 501, "006"}};
        for (const Case &c : cases) {
            const SignalValueRequest r = Request(2, c.sample);
            SignalValue *v = decoder.GetValue(&r);
            QVERIFY(v);
            QCOMPARE(v->GetSample(), c.found);
            QCOMPARE(v->GetText(0, SignalValue::RadixHex), QString(c.hex));
        }

        // The same object for the same signal, repositioned by the next query.
        const SignalValueRequest at100 = Request(2, 100);
        const SignalValueRequest at300 = Request(2, 300);
        SignalValue *a = decoder.GetValue(&at100);
        SignalValue *b = decoder.GetValue(&at300);
        QCOMPARE(a, b);
        // Read through the older pointer: it now shows 300 and no longer 100, so a caller who
        // wants to keep an answer has to copy it before the next query for that signal.
        QCOMPARE(a->GetSample(), qint64(300));
        QCOMPARE(decoder.GetCurrentValue(), b);

        // Limits: null when the next change lies above the upper limit, the change itself at it.
        const SignalValueRequest at400 = Request(2, 400);
        decoder.GetValue(&at400);
        const qint64 upTo500 = 500;
        QVERIFY(!decoder.GetNextValue(&upTo500));
        const qint64 upTo501 = 501;
        // Searched again, so that the second limit is tried from 400 as well and not from wherever
        // the refused step left the signal.
        decoder.GetValue(&at400);
        QCOMPARE(decoder.GetNextValue(&upTo501)->GetSample(), qint64(501));
        // The change before 400 is at 300, just below the limit of 301. The lower limit thus works
        // like the upper one.
        const qint64 downTo301 = 301;
        decoder.GetValue(&at400);
        QVERIFY(!decoder.GetPreviousValue(&downTo301));

        // No value: a level above the signal's highest, an id without definition.
        const SignalValueRequest level3 = Request(2, 0, 3);
        QVERIFY(!decoder.GetValue(&level3));
        const SignalValueRequest unknown = Request(99, 0);
        QVERIFY(!decoder.GetValue(&unknown));
        const qint64 none = -1;
        // The query before had no answer, so there is no current signal to step, in either
        // direction.
        QVERIFY(!decoder.GetNextValue(&none));
        QVERIFY(!decoder.GetPreviousValue(&none));
        QCOMPARE(int(decoder.GetMaxFoldingLevel(2)), 0);
    }

    void signalsSteppedInTurnKeepTheirPlaces()
    {
        SignalDataBaseDecoder decoder;
        SdfFileLocal file(SmallDatabase());
        QCOMPARE(decoder.Open(&file), 0);
        const qint64 none = -1;
        const SignalValueRequest bit = Request(1, 0);
        const SignalValueRequest bus = Request(2, 0);
        QCOMPARE(decoder.GetValue(&bit)->GetSample(), qint64(0));
        QCOMPARE(decoder.GetValue(&bus)->GetSample(), qint64(0));
        QCOMPARE(decoder.GetNextValue(&none)->GetSample(), qint64(100));
        QCOMPARE(decoder.GetNextValue(&none)->GetSample(), qint64(200)); // across a block border
        // SelectSignal goes back to the place where the signal was left and does not search: the
        // bit still stands on 0 after the bus was stepped twice.
        QCOMPARE(decoder.SelectSignal(&bit)->GetSample(), qint64(0));
        QCOMPARE(decoder.GetNextValue(&none)->GetSample(), qint64(10));
        QCOMPARE(decoder.GetNextValue(&none)->GetSample(), qint64(20));
        QVERIFY(!decoder.GetNextValue(&none));
        // The request still says sample 0, yet the bus answers with 200, where its last step
        // ended.
        QCOMPARE(decoder.SelectSignal(&bus)->GetSample(), qint64(200));
        QCOMPARE(decoder.GetNextValue(&none)->GetSample(), qint64(300));
        QCOMPARE(decoder.GetPreviousValue(&none)->GetSample(), qint64(200));
        QCOMPARE(decoder.GetPreviousValue(&none)->GetSample(), qint64(100));
        QCOMPARE(decoder.SelectSignal(&bit)->GetSample(), qint64(20));
        // The refused step after 20 left the bit behind its last change, although SelectSignal
        // shows 20. The first step back therefore gives 20 once more, and only the second one
        // reaches 10.
        QCOMPARE(decoder.GetPreviousValue(&none)->GetSample(), qint64(20));
        QCOMPARE(decoder.GetPreviousValue(&none)->GetSample(), qint64(10));
        // Raw entries step the same way.
        QCOMPARE(*decoder.CurrentEntry().sample, qint64(10));
        QCOMPARE(*decoder.NextEntry().sample, qint64(20));
        QCOMPARE(*decoder.PreviousEntry().sample, qint64(10));
    }

    // Three ways for a query to find nothing: a level too high on the very signal being stepped,
    // such a level on another signal, and an id the file does not know. The first shares its id
    // with the bus, so it would show a query that disturbs the bus's own position.
    void failedQueryLeavesTheSteppedSignalInPlace_data()
    {
        QTest::addColumn<quint32>("id");
        QTest::addColumn<quint8>("level");
        QTest::newRow("level above the highest") << quint32(2) << quint8(3);
        QTest::newRow("level without blocks of another signal") << quint32(1) << quint8(1);
        QTest::newRow("id without definition") << quint32(99) << quint8(0);
    }

    void failedQueryLeavesTheSteppedSignalInPlace()
    {
        QFETCH(quint32, id);
        QFETCH(quint8, level);
        SignalDataBaseDecoder decoder;
        SdfFileLocal file(SmallDatabase());
        QCOMPARE(decoder.Open(&file), 0);
        const qint64 none = -1;
        // The bus stands on the last entry of its middle block.
        const SignalValueRequest bus = Request(2, 300);
        QCOMPARE(decoder.GetValue(&bus)->GetSample(), qint64(300));
        const SignalValueRequest failing = Request(id, 0, level);
        QVERIFY(!decoder.GetValue(&failing));
        // Steps after a query without answer give nothing and move no other signal.
        QVERIFY(!decoder.GetNextValue(&none));
        // Asked twice, since a first refused step must not make the next one pick up some signal
        // after all.
        QVERIFY(!decoder.GetNextValue(&none));
        QVERIFY(!decoder.GetPreviousValue(&none));
        QVERIFY(decoder.NextEntry().IsNull());
        QCOMPARE(decoder.SelectSignal(&bus)->GetSample(), qint64(300));
        // Goes over the border between 300 and 400 and back again, which shows that the block
        // position was kept along with the sample.
        QCOMPARE(decoder.GetNextValue(&none)->GetSample(), qint64(400));
        QCOMPARE(decoder.GetNextValue(&none)->GetSample(), qint64(501));
        QCOMPARE(decoder.GetPreviousValue(&none)->GetSample(), qint64(400));
        QCOMPARE(decoder.GetPreviousValue(&none)->GetSample(), qint64(300));
    }

    void queriesWithoutAnOpenFile()
    {
        SignalDataBaseDecoder decoder;
        const SignalValueRequest r = Request(1, 0);
        const qint64 none = -1;
        QVERIFY(!decoder.GetValue(&r));
        QVERIFY(!decoder.SelectSignal(&r));
        QVERIFY(!decoder.GetNextValue(&none));
        QVERIFY(!decoder.GetPreviousValue(&none));
        // -1 says that there are no signals; 0 is not used for that.
        QCOMPARE(decoder.GetLastSignalId(), qint64(-1));
        QVERIFY(decoder.AreSignalsDefined({}));
        QVERIFY(decoder.GetFileName().isEmpty());

        // After Close the definitions stay, but no block can be loaded any more.
        SdfFileLocal file(SmallDatabase());
        QCOMPARE(decoder.Open(&file), 0);
        QCOMPARE(decoder.GetFileName(), file.getFileName());
        decoder.Close();
        QVERIFY(decoder.GetSignalDefinition(2));
        const SignalValueRequest bus = Request(2, 100);
        QVERIFY(!decoder.GetValue(&bus));
    }

    // Every search pins its block against eviction until the signal is searched again: a reader
    // visiting many signals holds one block each beyond its budget unless it lets the positions go.
    void releasedPositionsHoldNoBlock()
    {
        SignalDataBaseDecoder decoder;
        // One byte is less than any block needs, so what remains cached beyond the newest block is
        // there because a position pins it.
        decoder.SetCacheBudget(1);
        SdfFileLocal file(SmallDatabase());
        QCOMPARE(decoder.Open(&file), 0);
        const qint64 none = -1;
        // Bytes of the first block of each signal: 8 for the sample plus the value, times the
        // entries. That is 2 * 9 = 18 for the bit, 2 * 10 = 20 for the bus and 9 for the single
        // entry of the byte signal, together 47.
        const size_t bit = 2 * (8 + 1), bus = 2 * (8 + 2), byte = 8 + 1;
        for (quint32 id : {1u, 2u, 7u}) {
            const SignalValueRequest r = Request(id, 0);
            QVERIFY(decoder.GetValue(&r));
        }
        // No position was let go, so all three blocks are still held, far above the budget.
        QCOMPARE(decoder.CachedBytes(), bit + bus + byte);
        // Opened again so that the second pass starts without the blocks and positions of the
        // first.
        QCOMPARE(decoder.Open(&file), 0);
        for (quint32 id : {1u, 2u, 7u}) {
            const SignalValueRequest r = Request(id, 0);
            QVERIFY(decoder.GetValue(&r));
            decoder.ReleasePositions();
        }
        // With each position released before the next search, one block at most may be left, and
        // the bus has the largest one with 20 bytes.
        QVERIFY(decoder.CachedBytes() <= bus);

        // Stepping needs a search again; from there it goes on across blocks.
        const SignalValueRequest r = Request(2, 250);
        QCOMPARE(decoder.GetValue(&r)->GetText(0, SignalValue::RadixHex), QString("ABC"));
        decoder.ReleasePositions();
        // The current value goes with the positions, so the pointer returned by the search above
        // must not be used from here on.
        QVERIFY(!decoder.GetCurrentValue());
        QVERIFY(!decoder.GetNextValue(&none));
        QVERIFY(!decoder.GetPreviousValue(&none));
        QCOMPARE(decoder.GetValue(&r)->GetSample(), qint64(200));
        QCOMPARE(decoder.GetNextValue(&none)->GetSample(), qint64(300));
        QCOMPARE(decoder.GetNextValue(&none)->GetSample(), qint64(400));
        QCOMPARE(decoder.GetPreviousValue(&none)->GetSample(), qint64(300));
    }

    void openingAnotherFileForgetsTheFirst()
    {
        // Signal 1 of the first file has folded levels up to 2; in the second it has none.
        SdfTest::Database folded;
        folded.AddSignal({1, 2, 12, "count", 0, 0, {}, 0});
        folded.AddSignal({2, 2, 12, "other", 0, 0, {}, 0});
        QVector<SdfTest::Entry> changes;
        // Four changes at 0, 300, 600 and 900. Both bytes hold i + 1, so the values run from 0x101
        // to 0x404 and fit into 12 bits.
        for (int i = 0; i < 4; ++i) {
            SdfTest::Entry e;
            e.sample = quint64(i) * 300;
            e.first = QByteArray(2, char(i + 1));
            e.last = e.minimum = e.maximum = e.first;
            changes.append(e);
        }
        // More than the four entries there are, so each list becomes a single block.
        auto all = []() { return 64; };
        folded.AddEntries(1, 0, changes, all);
        // Level 2 is folded from level 1, which is itself not stored. The signal therefore has
        // blocks at levels 0 and 2 with a gap between them, and its highest level is still 2.
        folded.AddEntries(1, 2, SdfTest::Fold(SdfTest::Fold(changes, 1, 12), 2, 12), all);
        folded.AddEntries(2, 0, changes, all);
        const QString foldedPath = NewPath();
        QVERIFY(SdfTest::WriteFile(foldedPath, folded.Build()));

        SignalDataBaseDecoder decoder;
        SdfFileLocal first(foldedPath);
        QCOMPARE(decoder.Open(&first), 0);
        QCOMPARE(int(decoder.GetMaxFoldingLevel(1)), 2);
        const SignalValueRequest atLevel2 = Request(1, 0, 2);
        // Loads a level 2 block, so that the decoder holds a position and cached data for signal 1
        // when the next file is opened.
        QVERIFY(decoder.GetValue(&atLevel2));
        SdfFileLocal small(SmallDatabase());
        QCOMPARE(decoder.Open(&small), 0);
        QCOMPARE(int(decoder.GetMaxFoldingLevel(1)), 0);
        // The same request worked a moment ago; an answer now could only come from what was left
        // of the first file.
        QVERIFY(!decoder.GetValue(&atLevel2));
        const SignalValueRequest r = Request(2, 250);
        QCOMPARE(decoder.GetValue(&r)->GetText(0, SignalValue::RadixHex), QString("ABC"));
        SdfFileLocal golden(VEL_TEST_FIXTURES "/sigdb/one_signal.sdf");
        QCOMPARE(decoder.Open(&golden), 0);
        QCOMPARE(int(decoder.GetMaxFoldingLevel(1)), 0);
        QVERIFY(!decoder.GetValue(&r)); // no signal 2 any more
        // Sample 20 lies between the changes at 17 and 300, so the change at 17 answers.
        const SignalValueRequest count = Request(1, 20);
        SignalValue *v = decoder.GetValue(&count);
        QVERIFY(v);
        QCOMPARE(v->GetSample(), qint64(17));
        QCOMPARE(v->GetText(0, SignalValue::RadixHex), QString("FFF"));
        QCOMPARE(v->GetDefinition()->GetWidthInBits(), 12u);
    }

    // Section number for the second definition of id 2: 0 puts it beside the first one, 1 into the
    // section after it.
    void repeatedIdsKeepEveryListedSignalDefined_data()
    {
        QTest::addColumn<int>("againInSection");
        QTest::newRow("same section") << 0;
        QTest::newRow("later section") << 1;
    }

    void repeatedIdsKeepEveryListedSignalDefined()
    {
        // A bus, one of its bits, then the bus's id once more: the second bus replaces the first,
        // and the bit taken from the first stays listed and defined.
        QFETCH(int, againInSection);
        SdfTest::Database db;
        db.sectionCount = 2;
        // The last field of the signal is its section. The order matters: the bit names bus 2 as
        // its source before id 2 is defined a second time, so it first belongs to the definition
        // that is then replaced.
        db.AddSignal({2, 0x2, 4, "bus", 0, 0, {}, 0});
        db.AddSignal({3, 0x5, 1, "bus[1]", 2, 0, {}, 0});
        db.AddSignal({2, 0x2, 4, "bus again", 0, 0, {}, againInSection});
        db.AddSignal({4, 0x1, 1, "later", 0, 0, {}, 1});
        SdfTest::Entry e;
        e.sample = 0;
        e.first = e.last = e.minimum = e.maximum = QByteArray(1, '\x01');
        auto one = []() { return 1; };
        // Every id gets its entries just once, id 2 included, in the section where it first
        // appears; only signal 4 has its entries in the second section.
        for (quint32 id : {2u, 3u, 4u})
            db.AddEntries(id, 0, {e}, one, id == 4 ? 1 : 0);
        const QString path = NewPath();
        QVERIFY(SdfTest::WriteFile(path, db.Build()));

        SignalDataBaseDecoder decoder;
        SdfFileLocal file(path);
        QCOMPARE(decoder.Open(&file), 0);
        // The repeated id is listed once, at its first place.
        QCOMPARE(decoder.GetSignalIds(), (QVector<quint32>{2, 3, 4}));
        QVERIFY(decoder.AreSignalsDefined(decoder.GetSignalIds()));
        QCOMPARE(decoder.GetSignalDefinition(2)->GetName(), QString("bus again"));
        QCOMPARE(decoder.GetSignalDefinition(3)->GetName(), QString("bus[1]"));
        for (quint32 id : decoder.GetSignalIds()) {
            const SignalValueRequest r = Request(id, 0);
            QVERIFY(decoder.GetValue(&r));
        }
    }

    void refusedFileListsNoSignals()
    {
        SignalDataBaseDecoder decoder;
        SdfFileLocal small(SmallDatabase());
        // A good file is opened first, so that there are signals to forget. A new decoder would
        // pass the checks below even if a refused file left the old list standing.
        QCOMPARE(decoder.Open(&small), 0);
        QVERIFY(!decoder.GetSignalIds().isEmpty());

        // Signal 9 is defined but has no blocks while others have: the file is refused, after
        // its definitions were read.
        SdfTest::Database broken;
        broken.AddSignal({1, 1, 1, "bit", 0, 0, {}, 0});
        broken.AddSignal({9, 1, 1, "unindexed", 0, 0, {}, 0});
        SdfTest::Entry e;
        e.first = e.last = e.minimum = e.maximum = QByteArray(1, '\x01');
        broken.AddEntries(1, 0, {e}, []() { return 1; });
        const QString path = NewPath();
        QVERIFY(SdfTest::WriteFile(path, broken.Build()));
        SdfFileLocal refused(path);
        // The caller gets the error code, and the decoder must then look as if no file had been
        // opened: no ids, no definitions, and -1 as the last id.
        QCOMPARE(decoder.Open(&refused), -20);
        QVERIFY(decoder.GetSignalIds().isEmpty());
        QVERIFY(decoder.GetSignalDefinitions().isEmpty());
        QVERIFY(!decoder.GetSignalDefinition(1));
        QVERIFY(!decoder.GetSignalDefinition(9));
        QCOMPARE(decoder.GetLastSignalId(), qint64(-1));
    }

    // The source that is built straight from the format is left out, so these rows cover the
    // writer and the two encoders.
    void emptyCaptureOpensWithItsSignals_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<quint64>("captures");
        for (int source : {WrittenByTheWriter, EncodedFromRows, EncodedFromSignalValues}) {
            QTest::addRow("%s, no capture", kSourceNames[source]) << source << quint64(0);
            QTest::addRow("%s, one capture", kSourceNames[source]) << source << quint64(1);
        }
    }

    void emptyCaptureOpensWithItsSignals()
    {
        QFETCH(int, source);
        QFETCH(quint64, captures);
        // Zero samples: the signals get their ids and widths but have no values to write.
        const RoundTrip::Generated g = RoundTrip::Generate(31, 0, {1, 12}, {2, 2});
        SdfTest::Database db;
        db.samples = 0;
        db.captures = captures;
        // Only the signals are added and no entries, so the writer finds an empty block list and
        // writes definitions alone.
        for (const SdfTest::Signal &s : g.signalList)
            db.AddSignal(s);
        SamplesInfo info;
        // The captures are set in db and here, because the writer takes them from db and the
        // encoders from this object.
        info.SetNrOfCaptures(captures);
        const QString path = NewPath();
        QVERIFY(WriteDatabase(source, db, g, info, path));

        SignalDataBaseDecoder decoder;
        SdfFileLocal file(path);
        QCOMPARE(decoder.Open(&file), 0);
        QCOMPARE(decoder.GetSamplesInfo()->GetNrOfSamples(), quint64(0));
        QCOMPARE(decoder.GetSignalIds(), (QVector<quint32>{1, 2}));
        QCOMPARE(decoder.GetSignalDefinition(2)->GetWidthInBits(), 12u);
        const qint64 none = -1;
        for (quint32 id : {1u, 2u}) {
            QCOMPARE(int(decoder.GetMaxFoldingLevel(id)), 0);
            for (quint8 level : {0, 1}) {
                const SignalValueRequest r = Request(id, 0, level);
                QVERIFY(!decoder.GetValue(&r));
                QVERIFY(!decoder.GetNextValue(&none));
                QVERIFY(!decoder.GetPreviousValue(&none));
                // The result is not looked at; what counts is that a step after selecting a signal
                // without blocks still gives nothing.
                decoder.SelectSignal(&r);
                QVERIFY(!decoder.GetNextValue(&none));
            }
        }
    }

    void timeOffsetsBeyond32Bits()
    {
        // One block of a bit and of a bus with changes at 0 and 2^40; sections follow the
        // blocks, so whole entries are in the window and the block decoder reads them directly.
        const quint64 far = quint64(1) << 40;
        SdfTest::Database db;
        // The capture reaches a little beyond the last change, so that the query at far + 5 lies
        // inside it.
        db.samples = far + 10;
        db.AddSignal({1, 1, 1, "bit", 0, 0, {}, 0});
        db.AddSignal({2, 2, 24, "bus", 0, 0, {}, 0});
        auto entry = [](quint64 sample, char value, int bytes) {
            SdfTest::Entry e;
            e.sample = sample;
            e.first = e.last = e.minimum = e.maximum = QByteArray(bytes, value);
            return e;
        };
        // Both changes go into one block, so the distance of 2^40 has to be kept within the block
        // and cannot be hidden by the start of a new one.
        auto whole = []() { return 2; };
        db.AddEntries(1, 0, {entry(0, 0, 1), entry(far, 1, 1)}, whole);
        db.AddEntries(2, 0, {entry(0, 0x11, 3), entry(far, 0x22, 3)}, whole);
        const QString path = NewPath();
        QVERIFY(SdfTest::WriteFile(path, db.Build()));

        SignalDataBaseDecoder decoder;
        SdfFileLocal file(path);
        QCOMPARE(decoder.Open(&file), 0);
        const qint64 none = -1;
        for (quint32 id : {1u, 2u}) {
            const SignalValueRequest late = Request(id, far + 5);
            // A distance cut to 32 bits would turn 2^40 into 0, and the sample compared below
            // would show it.
            SignalValue *v = decoder.GetValue(&late);
            QVERIFY(v);
            QCOMPARE(v->GetSample(), qint64(far));
            // Lowest byte of the value: 1 for the bit, 0x22 for the bus, whose three bytes are all
            // the same.
            QCOMPARE(int(v->GetData(0)[0]), id == 1 ? 1 : 0x22);
            v = decoder.GetPreviousValue(&none);
            QVERIFY(v);
            QCOMPARE(v->GetSample(), qint64(0));
            QVERIFY(!decoder.GetPreviousValue(&none));
        }
    }

    void keepHoldsAnswersTogether()
    {
        SignalDataBaseDecoder decoder;
        SdfFileLocal file(SmallDatabase());
        QCOMPARE(decoder.Open(&file), 0);
        // The setting is handed over by address, so it is a variable that can be changed and
        // passed again below.
        bool keep = true;
        decoder.SetKeepBlockCache(&keep);
        QVERIFY(decoder.GetKeepBlockCache());
        const SignalValueRequest a = Request(1, 15);
        const SignalValueRequest b = Request(7, 15);
        SignalValue *va = decoder.GetValue(&a);
        SignalValue *vb = decoder.GetValue(&b);
        // Two signals give two value objects, so both answers can be read side by side after the
        // second query.
        QVERIFY(va && vb && va != vb);
        // Sample 15 lies between the bit's changes at 10 and 20, where it is 1. The byte signal
        // has had 0x7F, which is 127, since sample 0.
        QCOMPARE(va->GetText(0, SignalValue::RadixBinary), QString("1"));
        QCOMPARE(vb->GetText(0, SignalValue::RadixUnsigned), QString("127"));
        keep = false;
        decoder.SetKeepBlockCache(&keep);
        QVERIFY(!decoder.GetKeepBlockCache());
        // Switching the setting off does not empty the cache by itself; the blocks already loaded
        // are still counted.
        QVERIFY(decoder.CachedBytes() > 0);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The .moc file has to be
// included after the class, because the class with Q_OBJECT is declared in this source file and
// not in a header.
QTEST_GUILESS_MAIN(tst_SignalDataBaseDecoder)
#include "tst_SignalDataBaseDecoder.moc"
