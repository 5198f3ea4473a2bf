#pragma once

#include <QString>
#include <QTemporaryFile>

// A block of Tcl in a temporary file for a tool to source, removed when this goes. The text is
// written whole or the script is not there to source: the tool would run the commands before a
// cut the disk made.
class TempTclScript
{
public:
    // "<temp folder>/<prefix>_XXXXXX.tcl".
    explicit TempTclScript(const QString &prefix);

    // Writes the text in UTF-8 and closes the file: false when it could not be made or written
    // whole.
    bool Write(const QString &text);
    QString FileName() const { return m_file.fileName(); }

private:
    QTemporaryFile m_file;
};
