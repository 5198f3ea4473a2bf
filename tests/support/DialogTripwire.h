#pragma once

// The tripwire for a program a suite starts where nobody sees it (tests/support/tripwire): a modal
// dialog that opens in it can never be answered, so the program says on its standard error which
// dialog opened ("A dialog opened where nobody can answer it: ...") and ends as SIGTERM ends it
// (status 143), at once, instead of waiting until the suite's bound or time-out. A suite that
// starts such a program arms the program's environment (and depends on vel_dialog_tripwire).

#include <QDir>
#include <QProcessEnvironment>
#include <QString>

namespace DialogTripwire {

inline const QString Plugin = QStringLiteral("veldialogtripwire");
inline const QString PluginFolder = QStringLiteral(VEL_BINARY_DIR "/testplugins");
// The line the program says when the tripwire ends it.
inline const QString Said = QStringLiteral("A dialog opened where nobody can answer it: ");

// The program started with this environment ends at the first dialog that opens in it.
inline void Arm(QProcessEnvironment &environment)
{
    const QString paths = environment.value(QStringLiteral("QT_PLUGIN_PATH"));
    if (!paths.split(QDir::listSeparator()).contains(PluginFolder))
        environment.insert(QStringLiteral("QT_PLUGIN_PATH"),
                           paths.isEmpty() ? PluginFolder : paths + QDir::listSeparator() + PluginFolder);
    environment.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), Plugin);
}

inline QProcessEnvironment Armed(QProcessEnvironment environment)
{
    Arm(environment);
    return environment;
}

// For a program on a display somebody may see, whose dialogs wait for an answer as they should.
inline void Disarm(QProcessEnvironment &environment)
{
    environment.remove(QStringLiteral("QT_QPA_GENERIC_PLUGINS"));
}

} // namespace DialogTripwire
