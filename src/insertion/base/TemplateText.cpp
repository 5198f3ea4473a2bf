#include "insertion/base/TemplateText.h"

#include <QFile>

int TemplateText::Load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    m_text = file.readAll();
    return 0;
}

int TemplateText::Save(const QString &path) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return -1;
    const bool written = file.write(m_text) == m_text.size();
    file.close();
    return written && file.error() == QFileDevice::NoError ? 0 : -1;
}

bool TemplateText::Contains(const QString &tag) const
{
    return m_text.contains(tag.toLatin1());
}

int TemplateText::Replace(const QString &tag, const QString &value)
{
    const QByteArray latinTag = tag.toLatin1();
    if (!latinTag.isEmpty())
        m_text.replace(latinTag, value.toLatin1());
    return 0;
}

int TemplateText::ReplaceUInt64(const QString &tag, quint64 value)
{
    return Replace(tag, QString::number(value));
}

int TemplateText::ReplaceUInt(const QString &tag, qint32 value)
{
    return Replace(tag, QString::number(value));
}

int TemplateText::ReplaceDouble(const QString &tag, double value)
{
    return Replace(tag, FormatDouble(value));
}

QString TemplateText::VccGxbText(int millivolts)
{
    switch (millivolts) {
    case 950:
        return QStringLiteral("0_9V");
    case 1030:
        return QStringLiteral("1_0V");
    case 1120:
        return QStringLiteral("1_1V");
    default:
        return QString();
    }
}

QString TemplateText::FormatDouble(double value)
{
    QString text = QString::number(value, 'f', 6);
    if (!text.contains(QLatin1Char('.')))
        return text + QStringLiteral(".0");
    while (text.endsWith(QLatin1Char('0')) && text.at(text.size() - 2) != QLatin1Char('.'))
        text.chop(1);
    return text;
}
