/*
 * Shows one step as a title, a status text and a progress bar, and translates numeric progress
 * reports into bar changes. The last real maximum is kept in m_maximum, because the busy display
 * overwrites the bar's own range; the half and full reports restore it before they set a value.
 * Subclasses rearrange the grid to make room for their own widgets.
 */
#include "ui/coreinsertion/run/InsertionProgressItem.h"

#include "ui_InsertionProgressItem.h"

#include <limits>

namespace {

// Reports carry 64-bit numbers but the bar takes int. Saturating keeps the sign and order where a
// plain cast could wrap: 3000000000 becomes 2147483647.
int ClampToInt(qint64 v)
{
    if (v > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(v);
}

} // namespace

InsertionProgressItem::InsertionProgressItem(QWidget *parent)
    : QWidget(parent), ui(new Ui::InsertionProgressItem)
{
    const QString name = objectName();
    ui->setupUi(this);
    if (!name.isEmpty())
        setObjectName(name);
    m_maximum = 100;
    ui->progressBar->setRange(0, 100);
    ui->progressBar->setValue(0);
    ui->progressBar->show();
}

InsertionProgressItem::~InsertionProgressItem()
{
    delete ui;
}

QLabel *InsertionProgressItem::TitleLabel() const
{
    return ui->title_label;
}

QLabel *InsertionProgressItem::StatusLabel() const
{
    return ui->status_label;
}

QProgressBar *InsertionProgressItem::ProgressBar() const
{
    return ui->progressBar;
}

QGridLayout *InsertionProgressItem::Grid() const
{
    return ui->gridLayout;
}

// Moves the three base widgets within grid row 0 and clears the stretch and minimum width of the
// existing columns. Subclasses therefore have to call it before setting their own stretch, or that
// would be wiped.
void InsertionProgressItem::MoveBaseItems(int titleColumn, int statusColumn, int barColumn)
{
    const struct {
        QWidget *widget;
        int column;
    } moves[] = {{ui->title_label, titleColumn}, {ui->status_label, statusColumn}, {ui->progressBar, barColumn}};
    for (const auto &m : moves) {
        ui->gridLayout->removeWidget(m.widget);
        ui->gridLayout->addWidget(m.widget, 0, m.column);
    }
    // The form's stretch on column 0 belongs to the title; subclasses set their own.
    for (int c = 0; c < ui->gridLayout->columnCount(); ++c) {
        ui->gridLayout->setColumnStretch(c, 0);
        ui->gridLayout->setColumnMinimumWidth(c, 0);
    }
}

void InsertionProgressItem::Reset()
{
    ui->progressBar->setValue(0);
    ui->status_label->setText(QStringLiteral("-"));
}

void InsertionProgressItem::SetTitle(const QString &title)
{
    ui->title_label->setText(title);
}

QString InsertionProgressItem::Title() const
{
    return ui->title_label->text();
}

void InsertionProgressItem::SetErrorTitle(const QString &text)
{
    ui->title_label->setText(QStringLiteral("<font color='red'>%1</font>").arg(text));
}

void InsertionProgressItem::RestoreMaximum()
{
    // After a range of 0 to 40 and a busy phase the bar stands at 0 to 0; this brings back 40, so
    // a half report then shows 20.
    if (ui->progressBar->maximum() != m_maximum)
        ui->progressBar->setMaximum(m_maximum);
}

void InsertionProgressItem::SetProgressHalf()
{
    RestoreMaximum();
    // Integer division rounds down: a maximum of 25 gives 12.
    ui->progressBar->setValue(ui->progressBar->maximum() / 2);
}

void InsertionProgressItem::SetProgressFull()
{
    RestoreMaximum();
    ui->progressBar->setValue(ui->progressBar->maximum());
}

void InsertionProgressItem::SetRange(int minimum, int maximum)
{
    m_maximum = maximum;
    ui->progressBar->setRange(minimum, maximum);
}

void InsertionProgressItem::SetValue(int value)
{
    // QProgressBar ignores a value outside its range, so the range has to be reported before the
    // values that need it.
    ui->progressBar->setValue(value);
}

void InsertionProgressItem::SetBusy()
{
    // An empty range makes QProgressBar show a moving busy indicator. m_maximum is left untouched
    // so that RestoreMaximum() can undo this.
    ui->progressBar->setRange(0, 0);
}

void InsertionProgressItem::ShowProgressBar()
{
    ui->progressBar->show();
}

void InsertionProgressItem::ProgressUpdate(int kind, qint64 value, qint64 maximum)
{
    switch (kind) {
    case KindRange:
        // Both ends have to be given; if either is NoValue, the range becomes 0 to 100. As NoValue
        // is -1, a range cannot start or end at -1.
        if (value != NoValue && maximum != NoValue)
            SetRange(ClampToInt(value), ClampToInt(maximum));
        else
            SetRange(0, 100);
        break;
    case KindBusy:
        SetBusy();
        break;
    case KindValue:
        SetValue(value == NoValue ? 0 : ClampToInt(value));
        break;
    case KindHalf:
        SetProgressHalf();
        break;
    case KindFull:
        SetProgressFull();
        break;
    // An unknown kind leaves the bar as it is.
    default:
        break;
    }
}

void InsertionProgressItem::StatusUpdate(const QString &text)
{
    ui->status_label->setText(text);
}
