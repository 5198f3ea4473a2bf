#include "vendortool/link/TempTclScript.h"

#include <QDir>

TempTclScript::TempTclScript(const QString &prefix)
    : m_file(QStringLiteral("%1/%2_XXXXXX.tcl").arg(QDir::tempPath(), prefix))
{
}

bool TempTclScript::Write(const QString &text)
{
    if (!m_file.open())
        return false;
    const QByteArray bytes = text.toUtf8();
    // The flush is checked: a script that fits the file's buffer is written only there.
    const bool written = m_file.write(bytes) == bytes.size() && m_file.flush();
    m_file.close();
    return written && m_file.error() == QFileDevice::NoError;
}
