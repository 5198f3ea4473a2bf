/*
 * Decides whether an import may write to a target that already exists, asking the user when there
 * is one. CheckSdfFile takes its answers from the functions held by Question and Dialog when these
 * are set, and otherwise from the real message box and file dialog. The outcome goes back through
 * the caller's pointers: the result, a possibly replaced target and, last of all, the flag that
 * tells the caller to go on.
 */
#include "import/ImportVcdGuiWorker.h"

#include "foundation/messages/VelMsgBox.h"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

QString OverwriteTitle()
{
    return QStringLiteral("Overwrite File");
}

QString OverwriteText(const QString& target)
{
    return QStringLiteral("Are you sure you want to overwrite file %1?").arg(target);
}

ImportVcdGuiWorker::OverwriteAnswer AskOverwrite(const QString& target)
{
    QMessageBox box;
    box.setWindowTitle(OverwriteTitle());
    box.setIcon(QMessageBox::Question);
    box.setText(OverwriteText(target));
    QPushButton* saveAs = box.addButton(QStringLiteral("Save As"), QMessageBox::YesRole);
    box.addButton(QMessageBox::No);
    QPushButton* yes = box.addButton(QMessageBox::Yes);
    box.exec();
    // "Save As" is a custom button, so the answer is told by comparing button pointers, not by the
    // return value of exec.
    if (box.clickedButton() == saveAs)
        return ImportVcdGuiWorker::OverwriteAnswer::SaveAs;
    if (box.clickedButton() == yes)
        return ImportVcdGuiWorker::OverwriteAnswer::Yes;
    return ImportVcdGuiWorker::OverwriteAnswer::No;
}

QString AskSaveAs()
{
    return QFileDialog::getSaveFileName(nullptr, QStringLiteral("Select Signal Database File"),
                                        QString(),
                                        QStringLiteral("Signal Database File (*.sdf);;All files (*.*)"));
}

// Built on first use and empty until set; CheckSdfFile tests for that emptiness to choose between
// the replacement and the real box.
ImportVcdGuiWorker::OverwriteQuestion& Question()
{
    static ImportVcdGuiWorker::OverwriteQuestion question;
    return question;
}

ImportVcdGuiWorker::SaveAsDialog& Dialog()
{
    static ImportVcdGuiWorker::SaveAsDialog dialog;
    return dialog;
}

} // namespace

ImportVcdGuiWorker::ImportVcdGuiWorker(QObject* parent) : QObject(parent) {}

void ImportVcdGuiWorker::SetOverwriteQuestion(OverwriteQuestion question)
{
    Question() = std::move(question);
}

void ImportVcdGuiWorker::SetSaveAsDialog(SaveAsDialog dialog)
{
    Dialog() = std::move(dialog);
}

void ImportVcdGuiWorker::CheckSdfFile(QString* target, qint32* result, std::atomic<bool>* done)
{
    // Reading the flag first makes the caller's target and result visible here.
    done->load();
    *result = 0;
    // Without an existing file nothing is asked and the result stays 0.
    if (QFile::exists(*target)) {
        // Nobody to ask where nobody sees: the file stays, and nothing is imported over it.
        const OverwriteAnswer answer =
            Question() ? Question()(*target)
            : VelMsgBox::MayOpenDialog(nullptr, OverwriteTitle(), OverwriteText(*target),
                                       QStringLiteral("No; the file is kept and nothing is imported."))
                ? AskOverwrite(*target)
                : OverwriteAnswer::No;
        switch (answer) {
        case OverwriteAnswer::Yes:
            // The old file goes before the import starts, so an import that fails later does not
            // bring it back.
            if (!QFile::remove(*target)) {
                VelMsgBox::critical(nullptr, QStringLiteral("Failed to Delete File"),
                                    QStringLiteral("File %1 could not be deleted.").arg(*target),
                                    QMessageBox::Ok);
                *result = -1;
            }
            break;
        case OverwriteAnswer::SaveAs: {
            // A cancelled dialog gives an empty name: the import is refused and *target keeps its
            // old path.
            const QString name = Dialog() ? Dialog()() : AskSaveAs();
            if (name.isEmpty())
                *result = -1;
            else
                *target = name;
            break;
        }
        case OverwriteAnswer::No:
            *result = -1;
            break;
        }
    }
    // Must follow the last use of target and result: the store publishes both to the waiting
    // thread, which may drop them as soon as it reads true. The signal after it touches only this
    // object.
    done->store(true);
    emit SdfFileChecked();
}
