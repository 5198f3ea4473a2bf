/*
 * Starts the Tcl library once per process and converts text between QString and Tcl's own string
 * form. Both conversions first build a Utf8Encoding, whose constructor runs Initialize, so they
 * work even before an interpreter exists. Each result is copied out of a Tcl_DString before that
 * string is freed.
 */
#include "script/TclLibrary.h"

#include <QCoreApplication>
#include <QFile>

#include <mutex>

#include <tcl.h>

void TclLibrary::Initialize()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Tcl gets null when there is no application object yet; as this block runs once, a later
        // call does not supply the path.
        const QByteArray program = QCoreApplication::instance()
                                       ? QFile::encodeName(QCoreApplication::applicationFilePath())
                                       : QByteArray();
        Tcl_FindExecutable(program.isEmpty() ? nullptr : program.constData());
        Tcl_SetSystemEncoding(nullptr, "utf-8");
    });
}

namespace {

// Tcl's "utf-8" encoding, held for the duration of one conversion.
class Utf8Encoding
{
public:
    Utf8Encoding()
    {
        TclLibrary::Initialize();
        m_encoding = Tcl_GetEncoding(nullptr, "utf-8");
    }
    ~Utf8Encoding() { Tcl_FreeEncoding(m_encoding); }
    Utf8Encoding(const Utf8Encoding &) = delete;
    Utf8Encoding &operator=(const Utf8Encoding &) = delete;

    Tcl_Encoding Get() const { return m_encoding; }

private:
    Tcl_Encoding m_encoding = nullptr;
};

} // namespace

QString TclLibrary::FromTcl(const char *text, int length)
{
    if (text == nullptr)
        return QString();
    const Utf8Encoding utf8;
    Tcl_DString external;
    Tcl_UtfToExternalDString(utf8.Get(), text, length, &external);
    const QString converted =
        QString::fromUtf8(Tcl_DStringValue(&external), Tcl_DStringLength(&external));
    Tcl_DStringFree(&external);
    return converted;
}

QByteArray TclLibrary::ToTcl(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    const Utf8Encoding utf8;
    Tcl_DString internal;
    // The explicit length carries embedded NULs through: a, NUL, b goes in as 3 bytes and comes
    // out as 4, 61 C0 80 62.
    Tcl_ExternalToUtfDString(utf8.Get(), bytes.constData(), bytes.size(), &internal);
    const QByteArray converted(Tcl_DStringValue(&internal), Tcl_DStringLength(&internal));
    Tcl_DStringFree(&internal);
    return converted;
}
