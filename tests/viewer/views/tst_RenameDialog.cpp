/*
 * Runs RenameDialog modally and closes it once through OK and once through the extra action
 * button, then checks the result code, the text and ActionClicked().
 */
#include "viewer/views/widgets/RenameDialog.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

// The rename dialog's two ways out: OK with the edited text, or the extra action button.
class tst_RenameDialog : public QObject
{
    Q_OBJECT
private slots:
    void okReturnsTheText();
    void actionButtonCloses();
};

void tst_RenameDialog::okReturnsTheText()
{
    RenameDialog dialog;
    dialog.SetLabelText(QStringLiteral("Name"));
    dialog.SetText(QStringLiteral("old"));
    QVERIFY(!dialog.IsActionVisible());
    // Queued before exec() blocks, so it runs from the dialog's own event loop once that has
    // started. Without it nothing would close the dialog.
    QTimer::singleShot(0, [&] {
        auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("lineEdit"));
        edit->setText(QStringLiteral("new"));
        dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok)->click();
    });
    QCOMPARE(dialog.exec(), 1);
    QCOMPARE(dialog.Text(), QStringLiteral("new"));
    QVERIFY(!dialog.ActionClicked());
    QVERIFY(dialog.width() >= dialog.sizeHint().width());
}

void tst_RenameDialog::actionButtonCloses()
{
    RenameDialog dialog;
    dialog.SetActionText(QStringLiteral("Default"));
    dialog.SetActionVisible(true);
    QTimer::singleShot(0, [&] { dialog.findChild<QPushButton *>(QStringLiteral("action_pushButton"))->click(); });
    // The result is 0, the same as for a rejected dialog, so ActionClicked() is what tells the two
    // apart.
    QCOMPARE(dialog.exec(), 0);
    QVERIFY(dialog.ActionClicked());
    QCOMPARE(dialog.ActionText(), QStringLiteral("Default"));
}

QTEST_MAIN(tst_RenameDialog)
#include "tst_RenameDialog.moc"
