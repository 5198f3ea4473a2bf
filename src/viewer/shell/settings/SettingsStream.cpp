/*
 * Turns pairs of key and value into bytes and back, in the layout of QDataStream at version
 * Qt_5_12. Writing is left to QDataStream, while reading goes through Cursor, which checks each
 * length against the bytes left before it uses it. There is no header or count: pairs follow one
 * another until the bytes end. IsPlain and the switch in Cursor::Value must name the same types.
 */
#include "viewer/shell/settings/SettingsStream.h"

#include <QDataStream>
#include <QtEndian>

#include <cstring>
#include <type_traits>

namespace {

// Reads big-endian fields of the stream, each only when the bytes hold it.
class Cursor
{
public:
    explicit Cursor(const QByteArray &bytes) : m_bytes(bytes) {}

    bool AtEnd() const { return m_at == m_bytes.size(); }

    bool Take(qint64 count, const char **data)
    {
        // Compared with the bytes left instead of added to the position, so a length near 4 GiB
        // cannot overflow, and one that passes fits an int.
        if (count < 0 || count > qint64(m_bytes.size() - m_at))
            return false;
        *data = m_bytes.constData() + m_at;
        m_at += int(count);
        return true;
    }

    template <typename T> bool Number(T *value)
    {
        const char *data = nullptr;
        if (!Take(sizeof(T), &data))
            return false;
        *value = qFromBigEndian<T>(data);
        return true;
    }

    bool Text(QString *text)
    {
        quint32 length = 0;
        if (!Number(&length))
            return false;
        // QDataStream marks a null string this way; an empty one has length 0.
        if (length == 0xFFFFFFFFu) {
            *text = QString();
            return true;
        }
        const char *data = nullptr;
        // The length counts bytes, two per UTF-16 unit: "Key" has 6, and an odd number means
        // damage. Take() comes before resize(), so no memory is asked for that the bytes do not
        // back.
        if (length % 2 != 0 || !Take(length, &data))
            return false;
        text->resize(int(length / 2));
        for (int i = 0; i < text->size(); ++i)
            (*text)[i] = QChar(qFromBigEndian<quint16>(data + 2 * i));
        return true;
    }

    bool Value(QVariant *value)
    {
        quint32 type = 0;
        // Taken only to get past it; the flag does not change how the value is read.
        quint8 isNull = 0;
        if (!Number(&type) || !Number(&isNull))
            return false;
        switch (type) {
        case QMetaType::UnknownType:
            *value = QVariant();
            return true;
        case QMetaType::Bool:
            return NumberValue<quint8>(value);
        case QMetaType::Int:
            return NumberValue<qint32>(value);
        case QMetaType::UInt:
            return NumberValue<quint32>(value);
        case QMetaType::LongLong:
            return NumberValue<qint64>(value);
        case QMetaType::ULongLong:
            return NumberValue<quint64>(value);
        case QMetaType::Double: {
            quint64 bits = 0;
            if (!Number(&bits))
                return false;
            double number = 0;
            // Number() has put the bytes in native order; the copy then reads the same bits as a
            // double.
            std::memcpy(&number, &bits, sizeof number);
            *value = QVariant(number);
            return true;
        }
        case QMetaType::QString: {
            QString text;
            if (!Text(&text))
                return false;
            *value = QVariant(text);
            return true;
        }
        default:
            // The size of an unknown type is unknown too, so nothing after it could be read.
            return false;
        }
    }

private:
    // A number of type T; a byte stands for a bool.
    template <typename T> bool NumberValue(QVariant *value)
    {
        T number = 0;
        if (!Number(&number))
            return false;
        *value = std::is_same<T, quint8>::value ? QVariant(number != 0) : QVariant::fromValue(number);
        return true;
    }

    // Only a reference: the array must outlive the cursor.
    const QByteArray &m_bytes;
    int m_at = 0;
};

} // namespace

bool SettingsStream::IsPlain(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::UnknownType:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::QString:
        return true;
    default:
        return false;
    }
}

QByteArray SettingsStream::Write(const Pairs &pairs)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Fixes the layout whatever Qt the program runs with; Cursor reads this one only.
    out.setVersion(QDataStream::Qt_5_12);
    for (const auto &pair : pairs) {
        if (IsPlain(pair.second))
            out << pair.first << pair.second;
    }
    return bytes;
}

bool SettingsStream::Read(const QByteArray &bytes, Pairs *pairs)
{
    pairs->clear();
    // Collected aside, so damaged input leaves the caller's list empty and not half filled. Empty
    // input succeeds with no pairs.
    Pairs read;
    Cursor cursor(bytes);
    while (!cursor.AtEnd()) {
        QString key;
        QVariant value;
        if (!cursor.Text(&key) || !cursor.Value(&value))
            return false;
        read.append({key, value});
    }
    *pairs = read;
    return true;
}
