/*
 * Builds a strip of two clickable pictures on stacked layers, the upper one masked down to its
 * picture so that the lower one still gets clicks. The constructor sets up layers and connections,
 * eventFilter keeps the mask in step with the right picture, and a click on either picture ends in
 * OpenWebSite.
 */
#include "app/Banner.h"

#include "app/WebAddresses.h"
#include "foundation/widgets/ClickableLabel.h"
#include "foundation/app/ImageResources.h"

#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QStackedLayout>
#include <QUrl>

Banner::Banner(QWidget *parent) : QWidget(parent)
{
    ImageResources::Load();
    auto *stack = new QStackedLayout(this);
    stack->setStackingMode(QStackedLayout::StackAll);

    auto *rightLayer = new QWidget(this);
    auto *rightLayout = new QHBoxLayout(rightLayer);
    rightLayout->addStretch(1);
    m_right = new ClickableLabel(rightLayer);
    m_right->setPixmap(QPixmap(QStringLiteral("://images/banner/BannerRightMid.png")));
    rightLayout->addWidget(m_right, 0);

    auto *leftLayer = new QWidget(this);
    auto *leftLayout = new QHBoxLayout(leftLayer);
    m_left = new ClickableLabel(leftLayer);
    m_left->setPixmap(QPixmap(QStringLiteral("://images/banner/BannerLeftTop.png")));
    leftLayout->addWidget(m_left, 0);
    leftLayout->addStretch(1);

    stack->addWidget(rightLayer);
    stack->addWidget(leftLayer);
    // In StackAll mode the layers are all visible and the current one is raised, so index 0 puts
    // the right layer on top.
    stack->setCurrentIndex(0);

    // The right layer lies on top of the left one; outside its picture it lets clicks through
    // to the left picture.
    m_right->installEventFilter(this);

    for (ClickableLabel *label : {m_left, m_right}) {
        label->SetSunkenWhenPressed(false);
        connect(label, &ClickableLabel::Clicked, this, &Banner::OpenWebSite);
    }
}

bool Banner::eventFilter(QObject *watched, QEvent *event)
{
    // The label's geometry is in its parent's coordinates, as the parent's mask needs. Move
    // matters too: a wider strip shifts the picture without resizing it.
    if (watched == m_right && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        m_right->parentWidget()->setMask(m_right->geometry());
    return QWidget::eventFilter(watched, event);
}

void Banner::OpenWebSite()
{
    QDesktopServices::openUrl(QUrl(QLatin1String(WebAddresses::WebSite), QUrl::TolerantMode));
}
