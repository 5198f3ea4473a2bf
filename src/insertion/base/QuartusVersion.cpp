/*
 * Runs "quartus_sh -v", parses what it prints and keeps the version text and status in one
 * process-wide cache, from which the edition, file extensions and family code are derived.
 * QuartusVersion and QuartusVersionIn hold the cache's mutex through the whole tool run, so
 * concurrent callers wait for it to end. The helpers that take no version text read the cache
 * without refresh, so QuartusVersionIn has to run before them if they are to follow the project's
 * tool folder.
 */
#include "insertion/base/QuartusVersion.h"

#include "foundation/app/AppPersistentSettings.h"
#include "foundation/platform/ExecutableName.h"
#include "foundation/platform/ToolProcess.h"
#include "project/CfgDBFpga.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <atomic>
#include <mutex>

namespace {

constexpr quint32 StartFailed = 0x80030428;
constexpr quint32 ReadFailed = 0x80030429;

// filled tells whether text and code hold the result of a read; the mutex guards all three.
struct VersionCache
{
    std::mutex mutex;
    bool filled = false;
    QString text;
    quint32 code = 0;
};

VersionCache &Cache()
{
    static VersionCache cache;
    return cache;
}

std::atomic<int> g_timeoutMs{QuartusVersionTimeoutMs};

// Splitting at "\n" leaves the "\r" of a "\r\n" ending on the last word, and "Edition\r" would not
// match "Edition".
QString WithoutCr(QString word)
{
    return word.remove(QLatin1Char('\r'));
}

// "19.1.0", "18.1", "17.1.2std": decimal fields joined by single dots.
bool IsPlainVersion(const QString &word)
{
    // The anchors make the whole word count: "20.1.0" passes, while "v20" fails at its first
    // character and "20..1" at the empty field.
    static const QRegularExpression plain(QStringLiteral("\\A[0-9]{1,16}(?:\\.[0-9A-Za-z]{1,16}){0,7}\\z"));
    return plain.match(word).hasMatch();
}

bool IsPlainEdition(const QString &word)
{
    static const QRegularExpression plain(QStringLiteral("\\A[A-Za-z]{1,32}\\z"));
    return plain.match(word).hasMatch();
}

QString DefaultToolFolder()
{
    AppPersistentSettings settings;
    return settings.value(QStringLiteral("Quartus/Path")).toString();
}

quint32 ReadVersionIn(const QString &folder, QString *version)
{
    *version = QStringLiteral("-");
    ToolProcess process;
    process.Start(ExecutablePath(folder, QStringLiteral("quartus_sh.exe")), {QStringLiteral("-v")},
                  QIODevice::ReadWrite);
    // This is false both for a timeout and for a program that never started; the state tells them
    // apart. After a timeout the second wait has no limit, so that the process has ended before
    // its object is destroyed.
    if (!process.waitForFinished(g_timeoutMs)) {
        if (process.state() != QProcess::NotRunning) {
            process.KillGroup();
            process.waitForFinished(-1);
        }
        return StartFailed;
    }
    return ParseQuartusVersion(process.readAllStandardOutput(), version);
}

} // namespace

quint32 ParseQuartusVersion(const QByteArray &output, QString *version)
{
    *version = QStringLiteral("-");
    const int nul = output.indexOf('\0');
    const QString text = QString::fromLatin1(nul < 0 ? output : output.left(nul));
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::KeepEmptyParts);
    // Empty parts count, so a single line that ends in a newline makes two.
    if (lines.size() < 2)
        return ReadFailed;

    // Kept across lines: a refused edition on an earlier line fails the read even if a later line
    // holds a good version.
    quint32 code = 0;
    for (const QString &line : lines) {
        const QStringList words = line.split(QLatin1Char(' '), Qt::KeepEmptyParts);
        bool found = false;
        // "Version 20.1.0 Build 711 Pro Edition" sets "20.1.0" at word 0 and appends "_Pro" at
        // word 5. After a refused word the rest of the line is still examined, so the returned
        // code, not the text, tells whether the read succeeded.
        for (int i = 0; i < words.size(); ++i) {
            const QString word = WithoutCr(words.at(i));
            if (word == QLatin1String("Version")) {
                found = true;
                if (i + 1 < words.size() && IsPlainVersion(WithoutCr(words.at(i + 1))))
                    *version = WithoutCr(words.at(i + 1));
                else
                    code = ReadFailed;
            } else if (word == QLatin1String("Edition")) {
                if (i >= 2 && IsPlainEdition(WithoutCr(words.at(i - 1))))
                    *version += QLatin1Char('_') + WithoutCr(words.at(i - 1));
                else
                    code = ReadFailed;
            }
        }
        if (found)
            return code;
    }
    return ReadFailed;
}

quint32 QuartusVersion(QString &version, bool refresh)
{
    VersionCache &cache = Cache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    if (refresh)
        cache.filled = false;
    if (!cache.filled) {
        cache.code = ReadVersionIn(DefaultToolFolder(), &cache.text);
        cache.filled = true;
    }
    version = cache.text;
    return cache.code;
}

quint32 QuartusVersionIn(const QString &toolFolder, QString &version)
{
    VersionCache &cache = Cache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    // A failed read replaces an earlier good result too, so later callers get this failure.
    cache.code = ReadVersionIn(toolFolder, &cache.text);
    cache.filled = true;
    version = cache.text;
    return cache.code;
}

bool IsQuartusPro(const QString &version)
{
    return version.contains(QLatin1String("Pro"));
}

namespace {

uint NumberOf(const QString &text)
{
    bool ok = false;
    // toUInt takes the whole text or nothing: "2std" gives 0, not 2.
    const uint value = text.toUInt(&ok, 10);
    return ok ? value : 0;
}

} // namespace

uint VersionMajor(const QString &version)
{
    return NumberOf(version.section(QLatin1Char('.'), 0, 0));
}

uint VersionMinor(const QString &version)
{
    const int dot = version.indexOf(QLatin1Char('.'));
    const QString rest = dot < 0 ? version : version.mid(dot + 1);
    return NumberOf(rest.section(QLatin1Char('.'), 0, 0));
}

QString QuartusFamilyCode(const CfgDBFpga &fpga)
{
    QString version;
    QuartusVersion(version, false);
    return QuartusFamilyCode(fpga, version);
}

QString QuartusFamilyCode(const CfgDBFpga &fpga, const QString &version)
{
    // The edition decides before the device: under Standard even a Stratix 10 gives "aa10".
    if (!IsQuartusPro(version))
        return QStringLiteral("aa10");
    if (fpga.IsStratix10())
        return QStringLiteral("s10");
    if (fpga.IsArria10())
        return QStringLiteral("a10");
    if (fpga.IsCyclone10())
        return QStringLiteral("c10");
    return QString();
}

QString QuartusIpExtension()
{
    QString version;
    QuartusVersion(version, false);
    return IsQuartusPro(version) ? QStringLiteral("ip") : QStringLiteral("qsys");
}

QString QuartusPartitionExtension()
{
    QString version;
    QuartusVersion(version, false);
    return IsQuartusPro(version) ? QStringLiteral("qdb") : QStringLiteral("qxp");
}

bool PartSuffixIsS1(const QString &part, QString *suffix)
{
    if (part.size() < 2)
        return false;
    const QString last = part.right(2);
    // Written whatever the result: a part ending in "S2" returns false with suffix "S2". A name
    // shorter than two characters leaves suffix untouched.
    if (suffix)
        *suffix = last;
    return last == QLatin1String("S1");
}

void SetQuartusVersionTimeout(int ms)
{
    // A read already waiting keeps the limit it began with.
    g_timeoutMs = ms > 0 ? ms : QuartusVersionTimeoutMs;
}
