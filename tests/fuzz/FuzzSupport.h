#pragma once

// What every fuzz target shares: a core application for the code that asks Qt for one, a private
// scratch folder for inputs that must be files, and the check that turns a broken promise into a
// crash libFuzzer reports.

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace Fuzz {

// Application is QCoreApplication, or QGuiApplication for code that measures text or parses key
// names.
template <typename Application = QCoreApplication> void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new Application(argc, argv); // lives for the whole run
}

inline QByteArray Bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), int(size));
}

// The path of name in a folder of this process, holding the bytes. With VEL_FUZZ_SCRATCH set, the
// folder it names (to look at the files of a finding afterwards).
inline QString WriteScratchFile(const QString &name, const QByteArray &bytes)
{
    static QTemporaryDir temporary;
    static const QString folder = qEnvironmentVariableIsSet("VEL_FUZZ_SCRATCH")
                                      ? qEnvironmentVariable("VEL_FUZZ_SCRATCH")
                                      : temporary.path();
    const QString path = folder + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "fuzz: cannot write the scratch file %s\n", qPrintable(path));
        std::abort();
    }
    return path;
}

inline QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether the text is printable ASCII only (names that readers decoding in other ways agree on).
inline bool Ascii(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    }
    return true;
}

// A property every input must keep; a violation is a finding.
inline void Require(bool holds, const char *what)
{
    if (!holds) {
        std::fprintf(stderr, "fuzz: property violated: %s\n", what);
        std::abort();
    }
}

} // namespace Fuzz
