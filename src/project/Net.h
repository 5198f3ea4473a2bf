#pragma once

#include <QString>

// A net or bus of the user's design that the core-insertion pages hand to the probes dictionary.
class Net
{
public:
    Net() = default;
    Net(const QString &name, qint32 width) : m_name(name), m_width(width) {}

    QString Name() const { return m_name; }
    void SetName(const QString &name) { m_name = name; }
    qint32 Width() const { return m_width; }
    void SetWidth(qint32 width) { m_width = width; }

private:
    QString m_name;
    qint32 m_width = 1;
};
