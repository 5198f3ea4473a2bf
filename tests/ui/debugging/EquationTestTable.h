#pragma once

// An equation table bound to the AND part of a test project's trigger equation: rows are added
// for new probes of the given widths, with the operator masks the editors give them. Core reads
// back the pattern the debug core gets for a row's probe, Stream the whole configuration it gets.

#include "DebuggingTestProject.h"
#include "support/CorePattern.h"

#include "project/CfgDBAndOrEquation.h"
#include "project/CfgDBEquation.h"
#include "project/CfgDBEquationSignal.h"
#include "project/CfgDBTriggerSettings.h"
#include "ui/debugging/equation/EquationOperation.h"
#include "ui/debugging/equation/EquationTableView.h"

#include <QItemSelectionModel>

struct EquationTestTable
{
    // Every operator: "==" to "![...]".
    static constexpr qint32 AllOperators = 0xFF;

    EquationTestTable() : project({1}, 0) {}

    CfgDBEquation *Trigger()
    {
        return project.Entry(0)->DataGroups()->DataGroupSettings(0)->TriggerSettings()->TriggerEquation();
    }
    CfgDBAndOrEquation *And() { return Trigger()->AndEquation(); }

    // A new probe of the width in the unit's data group and a condition on it in the AND part.
    CfgDBEquationSignal *Add(int width, qint32 mask = AllOperators, EquationTableView *into = nullptr,
                             CfgDBAndOrEquation *part = nullptr)
    {
        project.AddProbe(project.Unit(0), width);
        const QList<CfgDBCaptureUnitSignal *> all = project.Unit(0)->DataGroup(0)->Signals();
        auto *c = new CfgDBEquationSignal;
        (part ? part : And())->AppendSignal(c);
        c->SetProbe(all.last()->Probe());
        c->SetOperationMask(mask);
        (into ? into : &view)->AppendCondition(c);
        widths.append(width);
        return c;
    }

    // The trigger pattern of the probe added n-th (0 first), as the capture engine programs it.
    QString Core(int n = 0)
    {
        int first = 0;
        for (int i = 0; i < n; ++i)
            first += widths.at(i);
        return CorePattern(project.db.CoreInsertion(), project.db.DesignDebugging(), 0, first, widths.at(n));
    }

    // Everything the capture engine programs into the unit's debug core: patterns, operators and
    // counters.
    QByteArray Stream()
    {
        IPCaptureCtrl ctrl(project.db.CoreInsertion(), project.db.DesignDebugging());
        ctrl.SetCaptureUnit(0);
        return ctrl.BuildStream();
    }

    // Selects the rows in the order given, as ctrl-clicks would.
    void Select(const QList<int> &rows, EquationTableView *in = nullptr)
    {
        EquationTableView *v = in ? in : &view;
        v->clearSelection();
        for (int row : rows)
            v->selectionModel()->select(v->model()->index(row, 1),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    DebuggingTestProject project;
    EquationTableView view;
    QList<int> widths;
};
