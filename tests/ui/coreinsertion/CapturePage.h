#pragma once

// The capture-configuration page on a project of its own, shown and active so that keys and
// focus reach it, with the helpers a test needs to read the tree and type into the editors.

#include "project/CfgDB.h"
#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBCaptureUnitSignal.h"
#include "project/CfgDBCaptureUnits.h"
#include "project/CfgDBCoreInsertion.h"
#include "project/CfgDBDataGroup.h"
#include "ui/coreinsertion/capture/CaptureUnit.h"
#include "ui/coreinsertion/capture/CaptureUnits.h"
#include "ui/coreinsertion/capture/DataGroup.h"
#include "ui/coreinsertion/capture/IPTree.h"
#include "ui/coreinsertion/capture/IPTreeItem.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

namespace CapturePage {

struct Fixture
{
    CfgDB project;
    CaptureUnits page;

    explicit Fixture(int flow = 0)
    {
        project.SetFlow(flow);
        page.resize(1100, 700);
        page.show();
        QApplication::setActiveWindow(&page);
        if (!QTest::qWaitForWindowActive(&page))
            qWarning("page not active");
        page.SetConfiguration(&project);
        page.Refresh();
    }

    CfgDBCaptureUnits *Units() { return project.CoreInsertion()->CaptureUnits(); }
    CfgDBCaptureUnit *Unit(int i) { return Units()->CaptureUnit(i); }
    IPTree *Tree() { return page.Tree(); }

    template <class T>
    T *Find(QWidget *in, const char *name)
    {
        T *widget = in->findChild<T *>(QLatin1String(name));
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }
    QLabel *CountLabel() { return Find<QLabel>(&page, "nrCaptureUnits_label"); }

    // The texts of the rows as drawn: units with their groups indented by two blanks.
    QStringList Rows()
    {
        QStringList rows;
        for (int u = 0; u < Tree()->topLevelItemCount(); ++u) {
            QTreeWidgetItem *unitRow = Tree()->topLevelItem(u);
            IPTreeItem *w = Tree()->RowWidget(unitRow);
            rows << (w ? w->Text() : QStringLiteral("<editing>"));
            for (int g = 0; g < unitRow->childCount(); ++g) {
                IPTreeItem *gw = Tree()->RowWidget(unitRow->child(g));
                rows << QStringLiteral("  ") + (gw ? gw->Text() : QStringLiteral("<editing>"));
            }
        }
        return rows;
    }

    // A double click on the row's widget, as the user gives it.
    void DoubleClick(QTreeWidgetItem *row)
    {
        Tree()->scrollToItem(row);
        QWidget *w = Tree()->itemWidget(row, 0);
        QTest::mouseClick(w, Qt::LeftButton);
        QTest::mouseDClick(w, Qt::LeftButton);
    }

    // Replaces the text of the tree's line edit and presses the key.
    void TypeName(const QString &name, Qt::Key key = Qt::Key_Return)
    {
        QLineEdit *line = Tree()->EditLine();
        QVERIFY(line);
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        if (name.isEmpty())
            QTest::keyClick(line, Qt::Key_Delete);
        else
            QTest::keyClicks(line, name);
        QTest::keyClick(line, key);
    }

    QString CurrentText()
    {
        IPTreeItem *w = Tree()->RowWidget(Tree()->currentItem());
        return w ? w->Text() : QString();
    }
};

// Replaces a field's text as a user does: click into it, select all, type, Return.
inline void TypeInto(QLineEdit *field, const QString &text)
{
    QTest::mouseClick(field, Qt::LeftButton);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Delete);
    else
        QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

inline QStringList SignalNames(const CfgDBDataGroup *group)
{
    QStringList names;
    for (const CfgDBCaptureUnitSignal *s : group->Signals())
        names << s->ProbeName();
    return names;
}

inline QString TriggerFlags(const CfgDBDataGroup *group)
{
    QString flags;
    for (const CfgDBCaptureUnitSignal *s : group->Signals())
        flags += s->Trigger() ? QLatin1Char('T') : QLatin1Char('-');
    return flags;
}

} // namespace CapturePage
