#include "foundation/app/AppArguments.h"

#include "foundation/app/ProductInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QIODevice>

#include <cstdio>

namespace {

// The words the parser reads as options.
const QLatin1String kHelpOption("-h");
const QLatin1String kLongHelpOption("-help");
const QLatin1String kUiModeOption("-ui_mode");
const QLatin1String kSourceOption("-source");
const QLatin1String kVersionOption("-version");
const QLatin1String kIpAddressOption("-ip_addr");
const QLatin1String kPortOption("-port_nr");
const QLatin1String kProjectOption("-project");
constexpr int kLowestPort = 1;
constexpr int kHighestPort = 65535;

bool IsOptionWord(const QString &word)
{
    for (const QLatin1String &option : {kHelpOption, kLongHelpOption, kUiModeOption, kSourceOption, kVersionOption,
                                        kIpAddressOption, kPortOption, kProjectOption})
        if (word == option)
            return true;
    return false;
}

// A file named on the command line: the file the shell would open for the name, from the folder the
// program was started in (the program changes its current folder later, to the open project's). A
// name beginning with ":" is a file like any other, not one of the program's resources. ".." after
// a linked folder leads above the link's target, so the folder up to the last ".." is resolved as
// the system resolves it, and only the rest is cleaned as text; a folder that is not there keeps
// its parts as given from the first missing one on. Links elsewhere keep their names.
QString FromStartFolder(const QString &name)
{
    const QString given = name.startsWith(QLatin1Char(':')) ? QStringLiteral("./") + name : name;
    const QString path = QFileInfo(given).isAbsolute() ? given : QDir::currentPath() + QLatin1Char('/') + given;
    // A name that ends in "/" (or "/.") names a folder: the system opens no file for it, so the
    // cleaned name keeps that end.
    const bool folderEnd = path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1String("/."));
    const auto cleaned = [folderEnd](const QString &text) {
        const QString clean = QDir::cleanPath(text);
        return folderEnd && !clean.endsWith(QLatin1Char('/')) ? clean + QLatin1Char('/') : clean;
    };
    const QStringList parts = path.split(QLatin1Char('/'));
    const int lastUp = parts.lastIndexOf(QStringLiteral(".."));
    if (lastUp < 0)
        return cleaned(path);
    for (int known = lastUp + 1; known > 1; --known) {
        const QString resolved = QFileInfo(parts.mid(0, known).join(QLatin1Char('/'))).canonicalFilePath();
        if (resolved.isEmpty())
            continue;
        const QString rest = resolved + QLatin1Char('/') + parts.mid(known).join(QLatin1Char('/'));
        return known == lastUp + 1 ? cleaned(rest) : rest;
    }
    return path;
}

} // namespace

AppArguments *AppArguments::instance()
{
    static AppArguments arguments(QCoreApplication::arguments());
    return &arguments;
}

AppArguments::AppArguments(const QStringList &arguments, QIODevice *out)
    : m_versionText(ProductInfo::TitleWithVersion())
    , m_out(out)
{
    Parse(arguments);
}

QStringList AppArguments::SplitArguments(const QStringList &arguments)
{
    // The program's path comes first and is never an option, whatever its folders are called. An
    // argument that starts with an option word may hold a whole option line and is split at its
    // blanks. Any other argument is a value the caller passed on its own (the shell already split
    // the line): it stays whole, so a file name with blanks reaches the program as it is.
    QStringList words;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (i == 0 || !argument.startsWith(QLatin1Char('-')))
            words += argument;
        else
            words += argument.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    }
    return words;
}

void AppArguments::Parse(const QStringList &arguments)
{
    m_arguments = SplitArguments(arguments);
    if (m_arguments.size() <= 1)
        return;

    m_index = 1;
    while (m_index < m_arguments.size()) {
        const QString word = m_arguments.at(m_index).trimmed();
        if (word == kHelpOption || word == kLongHelpOption) {
            m_helpRequested = true;
            PrintUsage();
            ++m_index;
        } else if (word == kUiModeOption) {
            const QString value = NextValue().trimmed();
            if (value.isEmpty())
                return;
            if (value != QLatin1String("gui") && value != QLatin1String("shell")) {
                m_errorMessage = QStringLiteral("Value \"%1\" is not valid for argument \"%2\".")
                                     .arg(value, word);
                return;
            }
            m_uiMode = value;
        } else if (word == kSourceOption) {
            const QString value = NextValue();
            if (value.isEmpty())
                return;
            m_sourceFile = FromStartFolder(value);
        } else if (word == kVersionOption) {
            ++m_index;
            Print(m_versionText + QLatin1Char('\n'));
            m_exitRequested = true;
        } else if (word == kIpAddressOption) {
            const QString value = NextValue().trimmed();
            if (value.isEmpty())
                return;
            m_ipAddress = value.toLower();
        } else if (word == kPortOption) {
            const QString value = NextValue().trimmed();
            if (value.isEmpty())
                return;
            const int port = PortValue(value);
            if (port == NoPort) {
                m_errorMessage = QStringLiteral("Invalid value \"%1\" for argument \"%2\": a port is a number from "
                                                "%3 to %4.")
                                     .arg(value, word)
                                     .arg(kLowestPort)
                                     .arg(kHighestPort);
                return;
            }
            m_portNumber = port;
        } else if (word == kProjectOption) {
            const QString value = NextValue();
            if (value.isEmpty())
                return;
            m_projectFile = FromStartFolder(value);
        } else {
            // Not an option: skipped, but told (a blank word is none).
            if (!word.isEmpty())
                m_ignoredWords.append(word);
            ++m_index;
        }
    }
}

QString AppArguments::NextValue()
{
    const QString option = m_arguments.at(m_index).trimmed();
    ++m_index;
    // An empty or blank word is no value, and neither is the next option: taking it as one would
    // lose that option.
    const QString value = m_index < m_arguments.size() ? m_arguments.at(m_index) : QString();
    if (value.trimmed().isEmpty() || IsOptionWord(value.trimmed())) {
        m_errorMessage = QStringLiteral("Missing value for argument \"%1\".").arg(option);
        return QString();
    }
    ++m_index;
    // An option given again replaces its value: the earlier one is lost, which is said.
    if (m_lastValues.contains(option) && !m_repeatedOptions.contains(option))
        m_repeatedOptions.append(option);
    m_lastValues.insert(option, value);
    return value;
}

int AppArguments::PortValue(const QString &value)
{
    // Decimal digits only: no sign, no blank inside, nothing after the number.
    for (const QChar c : value)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return NoPort;
    bool ok = false;
    const int port = value.toInt(&ok, 10);
    return ok && port >= kLowestPort && port <= kHighestPort ? port : NoPort;
}

QString AppArguments::IgnoredText() const
{
    QString text;
    for (const QString &word : m_ignoredWords)
        text += QStringLiteral("Argument \"%1\" is not an option and is ignored.\n").arg(word);
    return text;
}

QString AppArguments::RepeatedText() const
{
    QString text;
    for (const QString &option : m_repeatedOptions)
        text += QStringLiteral("Argument \"%1\" is given more than once: only its last value \"%2\" is taken.\n")
                    .arg(option, m_lastValues.value(option));
    return text;
}

QString AppArguments::Usage() const
{
    const QString program = QStringLiteral("VeldrixDashboard");
    const QStringList lines = {
        QString(),
        QStringLiteral("Version:"),
        QStringLiteral("  %1").arg(m_versionText),
        QString(),
        QStringLiteral("Usage:"),
        QStringLiteral("  %1 [-h] [-help] [%2 <arg>]").arg(program, kUiModeOption),
        QStringLiteral("                   [-source <arg>] [-version]"),
        QStringLiteral("                   [-project <project>]"),
        QStringLiteral("                   [%1 <address>] [%2 <port>]").arg(kIpAddressOption, kPortOption),
        QString(),
        QStringLiteral("Options:"),
        QStringLiteral("  -h, -help   Show this help menu"),
        QStringLiteral("  %1User interface mode, allowed values are 'gui' and 'shell'")
            .arg(kUiModeOption, -12),
        QStringLiteral("  -source     Source the specified tcl file"),
        QStringLiteral("  -version    Show the application's version"),
        QStringLiteral("  -project    Load this project file"),
        QStringLiteral("  %1Link to the Vivado command server at this address (with %2)")
            .arg(kIpAddressOption, -12)
            .arg(kPortOption),
        QStringLiteral("  %1The port of that server, a number from %2 to %3")
            .arg(kPortOption, -12)
            .arg(kLowestPort)
            .arg(kHighestPort),
        QString(),
    };
    QString text;
    for (const QString &line : lines)
        text += line + QLatin1Char('\n');
    return text;
}

void AppArguments::PrintUsage()
{
    m_usageText = Usage();
    Print(m_usageText + QLatin1Char('\n'));
    m_exitRequested = true;
}

void AppArguments::Print(const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    if (m_out) {
        m_out->write(bytes);
        return;
    }
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}
