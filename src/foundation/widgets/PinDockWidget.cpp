/*
 * Builds a dock widget whose content folds away when it is unpinned and opens again while the
 * mouse is over the dock. PinSlot switches between the two states: unpinning records the content's
 * size, and from then on enterEvent and leaveEvent open and fold the content by changing its
 * maximum size alone. One title bar widget serves both orientations, its layout rebuilt around the
 * same labels. The area last reported to dockLocationChangedSlot decides whether width or height
 * is folded.
 */
#include "foundation/widgets/PinDockWidget.h"

#include "foundation/widgets/ClickableLabel.h"
#include "foundation/app/ImageResources.h"

#include <QBoxLayout>
#include <QLabel>
#include <QVariant>

namespace {

ClickableLabel *TitleButton(const char *picture, const QString &toolTip, QWidget *parent)
{
    auto *label = new ClickableLabel(parent);
    label->setFixedSize(12, 12);
    label->setScaledContents(true);
    label->setPixmap(QPixmap(QLatin1String(picture)));
    label->setToolTip(toolTip);
    return label;
}

} // namespace

PinDockWidget::PinDockWidget(QWidget *parent, Qt::WindowFlags flags)
    : QDockWidget(parent, flags),
      m_titleBarStyle(QStringLiteral("QWidget[DockTitle=true] { border: 1px solid darkgray; }"))
{
    ImageResources::Load();
    m_titleBar.setProperty("DockTitle", true);
    m_titleBar.setStyleSheet(m_titleBarStyle);
    m_titleLabel = new QLabel();
    m_titleLabel->setContentsMargins(10, 0, 0, 0);
    m_pinLabel = TitleButton("://images/dock/pin_active.png", tr("Pin"), &m_titleBar);
    m_closeLabel = TitleButton("://images/dock/close.png", tr("Close"), &m_titleBar);
    connect(m_pinLabel, &ClickableLabel::Clicked, this, &PinDockWidget::PinSlot);
    connect(m_closeLabel, &ClickableLabel::Clicked, this, &QWidget::hide);
    BuildHorizontalTitleBar();
    connect(this, &QDockWidget::topLevelChanged, this, &PinDockWidget::topLevelChangedSlot);
    connect(this, &QDockWidget::dockLocationChanged, this,
            &PinDockWidget::dockLocationChangedSlot);
}

PinDockWidget::~PinDockWidget()
{
    // The title bar is a member: take it off the dock before the base class would delete it.
    setTitleBarWidget(nullptr);
    // Without a parent the member is destroyed once, by its own destructor, which also deletes the
    // pin and close labels, its children.
    m_titleBar.setParent(nullptr);
    delete m_titleLabel;
}

void PinDockWidget::SetTitle(const QString &title)
{
    m_titleLabel->setText(title);
}

void PinDockWidget::BuildHorizontalTitleBar()
{
    setFeatures(features() & ~QDockWidget::DockWidgetVerticalTitleBar);
    // A widget takes a new layout only once the old one is gone; deleting a layout leaves the
    // labels it arranged alive.
    delete m_titleBar.layout();
    auto *layout = new QHBoxLayout(&m_titleBar);
    layout->setContentsMargins(2, 2, 2, 2);
    m_titleLabel->setParent(&m_titleBar);
    // setParent hides a widget, and the vertical bar hides this label too, so it has to be shown
    // again.
    m_titleLabel->show();
    layout->addWidget(m_titleLabel);
    layout->addStretch(1);
    layout->addWidget(m_pinLabel);
    layout->addWidget(m_closeLabel);
    m_titleBar.setStyleSheet(m_titleBarStyle);
    setTitleBarWidget(&m_titleBar);
}

void PinDockWidget::BuildVerticalTitleBar()
{
    setFeatures(features() | QDockWidget::DockWidgetVerticalTitleBar);
    delete m_titleBar.layout();
    auto *layout = new QVBoxLayout(&m_titleBar);
    layout->setContentsMargins(2, 2, 2, 2);
    m_titleLabel->hide();
    layout->addWidget(m_closeLabel);
    layout->addWidget(m_pinLabel);
    layout->addStretch(1);
    m_titleBar.setStyleSheet(m_titleBarStyle);
    setTitleBarWidget(&m_titleBar);
}

bool PinDockWidget::IsSideArea() const
{
    return m_area == Qt::LeftDockWidgetArea || m_area == Qt::RightDockWidgetArea;
}

// Folds the content by a maximum of 0 in one direction: width at the left or right, height
// elsewhere. The other direction keeps its limit.
void PinDockWidget::Collapse()
{
    if (!widget())
        return;
    if (IsSideArea())
        widget()->setMaximumWidth(0);
    else
        widget()->setMaximumHeight(0);
}

void PinDockWidget::PinSlot()
{
    if (m_pinned) {
        if (widget()) {
            // The size has to be read before Collapse shrinks it; a content of 300 by 200 gets
            // these numbers back as its maximum on hovering or pinning.
            m_contentWidth = widget()->width();
            m_contentHeight = widget()->height();
        }
        if (IsSideArea())
            BuildVerticalTitleBar();
        Collapse();
        m_pinned = false;
        // Clears a flag left set when the dock was pinned while open by hovering; otherwise the
        // next enterEvent would not open it.
        m_openedByHovering = false;
        m_pinLabel->setPixmap(QPixmap(QStringLiteral("://images/dock/pin.png")));
        setFeatures(features() & ~QDockWidget::DockWidgetFloatable);
    } else {
        if (widget()) {
            widget()->setMaximumWidth(m_contentWidth);
            widget()->setMaximumHeight(m_contentHeight);
        }
        m_pinned = true;
        BuildHorizontalTitleBar();
        m_pinLabel->setPixmap(QPixmap(QStringLiteral("://images/dock/pin_active.png")));
        setFeatures(features() | QDockWidget::DockWidgetFloatable);
    }
}

void PinDockWidget::enterEvent(QEvent *event)
{
    if (!m_pinned && !m_openedByHovering) {
        m_openedByHovering = true;
        if (widget())
            widget()->setMaximumSize(m_contentWidth, m_contentHeight);
    }
    QDockWidget::enterEvent(event);
}

void PinDockWidget::leaveEvent(QEvent *event)
{
    // The flag pairs a fold with an earlier opening, so a leave that follows no opening changes
    // nothing.
    if (!m_pinned && m_openedByHovering) {
        m_openedByHovering = false;
        Collapse();
    }
    QDockWidget::leaveEvent(event);
}

void PinDockWidget::topLevelChangedSlot(bool floating)
{
    m_pinLabel->setVisible(!floating);
}

void PinDockWidget::dockLocationChangedSlot(Qt::DockWidgetArea area)
{
    if (widget() && parentWidget()) {
        widget()->setMaximumWidth(parentWidget()->width());
        widget()->setMaximumHeight(parentWidget()->height());
    }
    m_area = area;
}

void PinDockWidget::FloatSlot()
{
    if (isFloating()) {
        setFloating(false);
    } else {
        setFloating(true);
        move(pos() - QPoint(10, 10));
    }
}
