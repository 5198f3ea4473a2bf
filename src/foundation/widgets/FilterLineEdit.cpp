/*
 * Places a flat search button inside a line edit and shifts the text to make room for it. The
 * constructor creates and styles the button, and the first resize positions it, once the height is
 * known.
 */
#include "foundation/widgets/FilterLineEdit.h"

#include "foundation/app/ImageResources.h"
#include "foundation/widgets/StyleHelpers.h"

#include <QPushButton>

FilterLineEdit::FilterLineEdit(QWidget *parent) : QLineEdit(parent), m_button(new QPushButton(this))
{
    ImageResources::Load();
    m_button->setIcon(QIcon(QStringLiteral(":/images/search.png")));
    m_button->setIconSize(QSize(16, 16));
    m_button->setStyleSheet(
        QStringLiteral("QPushButton {background-color: transparent}"
                       "QPushButton:hover {background-color: rgb(%1); margin: 4px; "
                       "border-radius: 3px}")
            .arg(QLatin1String(StyleHelpers::HoverColour)));
    m_button->setToolTip(tr("Set filter options."));
    // A click on the button leaves the keyboard focus where it was.
    m_button->setFocusPolicy(Qt::NoFocus);
    connect(m_button, &QPushButton::clicked, this, &FilterLineEdit::Clicked);
}

FilterLineEdit::~FilterLineEdit()
{
    delete m_button;
    m_button = nullptr;
}

void FilterLineEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    // The left margin is read back and enlarged below, so a second pass would add the button's
    // width again: with a 26 pixel button and margin 0, 26 would become 52.
    if (!m_firstResize)
        return;
    const QSize size = m_button->sizeHint();
    m_button->setGeometry(0, (height() - size.height()) / 2, size.width(), size.height());
    const QMargins margins = textMargins();
    m_marginLeft = margins.left();
    m_marginTop = margins.top();
    m_marginRight = margins.right();
    m_marginBottom = margins.bottom();
    setTextMargins(m_button->width() + m_marginLeft, m_marginTop, m_marginRight, m_marginBottom);
    m_firstResize = false;
}
