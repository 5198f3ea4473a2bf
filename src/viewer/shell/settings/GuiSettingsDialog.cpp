/*
 * Edits the viewer's display defaults and its keyboard shortcuts. The constructor takes a snapshot
 * of the stored values; the slots then write each accepted edit straight to the shared settings
 * object, so closing the dialog undoes nothing and the query methods just compare snapshot with
 * store. The two number fields are coupled: the stored row height includes the spacing, the shown
 * one does not, so a new spacing moves both stored numbers. Shortcuts take another path and are
 * saved only by Done.
 */
#include "viewer/shell/settings/GuiSettingsDialog.h"

#include "ui_GuiSettingsDialog.h"

#include "foundation/messages/VelMsgBox.h"
#include "viewer/shell/TolvexPersistentSettings.h"
#include "viewer/shell/actions/UserAction.h"
#include "viewer/shell/actions/UserActionSource.h"
#include "viewer/shell/actions/UserActionType.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QIntValidator>
#include <QKeyEvent>

namespace {
// These bound the height as shown, not as stored. At spacing 4 the two agree; at spacing 10 a
// shown 18 is stored as 24.
const int ShownHeightLow = 18;
const int ShownHeightHigh = 1024;
const int ShownHeightDefault = 18;
const int SpacingLow = 2;
const int SpacingHigh = 128;
const int SpacingDefault = 4;

QString RangeTip(int low, int high, int fallback)
{
    return QStringLiteral("Value between %1 and %2, default value is %3.")
        .arg(low)
        .arg(high)
        .arg(fallback);
}
} // namespace

GuiSettingsDialog::GuiSettingsDialog(QWidget *parent)
    : QDialog(parent), ui(new Ui::GuiSettingsDialog)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The settings must be there before the form connects its slots and fills its fields.
    settings = TolvexPersistentSettings::Instance();
    // Taken before any widget is filled: filling can already run slots that write to the settings,
    // and a later snapshot would miss such a change.
    initialColorPreset = settings->ColorPreset();
    initialBackgroundColor = settings->BackgroundColor();
    initialDefaultWaveColor = settings->DefaultWaveColor();
    initialDefaultWaveHeight = int(settings->DefaultWaveHeight());
    initialWaveSpacing = int(settings->WaveSpacing());
    initialFont = settings->Font();

    ui->setupUi(this);
    // The index is the preset number itself, so the entries of the combo box must keep the order
    // of the presets.
    ui->colorPreset_comboBox->setCurrentIndex(initialColorPreset);

    // The validator only filters typing. It lets an unfinished number such as 1 through and does
    // not act on setText(), so CheckField judges the text again.
    ui->defaultWaveHeight_lineEdit->setValidator(
        new QIntValidator(ShownHeightLow, ShownHeightHigh, ui->defaultWaveHeight_lineEdit));
    ui->defaultWaveHeight_lineEdit->setToolTip(
        RangeTip(ShownHeightLow, ShownHeightHigh, ShownHeightDefault));
    // The slot converts this text back with the stored spacing, so a height within range maps to
    // itself: stored 30 at spacing 10 shows 24, and 10 + 24 - 4 is 30 again.
    ui->defaultWaveHeight_lineEdit->setText(
        QString::number(ShownHeight(initialDefaultWaveHeight, initialWaveSpacing)));

    ui->waveSpacing_lineEdit->setValidator(
        new QIntValidator(SpacingLow, SpacingHigh, ui->waveSpacing_lineEdit));
    ui->waveSpacing_lineEdit->setToolTip(RangeTip(SpacingLow, SpacingHigh, SpacingDefault));
    // The height slot may have switched Done off while this field was still unfilled; the change
    // of text here checks both fields again.
    ui->waveSpacing_lineEdit->setText(QString::number(initialWaveSpacing));

    ui->done_pushButton->setDefault(true);
}

GuiSettingsDialog::~GuiSettingsDialog() = default;

bool GuiSettingsDialog::SettingsChanged()
{
    // Compares with the store as it is now, so a value that was changed and set back counts as
    // unchanged.
    return initialColorPreset != settings->ColorPreset() ||
           initialBackgroundColor != settings->BackgroundColor() ||
           initialDefaultWaveColor != settings->DefaultWaveColor() ||
           initialDefaultWaveHeight != int(settings->DefaultWaveHeight()) ||
           initialWaveSpacing != int(settings->WaveSpacing()) || initialFont != settings->Font();
}

bool GuiSettingsDialog::DefaultWaveHeightChanged(int &initial)
{
    initial = initialDefaultWaveHeight;
    return initial != int(settings->DefaultWaveHeight());
}

bool GuiSettingsDialog::WaveSpacingChanged(int &initial)
{
    initial = initialWaveSpacing;
    return initial != int(settings->WaveSpacing());
}

bool GuiSettingsDialog::DefaultWaveColorChanged(QColor &initial)
{
    initial = initialDefaultWaveColor;
    return initial != settings->DefaultWaveColor();
}

void GuiSettingsDialog::on_colorPreset_comboBox_currentIndexChanged(int index)
{
    // A combo box reports -1 when nothing is selected, which is no preset.
    if (index >= 0)
        settings->SetColorPreset(index);
}

void GuiSettingsDialog::on_editBackgroundColor_pushButton_clicked()
{
    // Starts from the custom background, the value it will replace, and not from
    // BackgroundColor(), which SettingsChanged compares.
    const QColor color = QColorDialog::getColor(settings->CustomBackgroundColor(), this,
                                                QStringLiteral("Select Background Color"));
    if (color.isValid())
        settings->SetCustomBackgroundColor(color);
}

void GuiSettingsDialog::on_editDefaultWaveColor_pushButton_clicked()
{
    const QColor color = QColorDialog::getColor(settings->DefaultWaveColor(), this,
                                                QStringLiteral("Select Default Wave Color"));
    if (color.isValid())
        settings->SetDefaultWaveColor(color);
}

void GuiSettingsDialog::on_font_pushButton_clicked()
{
    bool accepted = false;
    const QFont font =
        QFontDialog::getFont(&accepted, settings->Font(), this, QStringLiteral("Select Font"));
    // On cancel getFont() still returns a usable font, so only the flag tells a choice from a
    // cancel.
    if (accepted)
        settings->SetFont(font);
}

int GuiSettingsDialog::FieldValue(const QString &text, int low, int high)
{
    // Empty text, letters or a number too large for uint clear the flag. -1 can stand for failure
    // because both ranges start above zero.
    bool isNumber = false;
    const uint value = text.toUInt(&isNumber, 10);
    return isNumber && value >= uint(low) && value <= uint(high) ? int(value) : -1;
}

int GuiSettingsDialog::CheckField(QLineEdit *field, const QString &text, int low, int high)
{
    const int value = FieldValue(text, low, high);
    field->setStyleSheet(value >= 0 ? QString() : QStringLiteral("color: red;"));
    // Done stays off while either field is not acceptable.
    ui->done_pushButton->setEnabled(
        FieldValue(ui->defaultWaveHeight_lineEdit->text(), ShownHeightLow, ShownHeightHigh) >= 0 &&
        FieldValue(ui->waveSpacing_lineEdit->text(), SpacingLow, SpacingHigh) >= 0);
    return value;
}

void GuiSettingsDialog::on_defaultWaveHeight_lineEdit_textChanged(const QString &text)
{
    const int shown =
        CheckField(ui->defaultWaveHeight_lineEdit, text, ShownHeightLow, ShownHeightHigh);
    if (shown < 0)
        return;
    // The inverse of ShownHeight: 40 shown at spacing 10 is stored as 46. The shown height is at
    // least 18, so even spacing 0 would give 14 and the conversion to unsigned does not wrap.
    const int stored = int(settings->WaveSpacing()) + shown - 4;
    if (stored != int(settings->DefaultWaveHeight()))
        settings->SetDefaultWaveHeight(unsigned(stored));
}

void GuiSettingsDialog::on_waveSpacing_lineEdit_textChanged(const QString &text)
{
    // Each keystroke counts: typing 100 into an empty field refuses 1, then stores 10, then 100.
    const int spacing = CheckField(ui->waveSpacing_lineEdit, text, SpacingLow, SpacingHigh);
    if (spacing < 0)
        return;
    // Read before the new spacing is stored, since the height moves by the difference. Height 46
    // at spacing 10 becomes 56 at spacing 20, and both show as 40.
    const int oldSpacing = int(settings->WaveSpacing());
    if (spacing == oldSpacing)
        return;
    // The shown height stays: the stored row height follows the spacing.
    const int height = int(settings->DefaultWaveHeight()) + spacing - oldSpacing;
    settings->SetWaveSpacing(unsigned(spacing));
    // A height smaller than the drop in spacing would go negative: 20 with spacing going from 30
    // to 2 gives -8, a huge number once unsigned.
    settings->SetDefaultWaveHeight(unsigned(qMax(height, 0)));
}

void GuiSettingsDialog::on_resetSettings_pushButton_clicked()
{
    // Nothing is reset here: the request goes out as a user action, and the dialog closes without
    // saving shortcut edits.
    emit UserActionEvent(new UserAction(UserActionSource::Shell, UserActionType::ResetSettings,
                                        UserActionThread::Gui));
    close();
}

// The display defaults need no step here, since their slots have stored them already.
void GuiSettingsDialog::on_done_pushButton_clicked()
{
    // A key map that could not be written is reported and the dialog stays open, so the
    // user's shortcut edits are not lost without notice.
    QString error;
    if (ui->keyboard_widget->Save(&error) != 0) {
        VelMsgBox::warning(this, QStringLiteral("Keyboard Shortcuts"), error);
        return;
    }
    close();
}

void GuiSettingsDialog::keyPressEvent(QKeyEvent *event)
{
    // QDialog would close on Escape and so drop unsaved shortcut edits; accepting the event ends
    // it here. Other keys go on to QDialog, where Return presses the default button.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
