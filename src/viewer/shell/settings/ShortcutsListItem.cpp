/*
 * Draws the conflict marker laid over a row's key column and shows the conflict text when its icon
 * is pressed. A change of the flag or the text runs Rebuild, which fills the layout anew; painting
 * goes by the flag, mouse handling by the label Rebuild left.
 */
#include "viewer/shell/settings/ShortcutsListItem.h"

#include "foundation/messages/VelMsgBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

// Outside any namespace: brings in the static library's pictures.
static void InitResources()
{
    Q_INIT_RESOURCE(ViewerSettings);
}

ShortcutsListItem::ShortcutsListItem(QWidget *parent) : QWidget(parent)
{
    InitResources();
    layout = new QHBoxLayout(this);
    Rebuild();
}

void ShortcutsListItem::SetWarning(bool value)
{
    if (value == warning)
        return;
    warning = value;
    Rebuild();
}

void ShortcutsListItem::SetWarningText(const QString &text)
{
    if (text == warningText)
        return;
    warningText = text;
    Rebuild();
}

void ShortcutsListItem::Rebuild()
{
    // takeAt hands over the layout item but does not delete its widget, so both are deleted; for
    // stretches and spacings widget() is null, which delete accepts.
    while (QLayoutItem *item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The old label is gone by now, and mousePressEvent takes null as no icon to hit.
    warningLabel = nullptr;
    layout->addStretch();
    if (warning) {
        warningLabel = new QLabel(this);
        warningLabel->setObjectName(QStringLiteral("Warning Label"));
        warningLabel->setPixmap(QPixmap(QStringLiteral(":/images/icons/Error.png"))
                                    .scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        warningLabel->setToolTip(warningText);
        layout->addWidget(warningLabel);
    }
    layout->addSpacing(10);
    layout->setContentsMargins(0, 0, 0, 0);
    update();
}

void ShortcutsListItem::paintEvent(QPaintEvent *)
{
    if (!warning)
        return;
    QPainter painter(this);
    QColor fill(255, 138, 121);
    // Half transparent (128 of 255), so the key text under the marker shows through.
    fill.setAlpha(128);
    painter.fillRect(contentsRect(), fill);
}

void ShortcutsListItem::mousePressEvent(QMouseEvent *event)
{
    if (warningLabel != nullptr && warningLabel->geometry().contains(event->pos())) {
        VelMsgBox::warning(this, QString(), warningText);
        update();
        return;
    }
    QWidget::mousePressEvent(event);
}
