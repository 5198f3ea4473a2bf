/*
 * Generates packed sample rows for an encoder and checks the resulting database through the text
 * that sdfdump prints. Rows keeps the values of each signal separately, packs them into rows on
 * demand, and writes the expected transitions and summaries in the layout of sdfdump. Dump runs
 * the program on a finished database file and splits its output into levels and entries, which
 * CheckFolded compares with Rows as plain strings. Rows counts signals from 0, but Define gives
 * them ids from 1, so signal s is looked up in Dump as id s + 1.
 */
#pragma once

// Test fixture of the encoder tests: generated sample rows with their per-signal values, the
// transitions and folded summaries expected from them, and the database as sdfdump decodes it.

#include "sigdb/format/EncSignalDefinition.h"
#include "sigdb/format/EncSignalDefinitionList.h"

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstring>
#include <random>

namespace sdftest {

// A signal fills row bits bitOffset to bitOffset + width - 1, where bit 0 is the lowest bit of the
// row's first byte.
struct SignalSpec
{
    // Must be at least 1, as the constructor takes a remainder by it.
    int width;
    int bitOffset;
    double density;  // probability that the value changes at a row
};

// Rows of samples, and the value of every signal at every row (little-endian bytes).
class Rows
{
public:
    Rows(const QVector<SignalSpec>& specs, int rowCount, quint64 seed)
        : m_specs(specs)
        , m_rowCount(rowCount)
    {
        int bits = 0;
        for (const SignalSpec& s : specs)
            bits = qMax(bits, s.bitOffset + s.width);
        // A row reaches just to the highest bit in use: offset 10 with width 7 ends at bit 17 and
        // needs 3 bytes.
        m_rowSize = (bits + 7) / 8;
        m_rows = QByteArray(m_rowSize * rowCount, '\0');
        std::mt19937_64 random(seed);
        std::uniform_real_distribution<double> uniform(0.0, 1.0);
        for (const SignalSpec& s : specs) {
            const int bytes = (s.width + 7) / 8;
            QByteArray values(bytes * rowCount, '\0');
            QByteArray value(bytes, '\0');
            // Only bits below the width are set, so the spare high bits stay 0. Less and Hex read
            // whole bytes and depend on that.
            for (int b = 0; b < s.width; ++b)
                if (random() & 1)
                    value[b / 8] = char(value[b / 8] | (1 << (b % 8)));
            for (int r = 0; r < rowCount; ++r) {
                // The draw is at least 0 and below 1, so density 0 never changes the value and
                // density 1 changes it at every row after the first.
                if (r > 0 && uniform(random) < s.density) {
                    // Flipping one bit inside the width always yields a different value, so each
                    // change drawn here is a real transition.
                    const int flip = int(random() % quint64(s.width));
                    value[flip / 8] = char(value[flip / 8] ^ (1 << (flip % 8)));
                }
                std::copy(value.cbegin(), value.cend(), values.begin() + r * bytes);
            }
            m_values.append(values);
        }
    }

    // Replaces a signal's value at rows [from, to) (the rows are rebuilt).
    void SetValue(int signal, int from, int to, quint64 value)
    {
        // The value is stored low byte first, cut to the width, with bytes past the eighth set to
        // 0. For width 12, 0x1ABC is stored as BC 0A.
        const int bytes = ByteWidth(signal);
        for (int r = from; r < to; ++r)
            for (int i = 0; i < bytes; ++i)
                m_values[signal][r * bytes + i] =
                    char(i < 8 ? (value >> (8 * i)) & Mask(signal, i) : 0);
        // The packed rows are rebuilt at the next call of Data or Row, so a pointer fetched
        // earlier does not show the new value until then.
        m_packed = false;
    }

    int RowSize() const { return m_rowSize; }
    int RowCount() const { return m_rowCount; }
    int SignalCount() const { return m_specs.size(); }
    const SignalSpec& Spec(int signal) const { return m_specs[signal]; }
    int ByteWidth(int signal) const { return (m_specs[signal].width + 7) / 8; }
    // Packs on first use and after SetValue. Although const, it may write to m_rows, so threads
    // must not share the object while packing is still due.
    const quint8* Data() const
    {
        if (!m_packed)
            Pack();
        return reinterpret_cast<const quint8*>(m_rows.constData());
    }
    const quint8* Row(int r) const { return Data() + qptrdiff(r) * m_rowSize; }
    QByteArray Value(int signal, int row) const
    {
        return m_values[signal].mid(row * ByteWidth(signal), ByteWidth(signal));
    }
    const QByteArray& Values(int signal) const { return m_values[signal]; }

    // The list must describe the same layout as the packed rows, so width and offset come from the
    // same specs that Pack uses.
    void Define(EncSignalDefinitionList* list) const
    {
        for (int i = 0; i < m_specs.size(); ++i) {
            EncSignalDefinition d;
            d.SetId(i + 1);
            d.SetFlags(m_specs[i].width == 1 ? 1 : 2);
            d.SetName(QStringLiteral("sig%1").arg(i + 1));
            d.SetWidth(m_specs[i].width);
            d.SetBitOffset(m_specs[i].bitOffset);
            list->Add(d);
        }
    }

    // Walks from the last byte to the first to print the high byte first, always two digits a
    // byte: BC 0A becomes 0x0abc.
    static QString Hex(const QByteArray& littleEndian)
    {
        QString s = QStringLiteral("0x");
        for (int i = littleEndian.size() - 1; i >= 0; --i)
            s += QString::asprintf("%02x", quint8(littleEndian[i]));
        return s;
    }

    // Level 0 as sdfdump prints it: the first row and every row whose value differs.
    QStringList Transitions(int signal) const
    {
        QStringList out;
        const int bytes = ByteWidth(signal);
        for (int r = 0; r < m_rowCount; ++r)
            if (r == 0 || std::memcmp(At(signal, r), At(signal, r - 1), size_t(bytes)) != 0)
                out << QStringLiteral("%1 %2").arg(r).arg(Hex(Value(signal, r)));
        return out;
    }

    // The summary of rows [from, to) as sdfdump prints a folded entry starting at `from`.
    QString Summary(int signal, int from, int to) const
    {
        // Needs from < to. For 8-bit rows 3, 5, 5, 2 from row 0 the text is "0 first 0x03 last
        // 0x02 min 0x02 max 0x05".
        const int bytes = ByteWidth(signal);
        const char* lo = At(signal, from);
        const char* hi = lo;
        bool change = false;
        // Starts at the second row, so a change on the border with the previous range is not
        // counted in this one.
        for (int r = from + 1; r < to; ++r) {
            const char* v = At(signal, r);
            if (std::memcmp(v, At(signal, r - 1), size_t(bytes)) != 0)
                change = true;
            if (Less(v, lo, bytes))
                lo = v;
            if (Less(hi, v, bytes))
                hi = v;
        }
        const QByteArray first = Value(signal, from), last = Value(signal, to - 1);
        // One-bit signals have their own layout: decimal values and a change flag in place of
        // minimum and maximum.
        if (m_specs[signal].width == 1)
            return QStringLiteral("%1 first %2 last %3 change %4")
                .arg(from).arg(int(first[0])).arg(int(last[0])).arg(change ? 1 : 0);
        return QStringLiteral("%1 first %2 last %3 min %4 max %5")
            .arg(from)
            .arg(Hex(first), Hex(last), Hex(QByteArray(lo, bytes)), Hex(QByteArray(hi, bytes)));
    }

private:
    const char* At(int signal, int row) const
    {
        return m_values[signal].constData() + qptrdiff(row) * ByteWidth(signal);
    }
    // Compares unsigned numbers from the most significant byte, which is the last. A plain memcmp
    // would start at the low byte and put 0x0100 before 0x00FF.
    static bool Less(const char* a, const char* b, int bytes)
    {
        for (int i = bytes - 1; i >= 0; --i)
            if (quint8(a[i]) != quint8(b[i]))
                return quint8(a[i]) < quint8(b[i]);
        return false;
    }
    // Gives the valid bits of one value byte: for width 12, 0xFF for byte 0 and 0x0F for byte 1.
    quint8 Mask(int signal, int byte) const
    {
        const int width = m_specs[signal].width;
        if (byte < width / 8)
            return 0xFF;
        return quint8((1u << (width % 8)) - 1);
    }
    void Pack() const
    {
        m_packed = true;
        // The loop below only sets bits, so ones left from an earlier packing must be cleared
        // first. Bits that belong to no signal stay 0.
        m_rows.fill('\0');
        for (int s = 0; s < m_specs.size(); ++s) {
            const int bytes = ByteWidth(s);
            for (int r = 0; r < m_rowCount; ++r) {
                quint8* row = reinterpret_cast<quint8*>(m_rows.data()) + qptrdiff(r) * m_rowSize;
                for (int b = 0; b < m_specs[s].width; ++b) {
                    if (m_values[s][r * bytes + b / 8] & (1 << (b % 8))) {
                        // Moves value bit b to its place in the row: with offset 10, bit 3 becomes
                        // row bit 13, which is bit 5 of byte 1.
                        const int k = m_specs[s].bitOffset + b;
                        row[k / 8] = quint8(row[k / 8] | (1 << (k % 8)));
                    }
                }
            }
        }
    }

    QVector<SignalSpec> m_specs;
    int m_rowCount;
    int m_rowSize = 0;
    mutable QByteArray m_rows;
    mutable bool m_packed = false;
    // The source of all expected results; m_rows is only derived from it. Row r of a signal starts
    // at byte r * ByteWidth(signal).
    QVector<QByteArray> m_values;
};

// A database as sdfdump decodes it.
class Dump
{
public:
    static QString Program() { return QStringLiteral(VEL_BINARY_DIR "/bin/sdfdump"); }

    // Runs sdfdump at once, so the database must be complete by now. Summary and levels keep the
    // state of this moment, while Entries runs the program again.
    explicit Dump(const QString& path)
        : m_path(path)
    {
        m_summary = Run({m_path}, &m_exitCode, &m_errors);
        // Picks lines such as "  index signal 3 level 2 " followed by more text, which adds level
        // 2 to signal id 3.
        static const QRegularExpression index(QStringLiteral("^  index signal (\\d+) level (\\d+) "));
        for (const QString& line : m_summary.split('\n')) {
            const auto m = index.match(line);
            if (m.hasMatch())
                m_levels[m.captured(1).toInt()] << m.captured(2).toInt();
        }
    }

    int ExitCode() const { return m_exitCode; }
    QString Errors() const { return m_errors; }
    QString Summary() const { return m_summary; }
    // Folding levels that hold blocks of the signal.
    QList<int> Levels(int id) const
    {
        QList<int> levels = m_levels.value(id);
        // A level is recorded once per matching line and so may repeat. Sorting must come first,
        // since unique drops only neighbouring duplicates.
        std::sort(levels.begin(), levels.end());
        levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
        return levels;
    }
    // Entries of a signal at a level, "sample value..." per entry, blocks joined.
    QStringList Entries(int id, int level, int* exitCode = nullptr, QString* errorText = nullptr) const
    {
        // Without an exitCode pointer the caller cannot tell a failed run from a level with no
        // entries.
        int code = 0;
        QString errors;
        const QString text = Run({m_path, QStringLiteral("--entries"), QString::number(id),
                                  QString::number(level)}, &code, &errors);
        if (exitCode)
            *exitCode = code;
        if (errorText)
            *errorText = errors;
        QStringList entries;
        // Stays set after the first heading, so indented lines are skipped before it and collected
        // from all blocks after it.
        bool inEntries = false;
        for (const QString& line : text.split('\n')) {
            if (line.startsWith(QLatin1String("entries signal")))
                inEntries = true;
            else if (inEntries && line.startsWith(QLatin1String("    ")))
                entries << line.trimmed();
        }
        return entries;
    }

private:
    static QString Run(const QStringList& args, int* exitCode, QString* errors)
    {
        QProcess process;
        process.start(Program(), args);
        // Waits up to two minutes, in milliseconds.
        process.waitForFinished(120000);
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        *errors = QString::fromUtf8(process.readAllStandardError());
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    QString m_path;
    QString m_summary;
    QString m_errors;
    int m_exitCode = -1;
    // Keyed by signal id, in the order of the printed lines and with repeats; Levels tidies a
    // copy.
    QMap<int, QList<int>> m_levels;
};

// Checks every folded entry of a level against the rows it covers: an entry summarises the rows
// from its sample up to the next entry's sample (the last one up to the end). Returns the first
// mismatch, or an empty string.
inline QString CheckFolded(const Rows& rows, int signal, const QStringList& entries)
{
    QVector<int> starts;
    for (const QString& e : entries)
        starts << e.section(' ', 0, 0).toInt();
    for (int i = 0; i < entries.size(); ++i) {
        // Entries starting at 0 and 64 over 100 rows are checked as rows 0 to 63 and 64 to 99.
        const int end = i + 1 < starts.size() ? starts[i + 1] : rows.RowCount();
        // Tested before Summary is called, because Summary cannot describe an empty range.
        if (end <= starts[i])
            return QStringLiteral("entry %1 does not advance: %2").arg(i).arg(entries[i]);
        const QString expected = rows.Summary(signal, starts[i], end);
        if (entries[i] != expected)
            return QStringLiteral("entry %1: got \"%2\", rows give \"%3\"").arg(i).arg(entries[i], expected);
    }
    // The loop checks only from the first start onwards, so rows left out before it are caught
    // here. An empty list gives no mismatch; callers that expect entries must check for them.
    if (!starts.isEmpty() && starts[0] != 0)
        return QStringLiteral("first entry at %1, not 0").arg(starts[0]);
    return QString();
}

} // namespace sdftest
