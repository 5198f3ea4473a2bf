/*
 * Loads a bitstream file into memory, splits it at the sync pattern and compares three variables
 * of the text before it with expected values. The file name and user id must be set before Check.
 * WriteImage takes its bytes from the data and offset that Check stored, so it belongs after a
 * successful Check on the same object. A failed open or search ends the check at once, while a
 * wrong variable is put to the user.
 */
#include "maintenance/BitstreamHeaderCheck.h"

#include "foundation/files/WholeFile.h"
#include "foundation/messages/VelMsgBox.h"

#include <QFile>
#include <QStringList>

namespace {
const QString GoOnOrStop = "Press Ignore to continue or abort to stop.";
}

BitstreamHeaderCheck::BitstreamHeaderCheck() : m_syncPattern(SyncPattern())
{
}

QByteArray BitstreamHeaderCheck::SyncPattern()
{
    // The parts add up to 52 bytes: 32, 8, 8 and 4. The search wants the whole sequence, so the
    // last four bytes alone do not match.
    QByteArray pattern(32, char(0xFF));
    pattern += QByteArray::fromHex("000000BB11220044");
    pattern += QByteArray(8, char(0xFF));
    pattern += QByteArray::fromHex("AA995566");
    return pattern;
}

bool BitstreamHeaderCheck::Check()
{
    if (!ReadFile())
        return false;
    const int offset = FindSyncPattern();
    if (offset < 0) {
        Ask(Critical, "Sync Pattern Not Found", QString("Sync pattern not found in file %1.").arg(m_fileName));
        return false;
    }
    // Cleared so that a repeated Check does not mix the variables of two files. A file without the
    // pattern does not get this far.
    m_variables.clear();
    ParseHeader(m_fileData.left(offset));
    m_syncOffset = offset;
    if (CheckVariable("UserID", m_userId) != 0)
        return false;
    if (CheckVariable("COMPRESS", "TRUE") != 0)
        return false;
    if (CheckVariable("ENCRYPT", "YES") != 0)
        return false;
    return true;
}

bool BitstreamHeaderCheck::ReadFile()
{
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        Ask(Critical, "File Not Found", QString("Could not find file %1").arg(m_fileName));
        return false;
    }
    m_fileData = file.readAll();
    return true;
}

int BitstreamHeaderCheck::FindSyncPattern() const
{
    return m_fileData.indexOf(m_syncPattern);
}

// A header "design;COMPRESS=TRUE;A=B=C" gives the single pair COMPRESS and TRUE: the first piece
// has no equals sign and the last splits into three parts. Pieces are not trimmed, so a stray
// blank stays in the name or value.
void BitstreamHeaderCheck::ParseHeader(const QByteArray &header)
{
    const QString text = QString::fromLatin1(header);
    for (const QString &piece : text.split(';')) {
        if (!piece.contains('='))
            continue;
        const QStringList parts = piece.split('=');
        if (parts.size() == 2)
            m_variables.append({parts.at(0), parts.at(1)});
    }
}

// The first of several equal names wins, and the match is case-sensitive. The output pair stays
// untouched when nothing matches.
bool BitstreamHeaderCheck::FindVariable(const QString &name, QPair<QString, QString> *variable) const
{
    for (const auto &v : m_variables) {
        if (v.first == name) {
            *variable = v;
            return true;
        }
    }
    return false;
}

// Returns -1 for Abort and 0 otherwise, so a mismatch passed over with Ignore looks like a match
// to Check.
int BitstreamHeaderCheck::CheckVariable(const QString &name, const QString &expected)
{
    QPair<QString, QString> variable;
    int answer = QMessageBox::Ok;
    if (FindVariable(name, &variable)) {
        if (variable.second == expected)
            return 0;
        answer = Ask(IgnoreAbort, "Variable Unexpected Value",
                     QString("Header variable \"%1\" expected to be %2").arg(name, expected)
                         + QString(", but is %1").arg(variable.second)
                         + QString(" in file \"%1\".\n").arg(m_fileName) + GoOnOrStop);
    } else {
        answer = Ask(IgnoreAbort, "Variable Not Found",
                     QString("Header variable \"%1\" not found").arg(name)
                         + QString(" in file \"%1\".\n").arg(m_fileName) + GoOnOrStop);
    }
    return answer == QMessageBox::Abort ? -1 : 0;
}

int BitstreamHeaderCheck::WriteImage(const QString &destination)
{
    // Nothing written, or an image cut short, is no image: the caller must not go on as if it
    // were there, and an earlier image of that name stays as it was.
    WholeFile file(destination);
    if (!file.Open()) {
        Ask(Critical, "Image Not Written",
            QString("Failed to open file %1 for write: %2.").arg(destination, file.ErrorString()));
        return -1;
    }
    // The offset is -1 until a search succeeds; mid with that start would return the whole file,
    // header included.
    const QByteArray image = m_syncOffset < 0 ? QByteArray() : m_fileData.mid(m_syncOffset);
    if (!file.Write(image) || !file.Commit()) {
        Ask(Critical, "Image Not Written", QString("Failed to write file %1: %2.").arg(destination, file.ErrorString()));
        return -1;
    }
    return 0;
}

int BitstreamHeaderCheck::Ask(int kind, const QString &title, const QString &text) const
{
    switch (kind) {
    case IgnoreAbort:
        return VelMsgBox::warning(nullptr, title, text,
                                  QMessageBox::StandardButtons(QMessageBox::Ignore | QMessageBox::Abort));
    case Critical:
        return VelMsgBox::critical(nullptr, title, text, QMessageBox::Ok);
    default:
        return QMessageBox::Ok;
    }
}
