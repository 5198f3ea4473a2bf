#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>

#include <memory>

class QKeyEvent;
class QLineEdit;
class TolvexPersistentSettings;
class UserAction;

namespace Ui {
class GuiSettingsDialog;
}

// The viewer settings dialog: the display defaults on its "Global" tab, written to the viewer
// settings as soon as they change, and the shortcut sets on its "Keyboard" tab, written by Done.
// It remembers the values it found when built, so that its caller can ask what changed.
class GuiSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit GuiSettingsDialog(QWidget *parent = nullptr);
    ~GuiSettingsDialog() override;

    // Whether colour preset, effective background, default wave colour, height, spacing or font
    // differ from the values found at construction.
    bool SettingsChanged();
    // Each writes the value found at construction into its argument and says whether the stored
    // value differs from it now.
    bool DefaultWaveHeightChanged(int &initial);
    bool WaveSpacingChanged(int &initial);
    bool DefaultWaveColorChanged(QColor &initial);

    // The shown height of a row: the stored height less the spacing, plus 4.
    static int ShownHeight(int storedHeight, int spacing) { return storedHeight - spacing + 4; }

signals:
    void UserActionEvent(UserAction *action);

public slots:
    void on_colorPreset_comboBox_currentIndexChanged(int index);
    void on_editBackgroundColor_pushButton_clicked();
    void on_editDefaultWaveColor_pushButton_clicked();
    void on_defaultWaveHeight_lineEdit_textChanged(const QString &text);
    void on_waveSpacing_lineEdit_textChanged(const QString &text);
    void on_font_pushButton_clicked();
    void on_resetSettings_pushButton_clicked();
    void on_done_pushButton_clicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Shows the field normal or red, enables Done when both fields are acceptable, and returns
    // the field's number, or -1 when the text is not a number within low..high.
    int CheckField(QLineEdit *field, const QString &text, int low, int high);
    static int FieldValue(const QString &text, int low, int high);

    std::unique_ptr<Ui::GuiSettingsDialog> ui;
    TolvexPersistentSettings *settings = nullptr;
    int initialColorPreset = 0;
    QColor initialBackgroundColor;
    QColor initialDefaultWaveColor;
    int initialDefaultWaveHeight = 0;
    int initialWaveSpacing = 0;
    QFont initialFont;
};
