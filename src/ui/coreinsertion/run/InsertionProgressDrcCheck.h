#pragma once

#include "ui/coreinsertion/run/InsertionProgressItem.h"

class CfgDBRunInsertion;
class QCheckBox;

// The "Design rules check" row of the netlist flow: whether the design rules check is performed
// (the run record's BypassDrcCheck, inverted).
class InsertionProgressDrcCheck : public InsertionProgressItem
{
    Q_OBJECT

public:
    explicit InsertionProgressDrcCheck(QWidget *parent = nullptr);

    void SetRunInsertion(CfgDBRunInsertion *runInsertion) { m_runInsertion = runInsertion; }
    void Refresh();

    QCheckBox *CheckBox() const { return m_checkBox; }

public slots:
    // Unticking warns that the check is not recommended, then the record follows the box.
    void DrcCheckBoxClicked(bool checked);

private:
    QCheckBox *m_checkBox;
    CfgDBRunInsertion *m_runInsertion = nullptr; // not owned
};
