#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class RenameDialog;
}

// Asks for one line of text (a new name), with an optional extra action button.
class RenameDialog : public QDialog
{
    Q_OBJECT
public:
    explicit RenameDialog(QWidget *parent = nullptr);
    ~RenameDialog() override;

    void SetLabelText(const QString &text);
    QString LabelText() const;
    void SetText(const QString &text);
    QString Text() const;
    void SetActionText(const QString &text);
    QString ActionText() const;
    void SetActionVisible(bool visible);
    bool IsActionVisible() const;
    bool ActionClicked() const { return m_actionClicked; }

public slots:
    // Widens the dialog to 1.5 times its hint, centres it on the main window and runs it modally.
    int exec() override;
    void on_action_pushButton_clicked();

private:
    std::unique_ptr<Ui::RenameDialog> m_ui;
    bool m_actionClicked = false;
};
