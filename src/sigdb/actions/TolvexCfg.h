#pragma once

#include <QList>
#include <QString>

class ActionTree;
class QDomElement;
class TolvexCfgAction;

// Reads the derived-signal actions of a wave configuration file (nothing else of it) and arranges
// them by dependency on the signals a capture writer has defined.
class TolvexCfg
{
public:
    static constexpr qint64 MaxFileBytes = 128 * 1024 * 1024;

    TolvexCfg(const QList<qint32> &signalIds, const QString &fileName);
    ~TolvexCfg();
    TolvexCfg(const TolvexCfg &) = delete;
    TolvexCfg &operator=(const TolvexCfg &) = delete;

    bool Exists() const;
    // 0 when the file was read (also without actions); -1 when it cannot be read, is empty, is not
    // well-formed XML, is larger than MaxFileBytes or nests deeper than the XML gate allows.
    qint32 ReadFile();
    // Appends the actions at that level of the dependency tree (0: on the defined signals).
    void GetActions(qint32 level, QList<TolvexCfgAction *> &out) const;

    // Ids separated by commas; empty parts are skipped, a part that is no number reads as 0.
    static QList<qint32> ParseIdList(const QString &text);

private:
    void ReadActionList(const QDomElement &element);

    QString m_fileName;
    QList<qint32> m_signalIds;
    ActionTree *m_tree;
    QList<TolvexCfgAction *> m_actions;
};
