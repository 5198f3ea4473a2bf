/*
 * Shows a text beside an icon that is chosen by type number or loaded from a given path. The
 * constructor sizes the icon from the text label and sets up the wrapping; later calls only
 * replace the text or the pixmap.
 */
#include "ui/coreinsertion/capture/StatusLine.h"

#include "ui_StatusLine.h"

#include "foundation/widgets/WrappedLabelHeight.h"

#include <QPixmap>

StatusLine::StatusLine(QWidget *parent) : QWidget(parent), ui(new Ui::StatusLine)
{
    ui->setupUi(this);
    // Read before the label is set up for wrapping: a hint of 16 pixels limits the icon to 20 by
    // 20.
    const int side = ui->text_label->sizeHint().height() + 4;
    ui->icon_label->setMaximumWidth(side);
    ui->icon_label->setMaximumHeight(side);
    // A long advice wraps in a narrow box, its icon beside the first line.
    WrappedLabelHeight::Keep(ui->text_label);
    ui->text_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ui->horizontalLayout->setAlignment(ui->icon_label, Qt::AlignTop);
}

StatusLine::~StatusLine()
{
    delete ui;
}

void StatusLine::SetText(const QString &text)
{
    ui->text_label->setText(text);
}

QString StatusLine::Text() const
{
    return ui->text_label->text();
}

QString StatusLine::IconPath(int type)
{
    switch (type) {
    case Information:
        return QStringLiteral(":/images/CaptureUnitStatus/Information.png");
    case Warning:
        return QStringLiteral(":/images/CaptureUnitStatus/Warning.png");
    case Error:
        return QStringLiteral(":/images/CaptureUnitStatus/Error.png");
    case Hint:
        return QStringLiteral(":/images/CaptureUnitStatus/Hint.png");
    default:
        return QString();
    }
}

void StatusLine::SetType(int type)
{
    m_type = type;
    const QString path = IconPath(type);
    // An unknown type has an empty path, and the empty pixmap then clears the icon of the previous
    // type.
    ui->icon_label->setPixmap(path.isEmpty() ? QPixmap() : QPixmap(path));
}

void StatusLine::SetIconFile(const QString &path)
{
    // Replaces the picture only; Type() still returns the last value given to SetType().
    ui->icon_label->setPixmap(QPixmap(path));
}
