#pragma once

#include "foundation/messages/VelLog.h"
#include "viewer/config/actions/SdfActionNode.h"

#include <QObject>
#include <QVector>

class CfgXmlNode;
class SdfIntf;

// The recorded bus edits of a wave configuration, by dependency: the root's children work on
// signals of the database, an edit that uses another one's results hangs below it. On load the
// pending ones (results missing from the database) are applied again level by level with the ids
// they got. Edits that find no place (sources missing, or on a cycle) are kept aside and not
// written again.
class SdfActionTree : public QObject, public SdfActionNode
{
    Q_OBJECT

public:
    explicit SdfActionTree(SdfIntf *sdfIntf);
    ~SdfActionTree() override;

    // Whether the new action needs no database work; may rewrite its ids.
    bool MergeAction(SdfAction *action, bool *sameSource);
    // Applies the pending actions level by level, reopening the database after each. Each failure
    // is logged and its node and action are kept; the result is 0, so a failed replay never
    // costs the user the rest of the configuration.
    int ApplyActions(qint8 *progress, bool *changed);
    void ReadXml(const CfgXmlNode &list);
    void WriteXml(CfgXmlNode &parent) const;
    void BuildTree(QList<SdfAction *> actions);
    // Why a record read from a file cannot stand for an edit (it names signal 0, which stands for
    // "a new id" and "no source" and so no edit leaves in a record, or builds a bus wider than the
    // engine builds); empty when it can.
    static QString RecordFault(const SdfAction *action);

    bool SignalsExist(const QVector<quint32> &ids) const;
    bool FindBusOfMembers(const QVector<quint32> &ids, quint32 &id) const;
    bool SignalsInDatabase(const QVector<quint32> &ids) const;
    bool SignalsInTree(const QVector<quint32> &ids) const;
    bool SignalsInDatabaseOrTree(const QVector<quint32> &ids) const;

    int UnplacedCount() const { return m_unplaced.size(); }

signals:
    void ShowProgressBusDialog(const QString &text, bool show);
    void Log(const QString &text, VelLog::MessageType type, bool msgBox);

private:
    SdfIntf *m_sdfIntf;
    QList<SdfAction *> m_unplaced;
};
