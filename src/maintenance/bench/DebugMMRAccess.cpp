/*
 * Writes and reads single registers from typed hexadecimal fields, and runs register scripts from
 * a file. The constructor restores the last addresses, value and script path from the persistent
 * settings, and the slots save them again when used. Write and Read go to MMRAccess at once and
 * report through Log, whereas ExecuteFile first turns the lines into a list of entries with
 * ParseLine and then hands over the whole list in one call.
 */
#include "maintenance/bench/DebugMMRAccess.h"

#include "foundation/app/AppPersistentSettings.h"
#include "foundation/messages/ReturnMessages.h"
#include "foundation/messages/VelMsgBox.h"
#include "probe/access/MMRAccess.h"

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString KeyPattern = QStringLiteral("ProbeDebug/DebugMMRAccess/%1");
const QString FileErrorTitle = QStringLiteral("MMR file error");
// A script line is read in pieces of at most this many bytes.
constexpr qint64 MaxLineBytes = 1023;

QString Key(const char *name)
{
    return KeyPattern.arg(QLatin1String(name));
}

// Hexadecimal text, with or without "0x"; anything else counts as 0.
quint32 Hex(const QString &text)
{
    bool ok = false;
    const quint32 value = text.toUInt(&ok, 16);
    return ok ? value : 0;
}

// The settings hold these numbers in decimal and the fields show them in hexadecimal: a stored 26
// appears as "1a". A key that was never saved gives empty text, hence "0".
QString SavedHex(const char *name)
{
    return QString::number(AppPersistentSettings().value(Key(name)).toString().toUInt(), 16);
}

} // namespace

DebugMMRAccess::DebugMMRAccess(MMRAccess *access, MessageDispatcher *dispatcher, QWidget *page)
    : m_access(access), m_page(page),
      m_writeAddress(page->findChild<QLineEdit *>("writeAddress_lineEdit")),
      m_writeData(page->findChild<QLineEdit *>("writeData_lineEdit")),
      m_readAddress(page->findChild<QLineEdit *>("readAddress_lineEdit")),
      m_readData(page->findChild<QLineEdit *>("readData_lineEdit")),
      m_path(page->findChild<QLineEdit *>("mmrFileAccessPath_lineEdit"))
{
    Q_UNUSED(dispatcher)
    m_writeAddress->setText(SavedHex("WriteAddress"));
    m_writeData->setText(SavedHex("WriteData"));
    m_readAddress->setText(SavedHex("ReadAddress"));
    m_file = AppPersistentSettings().value(Key("MMR access file")).toString();
    m_path->setText(m_file);

    connect(page->findChild<QPushButton *>("write_pushButton"), &QPushButton::clicked, this, &DebugMMRAccess::Write);
    connect(page->findChild<QPushButton *>("read_pushButton"), &QPushButton::clicked, this, &DebugMMRAccess::Read);
    connect(page->findChild<QPushButton *>("mmrFileAccessPath_pushButton"), &QPushButton::clicked, this,
            &DebugMMRAccess::SelectFile);
    connect(page->findChild<QPushButton *>("mmrFileAccessExecute_pushButton"), &QPushButton::clicked, this,
            &DebugMMRAccess::ExecuteFile);
}

QString DebugMMRAccess::ParseLine(const QString &line, int lineNumber, MMRAccessEntry *entry)
{
    // Fields are separated by exactly one space, so two spaces in a row produce an empty field,
    // which counts as a field and reads as 0. Splitting an empty line still gives one empty field,
    // so taking the first is valid and the line is refused as an unknown command.
    const QStringList fields = line.split(QLatin1Char(' '));
    const QString &command = fields.at(0);
    int needed = 0;
    if (command == QLatin1String("wr"))
        needed = 3;
    else if (command == QLatin1String("wrm"))
        needed = 4;
    else if (command == QLatin1String("rd"))
        needed = 2;
    else
        return QStringLiteral("Invalid command '%1' on line %2.").arg(command).arg(lineNumber);
    // This check makes the indexed accesses below valid, since the highest index used is needed -
    // 1. Extra fields are accepted and ignored.
    if (fields.size() < needed)
        return QStringLiteral("Command '%1' on line %2 needs %3 fields, the line has %4.")
            .arg(command)
            .arg(lineNumber)
            .arg(needed)
            .arg(fields.size());

    *entry = MMRAccessEntry(needed != 2, quint8(Hex(fields.at(1)) & 0xFF));
    // needed also tells the commands apart from here on: 2 is a read, 3 a write with a value, 4 a
    // write with a value and a mask.
    if (needed >= 3)
        entry->Value = quint16(Hex(fields.at(2)));
    if (needed == 4)
        entry->Mask = quint16(Hex(fields.at(3)));
    // Empty text means the line was accepted and the entry is filled in.
    return QString();
}

void DebugMMRAccess::Write()
{
    // Register addresses have 8 bits and values 16; higher digits are cut off, so address "130"
    // becomes 0x30 and value "12345" becomes 0x2345.
    const quint8 address = quint8(Hex(m_writeAddress->text()) & 0xFF);
    const quint16 value = quint16(Hex(m_writeData->text()));
    {
        AppPersistentSettings settings;
        settings.setValue(Key("WriteAddress"), int(address));
        settings.setValue(Key("WriteData"), int(value));
    }
    const quint32 status = m_access->Write(address, value, 0xFFFF);
    const QString what = QStringLiteral(" %1 at address %2").arg(m_writeData->text(), m_writeAddress->text());
    if (status)
        emit Log(QStringLiteral("Failed writing") + what, 2);
    else
        emit Log(QStringLiteral("Written") + what, 0);
}

void DebugMMRAccess::Read()
{
    const quint8 address = quint8(Hex(m_readAddress->text()) & 0xFF);
    AppPersistentSettings().setValue(Key("ReadAddress"), int(address));
    quint16 value = 0;
    const quint32 status = m_access->Read(address, &value);
    // On failure the data field keeps its earlier content and the log gets the message that
    // belongs to the status code.
    if (status) {
        emit Log(ReturnMessages::instance()->GetMessageWithId(status), 2);
        return;
    }
    // Padded to four digits, so 0x2F shows as "002f"; the address in the log is padded to two.
    const QString valueText = QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0'));
    m_readData->setText(valueText);
    emit Log(QStringLiteral("Read MMR at %1 -> %2").arg(QStringLiteral("%1").arg(address, 2, 16, QLatin1Char('0')),
                                                      valueText),
             0);
}

void DebugMMRAccess::SelectFile()
{
    m_file = QFileDialog::getOpenFileName(nullptr, QStringLiteral("Select MMR access file"), m_file,
                                          QStringLiteral("MMR access Files (*.mmr)"));
    m_path->setText(m_file);
    AppPersistentSettings().setValue(Key("MMR access file"), m_file);
}

void DebugMMRAccess::ExecuteFile()
{
    AppPersistentSettings().setValue(Key("MMR access file"), m_file);
    QFile file(m_file);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        VelMsgBox::critical(m_page, FileErrorTitle, QStringLiteral("Failed to open file \"%1\".").arg(m_file));
        return;
    }
    // Nothing is sent while the file is being read; the accepted entries go out together after the
    // loop.
    QList<MMRAccessEntry> entries;
    int lineNumber = 0;
    while (!file.atEnd()) {
        // Text mode has already turned "\r\n" into "\n", so one character is left to remove. The
        // rest of an overlong line comes back as a further line with its own number.
        QString line = QString::fromUtf8(file.readLine(MaxLineBytes + 1));
        line.remove(QLatin1Char('\n'));
        ++lineNumber;
        MMRAccessEntry entry;
        const QString refused = ParseLine(line, lineNumber, &entry);
        if (!refused.isEmpty()) {
            // The lines before it are still sent, as a script stopped at that line would.
            VelMsgBox::critical(m_page, FileErrorTitle, refused);
            break;
        }
        entries.append(entry);
    }
    if (!entries.isEmpty())
        m_access->Execute(entries);
}
