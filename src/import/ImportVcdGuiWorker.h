#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>

// The GUI-thread companion of ImportVcd: asks the user what to do with an existing target file.
class ImportVcdGuiWorker : public QObject
{
    Q_OBJECT

public:
    enum class OverwriteAnswer { SaveAs, No, Yes };
    // Asks whether the existing target may be overwritten ("Overwrite File"); closing the box
    // answers No.
    using OverwriteQuestion = std::function<OverwriteAnswer(const QString& target)>;
    // Asks for another target ("Select Signal Database File"); an empty name means cancelled.
    using SaveAsDialog = std::function<QString()>;

    explicit ImportVcdGuiWorker(QObject* parent = nullptr);

    // Replace the dialogs (tests answer them); an empty function restores the real one. Set them
    // on the GUI thread while no import runs.
    static void SetOverwriteQuestion(OverwriteQuestion question);
    static void SetSaveAsDialog(SaveAsDialog dialog);

public slots:
    // Runs on the GUI thread. Leaves *result 0 when the import may write *target (which the
    // "Save As" answer replaces), -1 when it may not; then sets *done (after which the caller's
    // variables may be gone) and emits SdfFileChecked.
    void CheckSdfFile(QString* target, qint32* result, std::atomic<bool>* done);

signals:
    void SdfFileChecked();
};
