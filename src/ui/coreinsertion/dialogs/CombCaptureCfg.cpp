/*
 * Shows one table row per trigger source, with a label and two check boxes, and a combo box for
 * the joining operator. The model's items stay empty: names and ticks live in the index widgets,
 * and the equation and both masks are computed from those on each call. SetUnits() has to come
 * before the masks are read, and SetSources() before SetEquation(), which can only tick rows that
 * exist. A click or a new operator is passed on as ConfigurationChanged().
 */
#include "ui/coreinsertion/dialogs/CombCaptureCfg.h"

#include "foundation/widgets/CheckBoxWidget.h"
#include "ui/coreinsertion/dialogs/TriggerSources.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSpacerItem>
#include <QStandardItemModel>
#include <QTableView>

CombCaptureCfg::CombCaptureCfg(QWidget *parent) : QWidget(parent), m_model(new QStandardItemModel(0, 3))
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CombCaptureCfg"));
    setWindowTitle(tr("Form"));
    resize(400, 300);
    m_grid = new QGridLayout(this);
    m_grid->setSpacing(3);
    m_grid->setContentsMargins(3, 3, 3, 3);
    m_tableView = new QTableView(this);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_grid->addWidget(m_tableView, 0, 0);
    m_functionLayout = new QHBoxLayout;
    m_label = new QLabel(tr("Source combination function"), this);
    m_label->setObjectName(QStringLiteral("label"));
    m_function = new QComboBox(this);
    // This name ties the box to on_fct_comboBox_currentIndexChanged() through
    // connectSlotsByName(); if either is renamed alone, operator changes are no longer signalled.
    m_function->setObjectName(QStringLiteral("fct_comboBox"));
    m_function->setMinimumWidth(75);
    // The order matters: SetEquation() and IsAnd() take index 0 as AND and 1 as OR.
    m_function->addItems({tr("AND"), tr("OR")});
    m_functionLayout->addWidget(m_label);
    m_functionLayout->addWidget(m_function);
    m_functionLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_grid->addLayout(m_functionLayout, 2, 0);
    m_grid->setRowStretch(0, 1000);
    m_grid->setRowStretch(2, 1);
    // Runs after the box has been named and filled, so it can be found and filling it emits no
    // ConfigurationChanged().
    QMetaObject::connectSlotsByName(this);
    m_tableView->setModel(m_model);
    m_model->setHorizontalHeaderLabels({tr("Trigger Source"), tr("Enable"), tr("Invert")});
}

CombCaptureCfg::~CombCaptureCfg()
{
    // The model was created without a parent and a view does not own its model, so it is deleted
    // here.
    delete m_model;
}

void CombCaptureCfg::SetUnits(int nrTriggerUnits, int nrCaptureUnits, int ownIndex)
{
    m_nrTriggerUnits = nrTriggerUnits;
    m_nrCaptureUnits = nrCaptureUnits;
    m_ownIndex = ownIndex;
}

void CombCaptureCfg::SetSources(const QStringList &names)
{
    // Rows are appended in list order, and Mask() derives a source number from the row, so the
    // order of the names must be kept.
    for (const QString &name : names)
        AddRow(name);
}

void CombCaptureCfg::AddRow(const QString &name)
{
    const int row = m_model->rowCount();
    // The row must exist before setIndexWidget(), which ignores an invalid index. One item is
    // enough, as the model already has three columns.
    m_model->appendRow(new QStandardItem);
    m_tableView->setRowHeight(row, 24);
    auto *label = new QLabel(name);
    label->setContentsMargins(9, 0, 0, 0);
    label->setMargin(0);
    m_tableView->setIndexWidget(m_model->index(row, 0), label);
    m_tableView->setColumnWidth(0, 250);
    for (int c = 1; c <= 2; ++c) {
        auto *box = new CheckBoxWidget;
        connect(box, &CheckBoxWidget::Clicked, this, &CombCaptureCfg::CheckedChanged);
        m_tableView->setIndexWidget(m_model->index(row, c), box);
        m_tableView->setColumnWidth(c, 100);
    }
}

QString CombCaptureCfg::RowName(int row) const
{
    const auto *label = qobject_cast<QLabel *>(m_tableView->indexWidget(m_model->index(row, 0)));
    return label ? label->text() : QString();
}

CheckBoxWidget *CombCaptureCfg::EnableBox(int row) const
{
    return qobject_cast<CheckBoxWidget *>(m_tableView->indexWidget(m_model->index(row, 1)));
}

CheckBoxWidget *CombCaptureCfg::InvertBox(int row) const
{
    return qobject_cast<CheckBoxWidget *>(m_tableView->indexWidget(m_model->index(row, 2)));
}

// Joins the terms of the enabled rows in table order: terms a and c with AND give "a && c". With
// no row enabled the result is empty. Each row must come from AddRow(), since its boxes are used
// without a null check.
QString CombCaptureCfg::Equation() const
{
    const QString separator = m_function->currentText() == QLatin1String("AND") ? QStringLiteral(" && ") : QStringLiteral(" || ");
    QString equation;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (!EnableBox(row)->IsChecked())
            continue;
        if (!equation.isEmpty())
            equation += separator;
        equation += TriggerSources::Term(RowName(row), InvertBox(row)->IsChecked());
    }
    return equation;
}

void CombCaptureCfg::SetEquation(const QString &equation)
{
    // Splitting at spaces relies on operators having spaces around them, as Equation() writes
    // them, and on terms containing none.
    QStringList parts = equation.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int i = 0; i < parts.size(); ++i) {
        if (parts[i] == QLatin1String("&&") || parts[i] == QLatin1String("||")) {
            // With several operators the last one found decides. "a && b && c" becomes a, b, c:
            // removing the && at index 1 moves b there, and the next && is then met at index 2.
            m_function->setCurrentIndex(parts[i] == QLatin1String("&&") ? 0 : 1);
            parts.removeAt(i); // the part that moves into its place is not looked at
        }
    }
    for (const QString &part : qAsConst(parts)) {
        const TriggerSources::ParsedTerm term = TriggerSources::Parse(part);
        if (term.name.isEmpty())
            continue;
        // Only rows named in the equation are touched, and a name that is not in the table is
        // ignored.
        for (int row = 0; row < m_model->rowCount(); ++row) {
            if (RowName(row) != term.name)
                continue;
            EnableBox(row)->SetChecked(true);
            InvertBox(row)->SetChecked(term.inverted);
        }
    }
}

bool CombCaptureCfg::IsAnd() const
{
    return m_function->currentIndex() == 0;
}

// Builds a mask from the ticks in one column, 1 for enable and 2 for invert. Ticked rows with
// source numbers 0 and 3 give 1 + 8 = 9.
int CombCaptureCfg::Mask(int column) const
{
    int mask = 0;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const auto *box = qobject_cast<CheckBoxWidget *>(m_tableView->indexWidget(m_model->index(row, column)));
        const int bit = TriggerSources::SourceNumber(row, m_nrTriggerUnits, m_ownIndex);
        // The limit keeps the shift inside the positive range of an int; sources numbered 31 or
        // higher are left out of the mask.
        if (box && box->IsChecked() && bit < 31)
            mask |= 1 << bit;
    }
    return mask;
}

int CombCaptureCfg::EnableMask() const
{
    return Mask(1);
}

// Reads the invert column alone, so a row that is inverted but not enabled still sets its bit,
// though Equation() omits it.
int CombCaptureCfg::InvertMask() const
{
    return Mask(2);
}

void CombCaptureCfg::CheckedChanged(const QPoint &)
{
    emit ConfigurationChanged();
}

void CombCaptureCfg::on_fct_comboBox_currentIndexChanged(int)
{
    emit ConfigurationChanged();
}
