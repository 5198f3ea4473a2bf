/*
 * Shows a sequencer as one table row per tap, each with a source list and an invert box. The depth
 * box drives the table: its slot adds or removes rows until their number matches, and the row
 * count is then the tap count used everywhere else. Source names are kept so that taps added later
 * offer the same list. Equation, tap sources and invert mask are read from the row widgets on each
 * call, and each kind of edit ends in ConfigurationChanged().
 */
#include "ui/coreinsertion/dialogs/SeqCaptureCfg.h"

#include "ui_SeqCaptureCfg.h"

#include "foundation/widgets/CheckBoxWidget.h"
#include "ui/coreinsertion/dialogs/TriggerSources.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QStandardItemModel>

namespace {

// Bounds both the offered depths and the row count, so InvertMask() uses bits 0 to 15 at most.
constexpr int MaxTaps = 16;

} // namespace

SeqCaptureCfg::SeqCaptureCfg(QWidget *parent)
    : QWidget(parent), ui(new Ui::SeqCaptureCfg), m_model(new QStandardItemModel(0, 3))
{
    ui->setupUi(this);
    ui->tableView->setModel(m_model);
    m_model->setHorizontalHeaderLabels({tr("Sequencer Tap"), tr("Trigger Source"), tr("Invert")});
    {
        // Adding the first item to an empty box changes its index and would already build a tap;
        // the blocker holds that back until the list is complete.
        const QSignalBlocker blocker(ui->sequencerDepth_comboBox);
        for (int depth = 1; depth <= MaxTaps; ++depth)
            ui->sequencerDepth_comboBox->addItem(QString::number(depth));
    }
    // Outside the blocker on purpose: the change to index 3 runs the depth slot, which creates the
    // initial four taps. The model must be attached by then.
    ui->sequencerDepth_comboBox->setCurrentIndex(3);
}

SeqCaptureCfg::~SeqCaptureCfg()
{
    // Frees only the struct of pointers; the widgets themselves belong to their Qt parents.
    delete ui;
    delete m_model;
}

QComboBox *SeqCaptureCfg::DepthBox() const
{
    return ui->sequencerDepth_comboBox;
}

QComboBox *SeqCaptureCfg::ConstraintBox() const
{
    return ui->fct_comboBox;
}

void SeqCaptureCfg::SetUnits(int nrTriggerUnits, int nrCaptureUnits, int ownIndex)
{
    m_nrTriggerUnits = nrTriggerUnits;
    m_nrCaptureUnits = nrCaptureUnits;
    m_ownIndex = ownIndex;
}

void SeqCaptureCfg::SetSources(const QStringList &names)
{
    // Kept for AddTapRow(). The taps that exist are refilled below, which puts each back on the
    // first source, so an equation has to be set afterwards.
    m_sources = names;
    for (int row = 0; row < TapCount(); ++row) {
        QComboBox *box = SourceBox(row);
        box->clear();
        box->addItems(names);
    }
}

void SeqCaptureCfg::AddTapRow(const QString &name)
{
    const int row = m_model->rowCount();
    m_model->appendRow(new QStandardItem);
    ui->tableView->setRowHeight(row, 24);
    auto *label = new QLabel(name);
    label->setContentsMargins(9, 0, 0, 0);
    label->setMargin(0);
    ui->tableView->setIndexWidget(m_model->index(row, 0), label);
    ui->tableView->setColumnWidth(0, 150);
    auto *source = new QComboBox;
    // Filled before the signal is connected, so a new tap starts on the first source without a
    // ConfigurationChanged() of its own.
    source->addItems(m_sources);
    connect(source, qOverload<int>(&QComboBox::currentIndexChanged), this, &SeqCaptureCfg::SourceChanged);
    ui->tableView->setIndexWidget(m_model->index(row, 1), source);
    ui->tableView->setColumnWidth(1, 150);
    auto *invert = new CheckBoxWidget;
    connect(invert, &CheckBoxWidget::Clicked, this, &SeqCaptureCfg::CheckedChanged);
    ui->tableView->setIndexWidget(m_model->index(row, 2), invert);
    ui->tableView->setColumnWidth(2, 100);
}

int SeqCaptureCfg::TapCount() const
{
    return m_model->rowCount();
}

QString SeqCaptureCfg::TapName(int row) const
{
    const auto *label = qobject_cast<QLabel *>(ui->tableView->indexWidget(m_model->index(row, 0)));
    return label ? label->text() : QString();
}

QComboBox *SeqCaptureCfg::SourceBox(int row) const
{
    return qobject_cast<QComboBox *>(ui->tableView->indexWidget(m_model->index(row, 1)));
}

CheckBoxWidget *SeqCaptureCfg::InvertBox(int row) const
{
    return qobject_cast<CheckBoxWidget *>(ui->tableView->indexWidget(m_model->index(row, 2)));
}

// Every tap contributes a term, as there is no enable box: taps set to a, b and c give "a -> b ->
// c" when consecutive, and "a --> b --> c" otherwise.
QString SeqCaptureCfg::Equation() const
{
    const QString separator = ui->fct_comboBox->currentText() == QLatin1String("Consecutive") ? QStringLiteral(" -> ")
                                                                                              : QStringLiteral(" --> ");
    QStringList terms;
    for (int row = 0; row < TapCount(); ++row)
        terms << TriggerSources::Term(SourceBox(row)->currentText(), InvertBox(row)->IsChecked());
    return terms.join(separator);
}

void SeqCaptureCfg::SetEquation(const QString &equation)
{
    QStringList parts = equation.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int i = 0; i < parts.size(); ++i) {
        if (parts[i] == QLatin1String("->") || parts[i] == QLatin1String("-->")) {
            // Index 0 stands for "->", the same order IsConsecutive() relies on.
            ui->fct_comboBox->setCurrentIndex(parts[i] == QLatin1String("->") ? 0 : 1);
            parts.removeAt(i);
        }
    }
    // Terms go to taps by position, so "a -> b" sets rows 0 and 1. The depth is not changed here:
    // terms beyond the last tap are dropped, and taps without a term stay as they are.
    for (int i = 0; i < parts.size() && i < TapCount(); ++i) {
        const TriggerSources::ParsedTerm term = TriggerSources::Parse(parts[i]);
        // An unknown name leaves the tap's source unchanged, while its invert box still follows
        // the term.
        const int at = term.name.isEmpty() ? -1 : SourceBox(i)->findText(term.name, Qt::MatchExactly);
        if (at >= 0)
            SourceBox(i)->setCurrentIndex(at);
        InvertBox(i)->SetChecked(term.inverted);
    }
}

bool SeqCaptureCfg::IsConsecutive() const
{
    return ui->fct_comboBox->currentIndex() == 0;
}

QList<int> SeqCaptureCfg::TapSources() const
{
    QList<int> sources;
    // The result is in tap order, and two taps may give the same source. The list index is a
    // position among the names, which SourceNumber() turns into a source number.
    for (int row = 0; row < TapCount(); ++row)
        sources << TriggerSources::SourceNumber(SourceBox(row)->currentIndex(), m_nrTriggerUnits, m_ownIndex);
    return sources;
}

int SeqCaptureCfg::InvertMask() const
{
    int mask = 0;
    for (int row = 0; row < TapCount(); ++row)
        if (InvertBox(row)->IsChecked())
            mask |= 1 << row;
    return mask;
}

void SeqCaptureCfg::on_sequencerDepth_comboBox_currentIndexChanged(int index)
{
    // Index 0 means one tap. An index of -1, when nothing is selected, is raised to one tap as
    // well.
    const int taps = qBound(1, index + 1, MaxTaps);
    while (TapCount() < taps)
        AddTapRow(tr("Tap %1").arg(TapCount() + 1));
    // Rows go from the end, so the remaining taps keep their source and invert settings: from 6 to
    // 4, Tap 6 and then Tap 5 are removed.
    while (TapCount() > taps)
        m_model->removeRow(TapCount() - 1);
    // Sent once after both loops, so listeners read the table at its final depth.
    emit ConfigurationChanged();
}

void SeqCaptureCfg::SourceChanged(int)
{
    emit ConfigurationChanged();
}

void SeqCaptureCfg::CheckedChanged(const QPoint &)
{
    emit ConfigurationChanged();
}

void SeqCaptureCfg::on_fct_comboBox_currentIndexChanged(int)
{
    emit ConfigurationChanged();
}
