#pragma once

// Stands in for the insertion progress list and the insertion run in tests of insertion steps:
// IpInsertBase::ConnectToProgress(step, &recorder, &recorder) records every report the step sends
// and every log line, as the list and the log window would receive them.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class StepRecorder : public QObject
{
public:
    struct Progress
    {
        uint item;
        int mode;
        qint64 param1;
        qint64 param2;
    };
    struct Line
    {
        QString text;
        uint type;
        bool msgBox;
    };

    // The progress list's slots.
    void ProgressUpdate(uint item, int mode, qint64 param1, qint64 param2)
    {
        progress.append({item, mode, param1, param2});
    }
    void StatusUpdate(uint item, const QString &status) { statuses.append({item, status}); }
    void SetStatusMessage(uint item, const QString &msg) { messages.append({item, msg}); }
    // The insertion run's log signal.
    void Log(const QString &text, uint type, bool msgBox) { lines.append({text, type, msgBox}); }

    QList<int> Modes(uint item) const
    {
        QList<int> modes;
        for (const Progress &p : progress) {
            if (p.item == item)
                modes.append(p.mode);
        }
        return modes;
    }
    QStringList Statuses(uint item) const
    {
        QStringList texts;
        for (const auto &s : statuses) {
            if (s.first == item)
                texts.append(s.second);
        }
        return texts;
    }
    QString LastStatus(uint item) const
    {
        const QStringList texts = Statuses(item);
        return texts.isEmpty() ? QString() : texts.last();
    }
    QStringList Texts() const
    {
        QStringList texts;
        for (const Line &l : lines)
            texts.append(l.text);
        return texts;
    }

    QList<Progress> progress;
    QList<QPair<uint, QString>> statuses;
    QList<QPair<uint, QString>> messages;
    QList<Line> lines;
};
