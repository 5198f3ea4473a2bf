/*
 * Implements a tree row widget made of a name label, a stretch and a small close icon, with a
 * hover state that comes and goes with the mouse. The row keeps no record of whether it is
 * selected or removable. When the mouse enters, it emits a signal with a reference argument and
 * reads the answer back. A click on the icon is only passed on as the Remove signal, so the
 * receiver does the removal. The kind drives the tooltips, and the hint flag decides the colour
 * and the icon.
 */
#include "ui/coreinsertion/capture/IPTreeItem.h"

#include "foundation/widgets/ClickableLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QSpacerItem>

IPTreeItem::IPTreeItem(QWidget *parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("IPTreeItem"));
    resize(80, 20);
    setWindowTitle(tr("Form"));
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(3);
    layout->setContentsMargins(3, 0, 0, 0);
    m_label = new QLabel(tr("Label"), this);
    m_label->setObjectName(QStringLiteral("label"));
    layout->addWidget(m_label);
    layout->addItem(new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_removeLabel = new ClickableLabel(this);
    m_removeLabel->setObjectName(QStringLiteral("remove_label"));
    m_removeLabel->setMinimumSize(14, 14);
    m_removeLabel->setMaximumSize(14, 14);
    m_removeLabel->setPixmap(QPixmap(QStringLiteral(":/images/gtk-close.png")));
    m_removeLabel->setScaledContents(true);
    m_removeLabel->setAlignment(Qt::AlignCenter);
    m_removeLabel->setMargin(-5);
    m_removeLabel->setText(QString());
    layout->addWidget(m_removeLabel);

    setMouseTracking(true);
    m_label->setMouseTracking(true);
    m_removeLabel->setMouseTracking(true);
    // Taken before any hover shading, because EndHighlight() restores this copy.
    m_savedPalette = palette();
    // Signal to signal: the row forwards the click and deletes nothing itself.
    connect(m_removeLabel, &ClickableLabel::Clicked, this, &IPTreeItem::Remove);
    m_removeLabel->hide();
}

void IPTreeItem::SetKind(const QString &kind)
{
    m_kind = kind;
    RefreshToolTips();
}

void IPTreeItem::SetText(const QString &text)
{
    m_label->setText(text);
}

QString IPTreeItem::Text() const
{
    return m_label->text();
}

void IPTreeItem::RefreshToolTips()
{
    m_removeLabel->setToolTip(tr("Remove %1").arg(m_kind));
    // The kind is compared with these exact untranslated words; another kind gets no tooltip on
    // its label.
    if (m_kind == QLatin1String("Capture Unit"))
        m_label->setToolTip(tr("A capture unit implements the logic for capturing data from the target FPGA. "
                               "It is connected to up to 16 multiplexed data groups."));
    else if (m_kind == QLatin1String("Data Group"))
        m_label->setToolTip(tr("Define a data group with a logical name. Then click on 'Edit Probes' to "
                               "select the target FPGA nodes included in this data group."));
    else
        m_label->setToolTip(QString());
}

void IPTreeItem::SetHint(bool hint)
{
    m_hint = hint;
    if (hint) {
        RefreshToolTips();
        m_removeLabel->hide();
        setStyleSheet(QStringLiteral("QLabel { color : rgba(255, 83, 31, 192); }"));
    } else {
        m_removeLabel->setToolTip(QString());
        m_removeLabel->show();
    }
}

// The other row must not be null. The kind is copied before SetHint(), which may rebuild the
// tooltips from it. Signal connections and the saved palette stay those of this row.
void IPTreeItem::CopyFrom(const IPTreeItem *other)
{
    m_kind = other->m_kind;
    RefreshToolTips();
    m_label->setText(other->Text());
    SetHint(other->m_hint);
}

void IPTreeItem::EndHighlight()
{
    setAutoFillBackground(false);
    setPalette(m_savedPalette);
}

void IPTreeItem::enterEvent(QEvent *event)
{
    bool canRemove = false;
    // The answer is read right after the emit, so the slot must be connected directly. Without a
    // slot the value stays false and the icon stays hidden.
    emit CanRemove(this, canRemove);
    m_removeLabel->setVisible(canRemove);
    bool selected = false;
    emit IsSelected(selected);
    // A selected row is left unshaded, since a filled background would cover the tree's selection
    // colour.
    if (!selected) {
        QPalette shaded = palette();
        shaded.setBrush(QPalette::All, backgroundRole(), QColor(240, 240, 240));
        setAutoFillBackground(true);
        setPalette(shaded);
    }
    QWidget::enterEvent(event);
}

void IPTreeItem::leaveEvent(QEvent *event)
{
    m_removeLabel->hide();
    EndHighlight();
    QWidget::leaveEvent(event);
}

void IPTreeItem::mousePressEvent(QMouseEvent *event)
{
    // A press ends the hover shade, because the row may now become the selected one.
    m_removeLabel->setVisible(!m_hint);
    EndHighlight();
    // The base handler ignores the press, so it travels on to the parent, where the tree can
    // select the row.
    QWidget::mousePressEvent(event);
}
