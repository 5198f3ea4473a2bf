#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QKeyEvent;
class QListWidgetItem;
class QTextEdit;
class PopupListWidget;

// The completion popup of the console: a modal popup list of candidates shown below (or above)
// the text cursor. It ends with 1 when an entry was chosen (SelectedText), or with 0 when it was
// closed, by a key that produces text (copied into the caller's key record) or otherwise.
class PopupCompleter : public QDialog
{
    Q_OBJECT

public:
    explicit PopupCompleter(const QStringList &items, QWidget *parent = nullptr);
    ~PopupCompleter() override;

    // Places the popup at the editor's text cursor and runs it modally.
    int PopUp(QTextEdit *editor, QKeyEvent &closingKey);

    QString SelectedText() const { return m_selectedText; }
    PopupListWidget *List() const { return m_list; }
    // Gives the list its fixed size from its size hint: the hint's height, and the hint's width
    // plus 50, at least 100.
    void FitList();

public slots:
    void onItemActivated(QListWidgetItem *item);
    void onKeyPressed(QKeyEvent *event);
    void onClose();

protected:
    void showEvent(QShowEvent *event) override;

private:
    PopupListWidget *m_list;
    QString m_selectedText;
    QKeyEvent *m_closingKey = nullptr;
};
