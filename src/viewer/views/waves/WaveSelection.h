#pragma once

#include <QList>
#include <QString>

class CfgObject;
class WavesCfg;

// Turns clicks on rows into the selected flags of the configuration objects and keeps the anchor
// from which range selection and the signal-name search start. The selection itself lives in the
// objects; a change also marks the object for redraw (except SelectSignal). Objects are addressed
// by id among the displayed rows (the tree flattened through expanded nodes).
class WaveSelection
{
public:
    static constexpr int NoAnchor = -1;

    void Reset() { m_anchor = NoAnchor; }
    void SetWavesCfg(WavesCfg *cfg) { m_cfg = cfg; }
    WavesCfg *GetWavesCfg() const { return m_cfg; }
    int Anchor() const { return m_anchor; }

    // A click with the keyboard modifiers (Qt values, compared for equality); true when the
    // selection may have changed.
    bool Select(int id, int modifiers, bool force);
    void Toggle(int id);
    void SelectOnly(int id);
    void SelectRange(int a, int b);
    void ClearAll();
    // Marks every displayed object of the id selected, without redraw marks or anchor change.
    void SelectSignal(int id);
    QList<int> SelectedIds() const;
    bool IsSelectedId(int id) const;
    // The signal-name search from beside the anchor under the document's find settings.
    bool FindSignal(const QString &text, bool forward);
    bool Matches(const QString &text, const QString &name) const;

private:
    bool FindNext(const QString &text);
    bool FindPrevious(const QString &text);
    // Visits one displayed row during a search; true on a match.
    bool Visit(CfgObject *object, const QString &text);
    CfgObject *Displayed(int id) const;
    int AnchorIndex() const;

    WavesCfg *m_cfg = nullptr;
    int m_anchor = NoAnchor;
};
