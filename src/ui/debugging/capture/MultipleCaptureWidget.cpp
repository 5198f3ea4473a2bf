/*
 * Shows one row per capture unit and turns clicks into signals that carry the positions of the
 * checked rows; the captures themselves run elsewhere. Refresh builds the rows from the unit list
 * set before it, and callers then report progress through SetRunning and SetState. Whether a row
 * is checked or running is read from the row itself, so UpdateButtons has to follow a change of
 * either, of the row list or of the capture flag. Folding the list away or back changes the size
 * hints, and WidthChanged tells the surroundings.
 */
#include "ui/debugging/capture/MultipleCaptureWidget.h"
#include "ui_MultipleCaptureWidget.h"

#include "foundation/app/ImageResources.h"
#include "foundation/messages/VelMsgBox.h"
#include "foundation/widgets/UnscrolledWidth.h"
#include "foundation/widgets/WrappedLabelHeight.h"
#include "probe/widgets/CircularProgressIndicator.h"
#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBCaptureUnits.h"
#include "ui/debugging/capture/MultipleCaptureWidgetItem.h"

#include <QAbstractTextDocumentLayout>
#include <QTextEdit>
#include <QtMath>

namespace {

// The unit rows start below the buttons and the select-all box.
constexpr int kFirstUnitRow = 7;
// Both the folded and the unfolded panel ask for this height, so folding changes only the
// preferred width.
constexpr int kPanelHeight = 500;

} // namespace

MultipleCaptureWidget::MultipleCaptureWidget(QWidget *parent) : QWidget(parent), ui(new Ui::MultipleCaptureWidget)
{
    ImageResources::Load();
    // setupUi also connects the on_..._clicked slots by their names, so renaming such a slot cuts
    // its connection without a build error.
    ui->setupUi(this);
    // The states take the width of the list before they wrap; the title wraps too, so that the
    // panel leaves the page's width to the capture units' tabs.
    ui->gridLayout->setColumnStretch(1, 1);
    WrappedLabelHeight::Keep(ui->title_label);
    FollowVerticalScrollBar(ui->scrollArea, this);
    m_rememberedWidth = 100;
    connect(ui->triggerRun_label, &ClickableLabel::Clicked, this, &MultipleCaptureWidget::TriggerRun_Clicked);
    connect(ui->immediateRun_label, &ClickableLabel::Clicked, this, &MultipleCaptureWidget::ImmediateRun_Clicked);
    connect(ui->stopRun_label, &ClickableLabel::Clicked, this, &MultipleCaptureWidget::StopRun_Clicked);
    connect(ui->downloadData_label, &ClickableLabel::Clicked, this, &MultipleCaptureWidget::DownloadData_Clicked);
    ui->triggerRun_label->SetHoverHighlight(true);
    ui->immediateRun_label->SetHoverHighlight(true);
    ui->stopRun_label->SetHoverHighlight(true);
    // Why captures are off, right above the run buttons it greys: the panel scrolls, so the note
    // takes no height from the page, and it wraps anywhere a word is wider than the panel, so it
    // takes no width either.
    m_captureOffNote = new QTextEdit(ui->scrollAreaWidgetContents);
    m_captureOffNote->setObjectName(QStringLiteral("captureOff_textEdit"));
    m_captureOffNote->setReadOnly(true);
    m_captureOffNote->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_captureOffNote->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_captureOffNote->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_captureOffNote->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_captureOffNote->setStyleSheet(QStringLiteral("QTextEdit#captureOff_textEdit { background-color: #fff4d6; color: "
                                                   "#6b4700; border: 1px solid #e0a800; }"));
    m_captureOffNote->document()->setDocumentMargin(3);
    // The note has a fixed height, so it must follow its text: wrapping at a new width changes the
    // document size. A document 40.2 pixels high with a frame of 1 gives 41 + 2 = 43.
    connect(m_captureOffNote->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this](const QSizeF &size) {
                const int frame = m_captureOffNote->frameWidth();
                m_captureOffNote->setFixedHeight(qCeil(size.height()) + 2 * frame);
            });
    m_captureOffNote->hide();
    ui->verticalLayout->insertWidget(ui->verticalLayout->indexOf(ui->line) + 1, m_captureOffNote);
    // Starts unfolded through the same path as a click, once m_rememberedWidth, which sizeHint
    // reads, is set.
    on_show_pushButton_clicked();
    UpdateButtons();
}

MultipleCaptureWidget::~MultipleCaptureWidget()
{
    // The rows are taken out of ui->gridLayout, so this has to happen while ui still exists.
    RemoveItems();
    delete ui;
}

void MultipleCaptureWidget::RemoveItems()
{
    while (!m_items.isEmpty()) {
        // Deleting the row also deletes its three widgets, so they leave the grid first.
        MultipleCaptureWidgetItem *item = m_items.takeFirst();
        ui->gridLayout->removeWidget(item->CheckBox());
        ui->gridLayout->removeWidget(item->StateLabel());
        ui->gridLayout->removeWidget(item->Indicator());
        delete item;
    }
    // The spacers between the state texts and the indicators go with their rows.
    for (int i = ui->gridLayout->count() - 1; i >= 0; --i) {
        // Counting down keeps the indexes still to be visited valid, since takeAt shifts the later
        // ones. Grid rows 0 to 6 stay.
        int row = 0;
        int column = 0;
        int rowSpan = 0;
        int columnSpan = 0;
        ui->gridLayout->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        if (row >= kFirstUnitRow)
            delete ui->gridLayout->takeAt(i);
    }
}

// Unit i sits in grid row 7 + i, so unit 2 is in grid row 9, and m_items keeps the same order.
// Without a unit list, or with an empty one, no rows are left and the buttons are inactive.
void MultipleCaptureWidget::Refresh()
{
    RemoveItems();
    const int count = m_captureUnits != nullptr ? m_captureUnits->NrOfCaptureUnits() : 0;
    for (int i = 0; i < count; ++i) {
        const CfgDBCaptureUnit *unit = m_captureUnits->CaptureUnit(i);
        auto *item = new MultipleCaptureWidgetItem;
        item->SetText(unit->Name());
        item->SetState(QStringLiteral("Idle"));
        item->SetConnection(connect(item, &MultipleCaptureWidgetItem::Enabled, this, &MultipleCaptureWidget::Enabled));
        const int row = kFirstUnitRow + i;
        ui->gridLayout->addWidget(item->CheckBox(), row, 0);
        ui->gridLayout->addWidget(item->StateLabel(), row, 1);
        ui->gridLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), row, 2);
        ui->gridLayout->addWidget(item->Indicator(), row, 3);
        m_items.append(item);
    }
    UpdateButtons();
}

void MultipleCaptureWidget::SetCaptureEnabled(bool enabled)
{
    m_captureEnabled = enabled;
    UpdateButtons();
}

void MultipleCaptureWidget::SetCaptureOffReason(const QString &reason)
{
    // Setting the same text again would drop a selection made in the note and lay it out anew.
    if (reason != m_captureOffNote->toPlainText())
        m_captureOffNote->setPlainText(reason);
    m_captureOffNote->setVisible(!reason.isEmpty());
}

QString MultipleCaptureWidget::CaptureOffReason() const
{
    // Visibility is judged within the panel: the reason is returned even before the page is shown,
    // but it is empty while the list is folded away, because the note lies inside it.
    return m_captureOffNote->isVisibleTo(this) ? m_captureOffNote->toPlainText() : QString();
}

void MultipleCaptureWidget::SetRunning(int position, bool running)
{
    // value() gives a null pointer for a position outside the list, so a report for a row that
    // does not exist is ignored.
    MultipleCaptureWidgetItem *item = m_items.value(position);
    if (item == nullptr)
        return;
    if (running)
        item->Indicator()->startAnimation();
    else
        item->Indicator()->stopAnimation();
    // The indicator's animation is the running state, so the buttons are worked out after it has
    // changed.
    UpdateButtons();
}

void MultipleCaptureWidget::SetState(int position, const QString &text)
{
    if (MultipleCaptureWidgetItem *item = m_items.value(position))
        item->SetState(text);
}

// Idle and running rows are looked for separately: with one checked row running and another idle,
// starting, downloading and stopping are all active. While captures are off, all four labels are
// inactive, whatever is checked.
void MultipleCaptureWidget::UpdateButtons()
{
    bool anyIdle = false;
    bool anyRunning = false;
    for (const MultipleCaptureWidgetItem *item : qAsConst(m_items)) {
        if (!item->IsChecked())
            continue;
        if (item->IsRunning())
            anyRunning = true;
        else
            anyIdle = true;
    }
    anyIdle = anyIdle && m_captureEnabled;
    anyRunning = anyRunning && m_captureEnabled;
    ui->triggerRun_label->SetActive(anyIdle);
    ui->immediateRun_label->SetActive(anyIdle);
    ui->downloadData_label->SetActive(anyIdle);
    ui->stopRun_label->SetActive(anyRunning);
}

// With rows 0 and 3 checked and idle, row 1 checked and running and row 2 unchecked, false gives
// {0, 3} and true gives {1}.
QList<quint32> MultipleCaptureWidget::Positions(bool running) const
{
    QList<quint32> positions;
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items.at(i)->IsChecked() && m_items.at(i)->IsRunning() == running)
            positions.append(quint32(i));
    return positions;
}

// Looks at every unit, whether its row is checked or not: the first one with a data width of 0
// brings up the message and blocks the run. Without units the result is true.
bool MultipleCaptureWidget::AllUnitsHaveProbes()
{
    const int count = m_captureUnits != nullptr ? m_captureUnits->NrOfCaptureUnits() : 0;
    for (int i = 0; i < count; ++i) {
        if (m_captureUnits->CaptureUnit(i)->MaxDataWidth() == 0) {
            VelMsgBox::information(this, QStringLiteral("No Probes Defined"),
                                   QStringLiteral("A capture can not be started if no probes are defined."),
                                   QMessageBox::Ok);
            return false;
        }
    }
    return true;
}

void MultipleCaptureWidget::StartRun(bool immediate)
{
    // Off with the run buttons: no link, or a debug core that is not the project's.
    if (!m_captureEnabled)
        return;
    // Checked units that already run are left out. The list can be empty, when no checked unit is
    // idle.
    if (AllUnitsHaveProbes())
        emit StartCapture(immediate, Positions(false));
}

void MultipleCaptureWidget::TriggerRun_Clicked()
{
    StartRun(false);
}

void MultipleCaptureWidget::ImmediateRun_Clicked()
{
    StartRun(true);
}

void MultipleCaptureWidget::StopRun_Clicked()
{
    emit StopCapture(Positions(true));
}

void MultipleCaptureWidget::DownloadData_Clicked()
{
    emit DownloadData(Positions(false));
}

// The argument is ignored because the rows are counted anew. With three rows, 0 checked gives
// Unchecked, 2 PartiallyChecked and 3 Checked. Zero is tested first, so an empty list gives
// Unchecked.
void MultipleCaptureWidget::Enabled(bool)
{
    int checked = 0;
    for (const MultipleCaptureWidgetItem *item : qAsConst(m_items))
        if (item->IsChecked())
            ++checked;
    Qt::CheckState state = Qt::PartiallyChecked;
    if (checked == 0)
        state = Qt::Unchecked;
    else if (checked == m_items.size())
        state = Qt::Checked;
    // setCheckState does not emit clicked, so the select-all slot does not run and overwrite the
    // rows.
    ui->selectDeselectAll_checkBox->setCheckState(state);
    UpdateButtons();
}

void MultipleCaptureWidget::on_selectDeselectAll_checkBox_clicked(bool checked)
{
    // Once Enabled has set PartiallyChecked, the box cycles through three states, and a click can
    // land on the partial one, which also arrives here as true. The box is therefore put on a full
    // state.
    ui->selectDeselectAll_checkBox->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    for (MultipleCaptureWidgetItem *item : qAsConst(m_items)) {
        // Keeps the box silent while it is set; the buttons are worked out once, after the loop.
        const QSignalBlocker blocker(item->CheckBox());
        item->SetChecked(checked);
    }
    UpdateButtons();
}

// Works from the inside out, so that each size is taken after that of its content. The panel's own
// hint depends on whether the scroll area is hidden, so callers switch visibility first.
void MultipleCaptureWidget::ResizeToHints()
{
    ui->scrollAreaWidgetContents->adjustSize();
    ui->scrollArea->adjustSize();
    adjustSize();
    emit WidthChanged();
}

void MultipleCaptureWidget::on_hide_pushButton_clicked()
{
    // Read before anything is hidden: a panel folded at a width of 240 asks for 240 again when it
    // is unfolded.
    m_rememberedWidth = width();
    ui->scrollArea->hide();
    ui->scrollAreaWidgetContents->hide();
    ui->hide_pushButton->hide();
    ui->show_pushButton->show();
    ResizeToHints();
}

void MultipleCaptureWidget::on_show_pushButton_clicked()
{
    ui->scrollArea->show();
    ui->scrollAreaWidgetContents->show();
    ui->hide_pushButton->show();
    ui->show_pushButton->hide();
    ResizeToHints();
}

QSize MultipleCaptureWidget::sizeHint() const
{
    // isVisibleTo: the answer must not depend on whether the page itself is shown yet.
    if (ui->scrollArea->isVisibleTo(this))
        return QSize(m_rememberedWidth, kPanelHeight);
    // Folded, the panel is only as wide as the button that brings the list back.
    return QSize(ui->show_pushButton->width(), kPanelHeight);
}

QSize MultipleCaptureWidget::minimumSizeHint() const
{
    if (ui->scrollArea->isVisibleTo(this))
        return QSize(UnscrolledWidth(ui->scrollArea), QWidget::minimumSizeHint().height());
    return QWidget::minimumSizeHint();
}
