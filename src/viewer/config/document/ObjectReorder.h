#pragma once

#include <QPointer>
#include <QVector>
#include <QWidget>

class CfgObject;
class WavesCfg;

// The structural edits of the configuration tree: copy, cut and paste of rows, deletion (with
// the hidden waves), swapping and making groups. Holds guarded pointers to the last copied or
// cut rows, so a row deleted in the meantime is simply no longer pasted. Never drawn.
class ObjectReorder : public QWidget
{
    Q_OBJECT

public:
    ObjectReorder(WavesCfg *cfg, QWidget *parent = nullptr);
    ~ObjectReorder() override;

    void SetObjects(const QVector<CfgObject *> &objects, bool cut);
    void PasteAt(CfgObject *target, bool before);
    void PasteCopies(bool before, CfgObject *target, const QVector<CfgObject *> &objects);
    // Returns the objects as they stand in the tree afterwards (moved waves are new objects).
    QVector<CfgObject *> PasteMoved(bool before, CfgObject *target, QVector<CfgObject *> objects);
    void DeleteObjects(const QVector<CfgObject *> &objects, bool toHidden, bool fromHidden);
    void SwapObjects(const QVector<CfgObject *> &objects);
    void MakeGroup(const QString &name, const QVector<CfgObject *> &objects);
    void FixIndentLevels(const QVector<CfgObject *> &objects);

    // Deletion without a reorderer (the load sequence of a document that has none).
    static void Delete(WavesCfg *cfg, QVector<CfgObject *> objects, bool toHidden, bool fromHidden);

private:
    QVector<CfgObject *> HeldObjects() const;
    // The bus of a bit row, else the row itself.
    static CfgObject *Anchor(CfgObject *target);
    static bool IsAncestor(const CfgObject *ancestor, const CfgObject *object);

    WavesCfg *m_cfg;
    QVector<QPointer<CfgObject>> m_held;
    bool m_Cut = true;
};
