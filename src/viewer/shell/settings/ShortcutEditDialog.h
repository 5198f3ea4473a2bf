#pragma once

#include <QDialog>
#include <QKeySequence>
#include <QList>

#include <memory>

namespace Ui {
class ShortcutEditDialog;
}

// Edits the keys of one action: the current key sequences on the left, a capture field for new
// ones on the right. The caller's entry changes only when the dialog was closed with Apply.
class ShortcutEditDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ShortcutEditDialog(QWidget *parent = nullptr);
    ~ShortcutEditDialog() override;

    void SetKeys(const QList<QKeySequence *> &keys);
    bool Applied() const { return applied; }
    // One new sequence per listed key, in list order; the caller owns them.
    QList<QKeySequence *> Keys() const;
    QStringList KeyTexts() const;

public slots:
    void NewShortcut(const QKeySequence &sequence);
    void on_removepushButton_clicked();
    void on_cancel_pushButton_clicked();
    void on_apply_pushButton_clicked();

private:
    std::unique_ptr<Ui::ShortcutEditDialog> ui;
    bool applied = false;
};
