#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

class QIODevice;

// The parsed command line of the process.
//
// Options: -h | -help, -ui_mode gui|shell, -source <file>, -version, -ip_addr <address>,
// -port_nr <port>, -project <file>. Every argument after the program's path that starts with "-"
// is split again at each blank before the options are read (an option and its value given as one
// argument); a value given as an argument of its own keeps its blanks, and so does the program's
// path, which is never read as an option. The usage (-h) and the version (-version) are printed by
// the parser itself, on standard output, and ask the program to exit. A value of an option that is
// missing, empty or blank, or is the next option word, is an error ("Missing value for argument
// ...") that ends the parse, and so is a port that is not a number from 1 to 65535 ("Invalid value
// ..."). A word that is no option is skipped and kept in IgnoredWords; an option given again
// replaces its earlier value and is kept in RepeatedOptions. The files of -source and -project are
// the files the shell would open for them, as written (blanks and a final "/" kept), in the folder
// the program was started in (the current folder at the parse).
class AppArguments
{
public:
    // PortNumber() when no usable port was given.
    static constexpr int NoPort = -1;

    // The record of this process, parsed from QCoreApplication::arguments() on the first call
    // (thread-safe). Call it only after the application object exists.
    static AppArguments *instance();

    // Parses the given argument list (the program path first) and prints to out, or to standard
    // output when out is null.
    explicit AppArguments(const QStringList &arguments, QIODevice *out = nullptr);

    bool HelpRequested() const { return m_helpRequested; }
    // The usage text printed for "-h"; empty unless it was printed.
    QString UsageText() const { return m_usageText; }
    // The usage text, whether or not it was printed.
    QString Usage() const;
    // Lower-cased and trimmed; empty when absent.
    QString IpAddress() const { return m_ipAddress; }
    // A port from 1 to 65535, or NoPort when the option is absent (or its value was refused).
    int PortNumber() const { return m_portNumber; }
    // "gui", "shell" or empty.
    QString UiMode() const { return m_uiMode; }
    // Absolute paths; empty when absent.
    QString ProjectFile() const { return m_projectFile; }
    QString SourceFile() const { return m_sourceFile; }
    // "VELDRIX Dashboard for Zevod v1.10.3"
    QString VersionText() const { return m_versionText; }
    // The last parse error; empty when none.
    QString ErrorMessage() const { return m_errorMessage; }
    // The words the parse skipped as no option, in their order.
    QStringList IgnoredWords() const { return m_ignoredWords; }
    // One line per ignored word that says so; empty when none was.
    QString IgnoredText() const;
    // The value options given more than once, each once, in the order they were repeated.
    QStringList RepeatedOptions() const { return m_repeatedOptions; }
    // One line per repeated option that names it and the value taken; empty when none was.
    QString RepeatedText() const;
    // Set once the usage or the version was printed: the program closes instead of running.
    bool ExitRequested() const { return m_exitRequested; }

private:
    AppArguments(const AppArguments &) = delete;
    AppArguments &operator=(const AppArguments &) = delete;

    static QStringList SplitArguments(const QStringList &arguments);
    void Parse(const QStringList &arguments);
    // The word after the option, as given (a file name keeps its blanks); empty when it is missing.
    QString NextValue();
    // The port a value names, or NoPort.
    static int PortValue(const QString &value);
    void PrintUsage();
    void Print(const QString &text);

    QStringList m_arguments;
    int m_index = 0;
    bool m_helpRequested = false;
    QString m_usageText;
    QString m_ipAddress;
    int m_portNumber = NoPort;
    QString m_uiMode;
    QString m_projectFile;
    QString m_sourceFile;
    QString m_versionText;
    QString m_errorMessage;
    QStringList m_ignoredWords;
    QStringList m_repeatedOptions;
    // The last value given to each value option, as given.
    QHash<QString, QString> m_lastValues;
    bool m_exitRequested = false;
    QIODevice *m_out = nullptr;
};
