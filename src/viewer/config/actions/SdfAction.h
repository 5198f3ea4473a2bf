#pragma once

#include <QString>
#include <QVector>

class CfgXmlNode;
class SdfIntf;

// One recorded bus edit that derives signals in the database (swap, split, expand, create bus).
// Recorded edits are saved with the wave configuration and applied again, with the ids they got,
// to a database that lacks their signals.
class SdfAction
{
public:
    explicit SdfAction(SdfIntf *sdfIntf);
    virtual ~SdfAction();
    SdfAction(const SdfAction &) = delete;
    SdfAction &operator=(const SdfAction &) = delete;

    virtual QString ProgressText() const = 0;
    virtual QVector<quint32> SrcIds() const = 0;
    virtual QVector<quint32> DstIds() const = 0;
    virtual void DecrementDstIds() = 0;
    int Apply(bool *changed) { return Apply(nullptr, changed); }
    // Runs the database job with the action's ids; the destination ids are in/out.
    virtual int Apply(qint8 *progress, bool *changed) = 0;
    // Called on a recorded action with a new one: true when the recorded one stands for it (its
    // ids are copied into the new action).
    virtual bool Merge(SdfAction *other, bool *sameSource);
    virtual void WriteXml(CfgXmlNode &list) const = 0;
    virtual void ReadXml(const CfgXmlNode &element) = 0;
    virtual bool IsEqual(const SdfAction *other) const;
    // The "Type" attribute of the action's element.
    virtual QString TypeText() const = 0;

    SdfIntf *GetSdfIntf() const { return m_sdfIntf; }
    // The greatest source id compared as signed numbers, -1 when there is none.
    int MaxSrcId() const;

    // The element's id list: decimal ids joined by ",", empty parts skipped, non-numbers 0.
    static QVector<quint32> ParseIds(const QString &text);
    static QString IdsText(const QVector<quint32> &ids);

protected:
    CfgXmlNode &NewElement(CfgXmlNode &list) const;
    bool IsMine(const CfgXmlNode &element) const;

private:
    SdfIntf *m_sdfIntf;
};
