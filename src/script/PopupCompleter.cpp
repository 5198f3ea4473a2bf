/*
 * Hosts the candidate list in a popup dialog that takes its size from the list. PopUp places the
 * dialog, remembers where the caller wants the closing key and blocks in exec() until one of the
 * list's signals leads to done(). The entries must be in the list before FitList measures it.
 */
#include "script/PopupCompleter.h"

#include "script/PopupListWidget.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTextEdit>
#include <QVBoxLayout>

PopupCompleter::PopupCompleter(const QStringList &items, QWidget *parent)
    : QDialog(parent, Qt::Popup),
      m_list(new PopupListWidget(PopupListWidget::DefaultHeightLimit, this))
{
    setModal(true);
    m_list->setUniformItemSizes(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (const QString &item : items)
        m_list->addItem(item);
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    FitList();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_list);

    connect(m_list, &QListWidget::itemActivated, this, &PopupCompleter::onItemActivated);
    connect(m_list, &PopupListWidget::KeyPressed, this, &PopupCompleter::onKeyPressed);
    connect(m_list, &PopupListWidget::Close, this, &PopupCompleter::onClose);
}

PopupCompleter::~PopupCompleter() = default;

void PopupCompleter::FitList()
{
    const QSize hint = m_list->sizeHint();
    // The 50 is added from a hint of 100 up: 99 gives a width of 100, 100 gives 150.
    m_list->setFixedSize(hint.width() < 100 ? 100 : hint.width() + 50, hint.height());
}

int PopupCompleter::PopUp(QTextEdit *editor, QKeyEvent &closingKey)
{
    const QRect cursor = editor->cursorRect();
    QPoint at = editor->viewport()->mapToGlobal(cursor.bottomRight());
    const QScreen *screen = QGuiApplication::screenAt(at);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const int height = sizeHint().height();
    if (screen && at.y() + height > screen->geometry().height())
        at = editor->viewport()->mapToGlobal(cursor.topRight()) - QPoint(0, height);
    move(at);
    setFocus();
    // Points at the caller's object, which has to live until exec() returns; onKeyPressed writes
    // through it.
    m_closingKey = &closingKey;
    return exec();
}

void PopupCompleter::onItemActivated(QListWidgetItem *item)
{
    if (!item)
        return;
    m_selectedText = item->text();
    done(1);
}

void PopupCompleter::onKeyPressed(QKeyEvent *event)
{
    // A key without text, such as Shift pressed alone, leaves the popup open.
    if (event->text().isEmpty())
        return;
    if (m_closingKey)
        *m_closingKey = *event;
    done(0);
}

void PopupCompleter::onClose()
{
    done(0);
}

void PopupCompleter::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The list handles the keys, so the focus has to be on it and not on the dialog.
    m_list->setFocus();
}
