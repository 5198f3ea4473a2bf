#pragma once

#include <QVector>

class ExportSignal;

// The ordered signals of one export (column, record and identifier order); owns them.
class ExportSignalList
{
public:
    ExportSignalList() = default;
    ~ExportSignalList();

    ExportSignalList(const ExportSignalList &) = delete;
    ExportSignalList &operator=(const ExportSignalList &) = delete;

    void Append(ExportSignal *signal) { m_signals.append(signal); }
    void Clear();
    int Size() const { return m_signals.size(); }
    ExportSignal *At(int i) const { return m_signals.at(i); }
    const QVector<ExportSignal *> &Signals() const { return m_signals; }

private:
    QVector<ExportSignal *> m_signals;
};
