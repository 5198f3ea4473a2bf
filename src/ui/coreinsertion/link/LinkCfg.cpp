/*
 * Keeps a settings page and a link record in step: the FPGA part, its transceiver bank and lanes,
 * the I2C pins, the reference clock and the line rates. SetConfiguration takes the record and
 * Refresh draws the page from it; after that the slots write user edits to the record and rerun
 * the steps that depend on them. A new part or bank runs through the upstream lanes, the
 * downstream lane, the I2C pins and then the clock and rates, and later steps read widgets that
 * earlier ones filled. Refills block signals so that half-filled lists do not write to the record,
 * while many text setters leave them live to get the same chain as a click. Many helpers use
 * m_link without a check; the slots test it before calling them.
 */
#include "ui/coreinsertion/link/LinkCfg.h"

#include "ui_LinkCfg.h"

#include "coregen/CorePinout.h"
#include "devices/EditionFamilies.h"
#include "devices/Fpga.h"
#include "devices/FpgaDb.h"
#include "devices/FpgaDbFile.h"
#include "devices/FpgaDbFilePath.h"
#include "devices/FpgaFamily.h"
#include "devices/FpgaPin.h"
#include "devices/FrequencyValues.h"
#include "devices/I2cPinRules.h"
#include "devices/transceivers/dialog/RefClockSelection.h"
#include "devices/transceivers/link/LinkTransceivers.h"
#include "devices/transceivers/zevod/Cdr_Arria10.h"
#include "foundation/app/ImageResources.h"
#include "foundation/messages/ReturnMessages.h"
#include "foundation/text/StringHelpers.h"
#include "foundation/messages/VelMsgBox.h"
#include "project/CfgDBLinkSettings.h"
#include "ui/coreinsertion/link/chCiLinkCfg.h"

#include <QDir>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace {

constexpr uint LogError = 2;

// The I/O standards of the I2C pins, by the record's index.
constexpr int NrOfIoStandards = 5;
// Standards below this index (1.2, 1.5 and 1.8 V) need a level shifter on the probe's side.
constexpr int FirstIoStandardWithoutShifter = 3;

// These kinds and PositiveLeg are the arguments by which FindMgtPin picks a pin, so they must
// agree with its numbering.
constexpr int PinTypeTransmit = 0;
constexpr int PinTypeReceive = 1;
constexpr int PinTypeRefClock = 2;
constexpr int PositiveLeg = 0;

const char *const HoverStyle = "QLabel:hover { background-color: rgb(%1); }";
const char *const HoverColour = "255, 207, 162";
const char *const ReadOnlyStyle = "background-color: rgb(240, 240, 240);";
const char *const InvalidPinStyle = "QComboBox:editable { color: red; }";

// Lanes 2 and 3 are the ones a bank may lack.
bool MayLackPin(int lane)
{
    return lane == 2 || lane == 3;
}

// The division items the receiver makes; a stored division outside them counts as the last.
bool IsRateDivision(int division)
{
    return LinkCfg::RateDivisions().contains(division);
}
// Must itself be one of RateDivisions: UpdateDownstreamLineRate divides by it without testing it
// again.
constexpr int DefaultRateDivision = 8;

QChar Flag(bool on)
{
    return on ? QLatin1Char('1') : QLatin1Char('0');
}

// Gives -1 when no item matches. Callers may hand that straight to setCurrentIndex, which then
// shows no selection; ShowFamily relies on this for a family that is not offered.
int FindExactText(const QComboBox *combo, const QString &text)
{
    return combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

// Selects the item with exactly that text, signals live; false when there is none.
bool SelectText(QComboBox *combo, const QString &text)
{
    // Choosing the item already shown emits nothing, so the slot behind the combo runs only on a
    // real change, yet the result is still true.
    const int index = FindExactText(combo, text);
    if (index < 0)
        return false;
    combo->setCurrentIndex(index);
    return true;
}

// Refills a combo with its signals blocked and shows the text when it is listed.
void Refill(QComboBox *combo, const QStringList &items, const QString &current)
{
    // Without the blocker, clear() and the first added item would each report a new text, and the
    // slots would write those to the record. Filling an empty combo selects its first item, so in
    // a non-editable combo a text that is not listed leaves that first item shown.
    const QSignalBlocker blocker(combo);
    combo->clear();
    combo->addItems(items);
    combo->setCurrentText(current);
}

// Taken by value because NaturalSort works in place; the caller's list keeps its order.
QStringList NaturallySorted(QStringList names)
{
    NaturalSort(names);
    return names;
}

// Sets the role in the active, inactive and disabled groups alike, so that the colour stays when
// the window loses focus or the widget is disabled.
void SetRoleColour(QWidget *widget, QPalette palette, QPalette::ColorRole role, const QColor &colour)
{
    for (int group = 0; group < QPalette::NColorGroups; ++group)
        palette.setColor(QPalette::ColorGroup(group), role, colour);
    widget->setPalette(palette);
}

// Two load failures have a text of their own; for other codes the message table supplies the
// detail. The two-argument arg() fills both places in one pass, so a "%2" inside a path is not
// mistaken for a place marker.
QString DatabaseError(const QString &path, quint32 status)
{
    const QString file = QDir::toNativeSeparators(path);
    switch (status) {
    case FpgaDbFile::ErrorCannotOpen:
        return LinkCfg::tr("The FPGA device database \"%1\" cannot be opened.").arg(file);
    case FpgaDbFile::ErrorNotWellFormed:
        return LinkCfg::tr("The FPGA device database \"%1\" is not well-formed XML.").arg(file);
    default:
        return LinkCfg::tr("The FPGA device database \"%1\" could not be loaded.\n%2")
            .arg(file, ReturnMessages::instance()->GetMessageWithId(status));
    }
}

} // namespace

LinkCfg::LinkCfg(QWidget *parent) : QWidget(parent), ui(new Ui::LinkCfg)
{
    ImageResources::Load();
    ui->setupUi(this);

    // No Vivado PLL choice, no "PLL type used" line and no equalisation choice on this page.
    delete ui->xilPllType_label;
    delete ui->xilPllType_comboBox;
    delete ui->pllTypeUsed_label;
    delete ui->pllTypeUsedValue_label;
    delete ui->rxEqualisation_label;
    delete ui->rxEqualisation_comboBox;
    // A deleted child leaves its parent's list and is not deleted twice, but ui outlives these
    // widgets and would keep dangling pointers. Code that touches them must expect null.
    ui->xilPllType_label = nullptr;
    ui->xilPllType_comboBox = nullptr;
    ui->pllTypeUsed_label = nullptr;
    ui->pllTypeUsedValue_label = nullptr;
    ui->rxEqualisation_label = nullptr;
    ui->rxEqualisation_comboBox = nullptr;

    // The scroll area lets the page's own background through.
    QPalette clear = palette();
    for (int group = 0; group < QPalette::NColorGroups; ++group)
        clear.setColor(QPalette::ColorGroup(group), QPalette::Window, QColor(0, 0, 0, 0));
    ui->scrollArea->setPalette(clear);
    ui->scrollAreaWidgetContents->setPalette(clear);

    // setChecked does not emit clicked, so the slot that switches the page does not run and the
    // matching page has to be set here.
    ui->downstreamUseI2C_radioButton->setChecked(true);
    ui->stackedWidget->setCurrentWidget(ui->upstreamI2C_page);

    // The position in each list is the lane number used for the record's EnableMGT flags, the pin
    // lookup and the click slots, so the rows must stay in lane order.
    m_upLanes = {{ui->MGTTxP0_label, ui->MGTTxP0_lineEdit, ui->MGTTxP0_checkBox},
                 {ui->MGTTxP1_label, ui->MGTTxP1_lineEdit, ui->MGTTxP1_checkBox},
                 {ui->MGTTxP2_label, ui->MGTTxP2_lineEdit, ui->MGTTxP2_checkBox},
                 {ui->MGTTxP3_label, ui->MGTTxP3_lineEdit, ui->MGTTxP3_checkBox},
                 {ui->MGTTxP4_label, ui->MGTTxP4_lineEdit, ui->MGTTxP4_checkBox},
                 {ui->MGTTxP5_label, ui->MGTTxP5_lineEdit, ui->MGTTxP5_checkBox}};
    m_downLanes = {{ui->MGTRxP0_label, ui->MGTRxP0_lineEdit, ui->MGTRxP0_checkBox},
                   {ui->MGTRxP1_label, ui->MGTRxP1_lineEdit, ui->MGTRxP1_checkBox},
                   {ui->MGTRxP2_label, ui->MGTRxP2_lineEdit, ui->MGTRxP2_checkBox},
                   {ui->MGTRxP3_label, ui->MGTRxP3_lineEdit, ui->MGTRxP3_checkBox},
                   {ui->MGTRxP4_label, ui->MGTRxP4_lineEdit, ui->MGTRxP4_checkBox},
                   {ui->MGTRxP5_label, ui->MGTRxP5_lineEdit, ui->MGTRxP5_checkBox}};

    QList<QLineEdit *> readOnly = {ui->MGTType_lineEdit, ui->downstreamTransceiverBank_lineEdit,
                                   ui->MGTRefClkP0_lineEdit, ui->MGTRefClkP1_lineEdit,
                                   ui->refclockLinkRate_lineEdit, ui->downLineRate_lineEdit};
    for (const LaneRow &row : qAsConst(m_upLanes))
        readOnly.append(row.field);
    for (const LaneRow &row : qAsConst(m_downLanes))
        readOnly.append(row.field);
    for (QLineEdit *field : qAsConst(readOnly))
        field->setStyleSheet(QLatin1String(ReadOnlyStyle));

    // Digits with at most one decimal point.
    m_frequencyValidator =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("(\\d*|\\d*\\.\\d*)")), this);
    ui->refClkFrequency_lineEdit->setValidator(m_frequencyValidator);

    ui->ioVoltageWarning_label->hide();
    ui->i2cPinRefusal_label->hide();
    LoadFpgaDb();
    ui->fpgaTypeAutoDetect_pushButton->hide();

    ui->refClkFrequency_label->setStyleSheet(
        QString::fromLatin1(HoverStyle).arg(QLatin1String(HoverColour)));
    connect(ui->refClkFrequency_label, &ClickableLabel::Clicked, this, &LinkCfg::RefClkFrequency_Clicked);
    m_scriptHandler = std::make_unique<chCiLinkCfg>(this);
}

LinkCfg::~LinkCfg()
{
    delete ui;
}

// A load that succeeds but yields no family counts as an error too. While the family list is
// empty, each new page tries the load again. The delayed report has this page as its context
// object, so it is dropped if the page is destroyed before the event loop runs.
void LinkCfg::LoadFpgaDb()
{
    m_fpgaDb = FpgaDb::Instance();
    // The database is read once for the whole program; a page made again finds it loaded.
    if (!m_fpgaDb->Families().isEmpty())
        return;
    const QString path = FpgaDbFilePath();
    const quint32 status = m_fpgaDb->Load(path);
    QString error;
    if (status != FpgaDbFile::Success)
        error = DatabaseError(path, status);
    else if (m_fpgaDb->Families().isEmpty())
        error = tr("The FPGA device database \"%1\" holds no FPGA family.").arg(QDir::toNativeSeparators(path));
    if (error.isEmpty())
        return;
    // The page is still being built: its owner connects the report once the construction is done.
    QTimer::singleShot(0, this, [this, error] { emit Log(error, LogError); });
}

// Stores the pointer without drawing the record; Refresh does that. With reset, the record also
// gets a default family and part, overwriting the ones it had. A null record is accepted and makes
// the slots do nothing.
void LinkCfg::SetConfiguration(CfgDBLinkSettings *linkSettings, bool reset)
{
    m_link = linkSettings;
    // The pins of another record were shown for its part, not for this record's.
    m_i2cPinsPart = nullptr;
    if (reset && m_link)
        SelectDefaultDevice();
}

// Whether the flow is 0 is an input to TakenBalls, so a change of flow can make an I2C pin
// acceptable or not and the marks have to be worked out again.
void LinkCfg::SetFlow(int flow)
{
    m_flow = flow;
    MarkI2cPins();
}

void LinkCfg::Select()
{
    emit RequestSelect();
}

// ---- Device ------------------------------------------------------------------------------------

QList<FpgaFamily *> LinkCfg::OfferedFamilies() const
{
    QList<FpgaFamily *> offered;
    for (FpgaFamily *family : m_fpgaDb->Families()) {
        if (EditionFamilies::Contains(family->Name()))
            offered.append(family);
    }
    return offered;
}

// Looks the family up by the record's name, not by the combo's text, because the combo shows none
// for a family that is not offered. Null without a record or for a name the database does not
// know.
FpgaFamily *LinkCfg::RecordFamily() const
{
    return m_link ? m_fpgaDb->FindFamily(m_link->Fpga()->Family()) : nullptr;
}

// The counterpart that goes by the widgets: the part whose family and name are on show, or null
// when either is unknown. The I2C pin checks use it, so they judge the pins against the device the
// user sees.
Fpga *LinkCfg::ShownPart() const
{
    const FpgaFamily *family = m_fpgaDb->FindFamily(ui->fpgaFamily_comboBox->currentText());
    return family ? family->FindPart(ui->fpgaPart_comboBox->currentText(), false) : nullptr;
}

// Walks down the first choice at each level: family, package, speed grade, part. value(0) on an
// empty list gives an empty string, so a missing level passes emptiness on instead of failing.
// Since Refill blocks signals, no slot runs, and banks, pins and rates stay as they were until
// Refresh.
void LinkCfg::SelectDefaultDevice()
{
    QStringList families;
    for (const FpgaFamily *family : OfferedFamilies())
        families.append(family->Name());
    NaturalSort(families);
    const QString familyName = families.value(0);
    const FpgaFamily *family = m_fpgaDb->FindFamily(familyName);

    // An empty database, or a family without parts, leaves the device empty.
    const QStringList packages = family ? NaturallySorted(family->Packages()) : QStringList();
    const QString package = packages.value(0);
    const QStringList grades = family ? family->SpeedGrades(package) : QStringList();
    const QString grade = grades.value(0);
    const QStringList parts = family ? NaturallySorted(family->Parts(package, grade)) : QStringList();
    const QString part = parts.value(0);

    Refill(ui->fpgaFamily_comboBox, families, familyName);
    Refill(ui->fpgaPackage_comboBox, packages, package);
    Refill(ui->fpgaSpeedGrade_comboBox, grades, grade);
    Refill(ui->fpgaPart_comboBox, parts, part);
    m_link->Fpga()->SetFamily(familyName);
    m_link->Fpga()->SetPart(part);
}

// Redraws the page from the record, but can also write to it: a record with neither a part nor an
// unknown part name receives the first part of its family, and the steps below replace a bank or
// line rate that the part or clock does not offer.
void LinkCfg::Refresh()
{
    if (!m_link)
        return;
    CfgDBFpga *fpga = m_link->Fpga();
    // A part the file named but the database does not know stays empty until the user chooses
    // one: another part put in its place would be generated for without anyone choosing it.
    if (fpga->Part().isEmpty() && fpga->UnknownPart().isEmpty()) {
        const QList<FpgaFamily *> families = OfferedFamilies();
        if (fpga->Family().isEmpty() && !families.isEmpty())
            fpga->SetFamily(families.first()->Name());
        const FpgaFamily *family = RecordFamily();
        if (family && !family->Fpgas().isEmpty())
            fpga->SetPart(family->Fpgas().first()->Part());
    }
    // UpdateParts filters by the package and speed grade in the record, so it can run before those
    // two lists are filled. UpdateSpeedGrades reads the package combo and therefore has to follow
    // UpdatePackages.
    ShowFamily();
    UpdateParts();
    UpdatePackages();
    UpdateSpeedGrades();
    // A record without a part shows none, nor a package or speed grade of another part; the
    // page's getters then answer what the record holds.
    if (fpga->Part().isEmpty()) {
        for (QComboBox *combo : {ui->fpgaPackage_comboBox, ui->fpgaSpeedGrade_comboBox, ui->fpgaPart_comboBox}) {
            const QSignalBlocker blocker(combo);
            combo->setCurrentIndex(-1);
        }
    }

    // setChecked emits no clicked, so the link kind is applied by a direct call. The argument
    // false holds back the message box, since the user changed nothing.
    if (m_link->Downstream()->LinkType() == 0) {
        ui->downstreamUseI2C_radioButton->setChecked(true);
        UseI2cLink(false);
    } else {
        ui->downstreamUseTransceiver_radioButton->setChecked(true);
        UseTransceiverLink(false);
    }
    // Signals are live here: if the index changes, the connector slot runs and sets the page and
    // the record's link type to suit connector 0 or 1.
    ui->connector_comboBox->setCurrentIndex(m_link->Connector()->Type());

    ShowRefClockFrequency();
    ShowVccGxb();
    ui->altPllType_comboBox->setCurrentIndex(m_link->RefClock()->AltPllType());
    ui->veldrixClockOutput_checkBox->setChecked(m_link->RefClock()->ClockOutEnable());
    CheckRefClockFrequency();
    ui->downstreamLinkRate_groupBox->setEnabled(false);
}

void LinkCfg::ShowFamily()
{
    // A family the list does not offer (a project file's) shows as none, not as the one shown before.
    const QSignalBlocker blocker(ui->fpgaFamily_comboBox);
    ui->fpgaFamily_comboBox->setCurrentIndex(FindExactText(ui->fpgaFamily_comboBox, m_link->Fpga()->Family()));
}

void LinkCfg::UpdatePackages()
{
    const FpgaFamily *family = RecordFamily();
    Refill(ui->fpgaPackage_comboBox, family ? NaturallySorted(family->Packages()) : QStringList(),
           m_link->Fpga()->Package());
}

void LinkCfg::UpdateSpeedGrades()
{
    const FpgaFamily *family = RecordFamily();
    Refill(ui->fpgaSpeedGrade_comboBox,
           family ? family->SpeedGrades(ui->fpgaPackage_comboBox->currentText()) : QStringList(),
           m_link->Fpga()->SpeedGrade());
}

// Lists the parts that share the record's package and speed grade, then brings whatever depends on
// the part up to date. If the family does not know the record's part, it stops after the list, and
// banks, lanes and clock keep what they showed.
void LinkCfg::UpdateParts()
{
    const CfgDBFpga *fpga = m_link->Fpga();
    const FpgaFamily *family = RecordFamily();
    Refill(ui->fpgaPart_comboBox,
           family ? NaturallySorted(family->Parts(fpga->Package(), fpga->SpeedGrade())) : QStringList(),
           fpga->Part());
    Fpga *part = family ? family->FindPart(fpga->Part(), false) : nullptr;
    if (!part)
        return;
    // The upstream side goes first: the downstream bank and the default clock bank are read from
    // the upstream bank combo, and the downstream transceiver type from the first transmit pin
    // field.
    UpdateUpstream(part);
    UpdateDownstream(part);
    UpdateRefClock(part);
}

// The record moves to the new family's first part before the lists are refilled, because the
// updates take the package and speed grade to show from the record. A family without parts leaves
// an empty part. DeviceChanged goes out last, when the page already shows the new device.
void LinkCfg::FamilyChanged()
{
    const QString name = ui->fpgaFamily_comboBox->currentText();
    m_link->Fpga()->SetFamily(name);
    const FpgaFamily *family = m_fpgaDb->FindFamily(name);
    m_link->Fpga()->SetPart(family && !family->Fpgas().isEmpty() ? family->Fpgas().first()->Part()
                                                                  : QString());
    UpdatePackages();
    UpdateSpeedGrades();
    UpdateParts();
    emit DeviceChanged();
}

// Puts the first part with the shown package and speed grade into the record. If nothing matches,
// the record keeps the part it had.
void LinkCfg::SelectFilteredPart()
{
    const FpgaFamily *family = RecordFamily();
    if (!family)
        return;
    const QList<Fpga *> parts = family->Filter(ui->fpgaPackage_comboBox->currentText(),
                                               ui->fpgaSpeedGrade_comboBox->currentText());
    if (!parts.isEmpty())
        m_link->Fpga()->SetPart(parts.first()->Part());
}

void LinkCfg::PackageChanged()
{
    // The record still holds the old part here, so its speed grade stays selected if the new
    // package has it. Otherwise a non-editable list falls back to its first item: leaving grade 2
    // for a package with grades 1 and 3 shows 1. SpeedGradeChanged then picks a part to match.
    UpdateSpeedGrades();
    SpeedGradeChanged();
}

void LinkCfg::SpeedGradeChanged()
{
    SelectFilteredPart();
    UpdateParts();
}

void LinkCfg::PartChanged()
{
    // UpdateParts refills this same combo from the record, so the new part must be stored first.
    // The refill blocks signals, which keeps this slot from calling itself.
    m_link->Fpga()->SetPart(ui->fpgaPart_comboBox->currentText());
    UpdateParts();
}

// Returns 1 when an offered family has a matching part and 0 when none has, or when the text is
// empty; the page is then left alone. With several matches the first family in the offered order
// wins.
int LinkCfg::SelectPart(const QString &text)
{
    if (text.isEmpty())
        return 0;
    const QList<FpgaFamily *> families = OfferedFamilies();
    const auto holder = std::find_if(families.cbegin(), families.cend(),
                                     [&text](const FpgaFamily *family) { return family->FindPart(text, true); });
    if (holder == families.cend())
        return 0;
    const FpgaFamily *family = *holder;
    // Signals stay live, and the order from family to part matters: each change refills the lists
    // below it and picks a part there, so a part set earlier would be replaced, or would not be
    // listed yet.
    if (ui->fpgaFamily_comboBox->currentText() != family->Name())
        ui->fpgaFamily_comboBox->setCurrentText(family->Name());
    const Fpga *part = family->FindPart(text, true);
    if (ui->fpgaPackage_comboBox->currentText() != part->Package())
        ui->fpgaPackage_comboBox->setCurrentText(part->Package());
    if (ui->fpgaSpeedGrade_comboBox->currentText() != part->SpeedGrade())
        ui->fpgaSpeedGrade_comboBox->setCurrentText(part->SpeedGrade());
    if (ui->fpgaPart_comboBox->currentText() != part->Part())
        ui->fpgaPart_comboBox->setCurrentText(part->Part());
    return 1;
}

void LinkCfg::on_fpgaFamily_comboBox_currentTextChanged(const QString &)
{
    if (m_link)
        FamilyChanged();
}

void LinkCfg::on_fpgaPackage_comboBox_currentTextChanged(const QString &)
{
    if (m_link)
        PackageChanged();
}

void LinkCfg::on_fpgaSpeedGrade_comboBox_currentTextChanged(const QString &)
{
    if (m_link)
        SpeedGradeChanged();
}

void LinkCfg::on_fpgaPart_comboBox_currentTextChanged(const QString &)
{
    if (m_link)
        PartChanged();
}

void LinkCfg::on_fpgaSearch_lineEdit_textChanged(const QString &text)
{
    // Emptying the search only ends it: the chosen part stays.
    const bool found = text.isEmpty() || (m_link && SelectPart(text) != 0);
    // A default palette brings the normal text colour back once a search succeeds. Without a
    // record a non-empty text counts as not found and turns red.
    QPalette palette;
    if (!found) {
        for (int group = 0; group < QPalette::NColorGroups; ++group)
            palette.setColor(QPalette::ColorGroup(group), QPalette::Text, Qt::red);
    }
    ui->fpgaSearch_lineEdit->setPalette(palette);
}

// ---- Upstream bank and lanes -------------------------------------------------------------------

void LinkCfg::UpdateUpstream(Fpga *part)
{
    // Each step reads what the one before it wrote: the pins come from the bank in the combo, and
    // the transceiver type from the pin shown for lane 0.
    UpdateUpstreamBanks(part);
    UpdateUpstreamMgtPins(part);
    UpdateUpstreamMgtType(part);
}

// Keeps the record's bank if this part has it; otherwise the first bank, which the refill
// selected, is stored in its place. A part without banks leaves the record's bank as it is.
// Signals are blocked because the bank slot would start the whole update again.
void LinkCfg::UpdateUpstreamBanks(Fpga *part)
{
    if (!part)
        return;
    QComboBox *combo = ui->upstreamTransceiverBank_comboBox;
    const QSignalBlocker blocker(combo);
    const QStringList banks = part->MgtBanks();
    combo->clear();
    combo->addItems(banks);
    const QString bank = m_link->Upstream()->Bank();
    if (bank.isEmpty() || !banks.contains(bank)) {
        if (!banks.isEmpty())
            m_link->Upstream()->SetBank(combo->currentText());
    } else {
        combo->setCurrentText(bank);
    }
}

void LinkCfg::UpdateUpstreamMgtPins(Fpga *part)
{
    if (!part)
        return;
    const FpgaPinGroup *group = part->MgtPinGroup(ui->upstreamTransceiverBank_comboBox->currentText());
    if (!group)
        return;
    // The stored state is applied through SetUpstreamLane after the pin text is in place, since
    // that method decides by the empty field whether a lane has a pin.
    ShowLanePins(m_upLanes, *group, PinTypeTransmit,
                 [this](int lane) { SetUpstreamLane(lane, m_link->Upstream()->EnableMGT(lane)); });
}

void LinkCfg::ShowLanePins(const QList<LaneRow> &rows, const FpgaPinGroup &group, int pinType,
                           const std::function<void(int)> &showLane)
{
    // The direction is recognised by the address of the list, so callers must pass the member
    // itself; a copy of m_upLanes would be taken for the downstream lanes.
    const bool upstream = &rows == &m_upLanes;
    for (int lane = 0; lane < rows.size(); ++lane) {
        const LaneRow &row = rows.at(lane);
        const FpgaPin *pin = FindMgtPin(group, pinType, lane, PositiveLeg);
        const bool on = upstream ? m_link->Upstream()->EnableMGT(lane) : m_link->Downstream()->EnableMGT(lane);
        // Lanes 2 and 3 get their box disabled when the bank has no such pin, and showLane is not
        // called for them. The other lanes are handed on even without a pin, with an empty field.
        if (MayLackPin(lane)) {
            row.label->setEnabled(pin && on);
            row.field->setEnabled(pin && on);
            row.box->setEnabled(pin != nullptr);
            if (!pin) {
                row.field->clear();
                const QSignalBlocker blocker(row.box);
                row.box->setChecked(false);
                continue;
            }
        }
        row.field->setText(pin ? pin->Location() : QString());
        showLane(lane);
    }
}

// The type is looked up by the location in the lane 0 field, so the lane pins must have been
// filled for this part before.
void LinkCfg::UpdateUpstreamMgtType(Fpga *part)
{
    if (!part)
        return;
    const QString type = part->GtTypeOfPin(ui->MGTTxP0_lineEdit->text());
    ui->MGTType_lineEdit->setText(type);
    m_link->Upstream()->SetMgtType(type);
}

// Finds the part by the shown package, speed grade and exact name. If there is none, part stays
// null; the steps that need pin data then return early and leave their widgets alone.
void LinkCfg::UpstreamBankChanged()
{
    Fpga *part = nullptr;
    if (const FpgaFamily *family = RecordFamily()) {
        const QList<Fpga *> parts = family->Filter(ui->fpgaPackage_comboBox->currentText(),
                                                   ui->fpgaSpeedGrade_comboBox->currentText());
        const QString name = ui->fpgaPart_comboBox->currentText();
        const auto it = std::find_if(parts.cbegin(), parts.cend(),
                                     [&name](const Fpga *fpga) { return fpga->Part() == name; });
        part = it != parts.cend() ? *it : nullptr;
    }
    // Has to come before UpdateUpstream, which refills the bank combo and shows the record's bank:
    // with the old one still stored, the user's choice would jump back.
    m_link->Upstream()->SetBank(ui->upstreamTransceiverBank_comboBox->currentText());
    UpdateUpstream(part);
    UpdateDownstream(part);
    UpdateRefClock(part);
}

void LinkCfg::on_upstreamTransceiverBank_comboBox_currentTextChanged(const QString &)
{
    if (m_link)
        UpstreamBankChanged();
}

// Puts one lane on or off in the widgets and the record together. It does not check the lane
// limit; callers that switch lanes on for the user do that first.
void LinkCfg::SetUpstreamLane(int lane, bool on)
{
    const LaneRow &row = m_upLanes.at(lane);
    if (on && MayLackPin(lane) && row.field->text().isEmpty()) {
        // No pin for this lane in the bank: the lane stays off, in the record too.
        const QSignalBlocker blocker(row.box);
        row.box->setChecked(false);
        m_link->Upstream()->SetEnableMGT(lane, false);
    } else {
        row.label->setEnabled(on);
        row.field->setEnabled(on);
        const QSignalBlocker blocker(row.box);
        row.box->setChecked(on);
        m_link->Upstream()->SetEnableMGT(lane, on);
    }
    // The total rate is the line rate times the number of enabled lanes, so it changes with each
    // lane.
    UpdateLinkRate();
    // The lane's pins enter or leave the pin-out.
    MarkI2cPins();
}

// The limit is tested before anything is stored. Switching a transmit lane off can leave the
// receive lane of the same number without its partner, so the downstream choice is checked
// afterwards, with a message that says it is being disabled.
void LinkCfg::UpstreamLaneClicked(int lane, bool checked)
{
    if (!m_link)
        return;
    if (checked && CheckMaxUpstreamLinks(lane))
        return;
    SetUpstreamLane(lane, checked);
    CheckDownstreamMgtPins(true);
}

// Returns true when the click is refused, after the message is shown and the box is unticked
// again. The record has not changed by then, so there is nothing else to undo.
bool LinkCfg::CheckMaxUpstreamLinks(int lane)
{
    // Counted on the lanes now on: a lane that is on already adds nothing.
    const CfgDBUpstream *upstream = m_link->Upstream();
    if (upstream->EnableMGT(lane) || upstream->NrOfEnabledMGTs() < MaxUpstreamLanes)
        return false;
    ShowMaxUpstreamLinksError();
    const QSignalBlocker blocker(m_upLanes.at(lane).box);
    m_upLanes.at(lane).box->setChecked(false);
    return true;
}

void LinkCfg::ShowMaxUpstreamLinksError()
{
    VelMsgBox::critical(this, tr("Upstream MGT Pin Selection Error"),
                        tr("The maximum number of upstream links is %1.").arg(MaxUpstreamLanes),
                        QMessageBox::Ok);
}

// setupUi connects these slots by name, and the number passed on must be the row in m_upLanes.
// They listen to clicked, which setChecked does not emit, so code that ticks a box does not come
// back through here.
void LinkCfg::on_MGTTxP0_checkBox_clicked(bool checked) { UpstreamLaneClicked(0, checked); }
void LinkCfg::on_MGTTxP1_checkBox_clicked(bool checked) { UpstreamLaneClicked(1, checked); }
void LinkCfg::on_MGTTxP2_checkBox_clicked(bool checked) { UpstreamLaneClicked(2, checked); }
void LinkCfg::on_MGTTxP3_checkBox_clicked(bool checked) { UpstreamLaneClicked(3, checked); }
void LinkCfg::on_MGTTxP4_checkBox_clicked(bool checked) { UpstreamLaneClicked(4, checked); }
void LinkCfg::on_MGTTxP5_checkBox_clicked(bool checked) { UpstreamLaneClicked(5, checked); }

// ---- Connector and downstream link kind --------------------------------------------------------

void LinkCfg::UseI2cLink(bool announce)
{
    ui->stackedWidget->setCurrentWidget(ui->upstreamI2C_page);
    m_link->Downstream()->SetLinkType(0);
    // If this changes the index, the connector slot runs and calls this method once more with
    // announce false. The index is 0 by then and emits nothing, which ends the recursion, and the
    // message below appears once.
    ui->connector_comboBox->setCurrentIndex(0);
    if (announce)
        VelMsgBox::information(this, tr("Changed Connector Type"),
                               tr("Connector type has been set to HDMI."), QMessageBox::Ok);
}

// Mirrors UseI2cLink with link type 1 and connector 1; the nested call through the connector slot
// ends in the same way.
void LinkCfg::UseTransceiverLink(bool announce)
{
    ui->stackedWidget->setCurrentWidget(ui->upstreamTransceiver_page);
    m_link->Downstream()->SetLinkType(1);
    ui->connector_comboBox->setCurrentIndex(1);
    if (announce)
        VelMsgBox::information(this, tr("Changed Connector Type"),
                               tr("Connector type has been set to SFP."), QMessageBox::Ok);
}

void LinkCfg::on_downstreamUseI2C_radioButton_clicked()
{
    if (m_link)
        UseI2cLink(true);
}

void LinkCfg::on_downstreamUseTransceiver_radioButton_clicked()
{
    if (m_link)
        UseTransceiverLink(true);
}

void LinkCfg::on_connector_comboBox_currentIndexChanged(int index)
{
    if (!m_link)
        return;
    // The type is stored for whatever index is chosen, but only 0 and 1 imply a link kind. With
    // another connector the page and the link type stay as they are.
    m_link->Connector()->SetType(index);
    if (index == 0) {
        {
            const QSignalBlocker blocker(ui->downstreamUseI2C_radioButton);
            ui->downstreamUseI2C_radioButton->setChecked(true);
        }
        UseI2cLink(false);
        ui->downstreamLinkRate_groupBox->setEnabled(false);
    } else if (index == 1) {
        {
            const QSignalBlocker blocker(ui->downstreamUseTransceiver_radioButton);
            ui->downstreamUseTransceiver_radioButton->setChecked(true);
        }
        UseTransceiverLink(false);
    }
}

// ---- I2C pins ----------------------------------------------------------------------------------

void LinkCfg::UpdateI2cPins(Fpga *part)
{
    // Runs on every update of the part, so it has to keep pins the user chose and replace only
    // those it filled in itself. m_i2cPinsPart remembers which part the present pins were shown
    // for; SetConfiguration clears it so that a new record's pins are not measured against the old
    // one's part.
    if (!part)
        return;
    const QStringList locations = I2cPinRules::OfferedLocations(*part);
    CfgDBDownstream *downstream = m_link->Downstream();
    // Pins nobody chose follow the part: while they are still the ones the previous part gave,
    // they are let go and the new part's are taken below. Chosen pins stay (and are checked).
    if (m_i2cPinsPart && m_i2cPinsPart != part && !downstream->I2cPinsChosen()) {
        const I2cPinRules::Pins previous = I2cPinRules::DefaultPins(*m_i2cPinsPart);
        if (downstream->SclPin() == previous.scl && downstream->SdaPin() == previous.sda) {
            downstream->SetSclPin(QString());
            downstream->SetSdaPin(QString());
        }
    }
    // Must follow the comparison above, which needs the previous part. The pointer is dereferenced
    // at the next change of part, so the part object has to stay alive until then.
    m_i2cPinsPart = part;
    {
        const QSignalBlocker sclBlocker(ui->sclPackagePin_comboBox);
        const QSignalBlocker sdaBlocker(ui->sdaPackagePin_comboBox);
        for (QComboBox *combo : {ui->sclPackagePin_comboBox, ui->sdaPackagePin_comboBox}) {
            combo->clear();
            combo->addItems(locations);
        }
        // An unset pin takes the first location that is not the other pin's: two signals on one
        // package pin give a core that cannot be placed.
        const auto firstFreeIndex = [&locations](const QString &other) {
            // With locations A1 and B1 and both pins unset, SCL takes A1 and is stored, and SDA
            // then sees A1 in use and takes B1. With a single location both get it, and
            // MarkI2cPins shows them as shared.
            return locations.size() > 1 && locations.first() == other ? 1 : 0;
        };
        if (downstream->SclPin().isEmpty()) {
            ui->sclPackagePin_comboBox->setCurrentIndex(firstFreeIndex(downstream->SdaPin()));
            downstream->SetSclPin(ui->sclPackagePin_comboBox->currentText());
        } else {
            // The combo is editable, so a stored pin that is not among the offered locations still
            // appears as text and can be marked.
            ui->sclPackagePin_comboBox->setCurrentText(downstream->SclPin());
        }
        if (downstream->SdaPin().isEmpty()) {
            ui->sdaPackagePin_comboBox->setCurrentIndex(firstFreeIndex(downstream->SclPin()));
            downstream->SetSdaPin(ui->sdaPackagePin_comboBox->currentText());
        } else {
            ui->sdaPackagePin_comboBox->setCurrentText(downstream->SdaPin());
        }
    }

    QStringList standards;
    // The items are added in the order of the record's index, because the combo index is stored
    // unchanged as the pin's standard.
    for (int index = 0; index < NrOfIoStandards; ++index)
        standards.append(CfgDBDownstream::IoStandardName(index));
    {
        const QSignalBlocker sclBlocker(ui->sclIoStandard_comboBox);
        const QSignalBlocker sdaBlocker(ui->sdaIoStandard_comboBox);
        for (QComboBox *combo : {ui->sclIoStandard_comboBox, ui->sdaIoStandard_comboBox}) {
            combo->clear();
            combo->addItems(standards);
        }
        ui->sclIoStandard_comboBox->setCurrentIndex(downstream->SclType());
        ui->sdaIoStandard_comboBox->setCurrentIndex(downstream->SdaType());
    }
    // The warning and the pin colours follow the stored values, not only the user's edits.
    UpdateIoVoltageWarning();
    MarkI2cPins();
}

// Colours each pin by its own acceptance, but marks both when they share a location, and shows the
// reason for the pair in one label. It reads the text on show, which may be a refused entry that
// the record does not hold. It also works without a record, when nothing counts as taken.
void LinkCfg::MarkI2cPins()
{
    const QString scl = ui->sclPackagePin_comboBox->currentText();
    const QString sda = ui->sdaPackagePin_comboBox->currentText();
    const bool shared = !scl.isEmpty() && scl == sda;
    const I2cPinRules::TakenBalls taken = TakenBalls();
    Fpga *part = ShownPart();
    const auto mark = [&](QComboBox *combo, const QString &pin) {
        const bool accepted = !shared && I2cPinRules::IsAccepted(part, pin, taken);
        combo->setStyleSheet(accepted ? QString() : QString::fromLatin1(InvalidPinStyle));
    };
    mark(ui->sclPackagePin_comboBox, scl);
    mark(ui->sdaPackagePin_comboBox, sda);
    const QString refusal = part ? I2cPinRules::Refusal(part, {scl, sda}, taken).trimmed() : QString();
    ui->i2cPinRefusal_label->setText(refusal);
    ui->i2cPinRefusal_label->setVisible(!refusal.isEmpty());
}

// Worked out afresh from the record on each call, so lane and clock input changes count at once.
// The methods that change those call MarkI2cPins afterwards.
I2cPinRules::TakenBalls LinkCfg::TakenBalls() const
{
    return m_link ? CorePinout::TakenBalls(*m_link, m_flow == 0) : I2cPinRules::TakenBalls();
}

bool LinkCfg::IsI2cPinAccepted(const QString &text) const
{
    return I2cPinRules::IsAccepted(ShownPart(), text, TakenBalls());
}

// One body serves both pins; the member pointer selects the setter. A refused text is not stored,
// so while the field shows it in red the record keeps its last accepted pin. Marking the pins as
// chosen keeps UpdateI2cPins from replacing them when the part changes.
void LinkCfg::StoreI2cPin(const QString &text, void (CfgDBDownstream::*store)(const QString &))
{
    if (!m_link || !IsI2cPinAccepted(text))
        return;
    CfgDBDownstream *downstream = m_link->Downstream();
    (downstream->*store)(text);
    downstream->SetI2cPinsChosen(true);
}

void LinkCfg::on_sclPackagePin_comboBox_currentTextChanged(const QString &text)
{
    StoreI2cPin(text, &CfgDBDownstream::SetSclPin);
}

void LinkCfg::on_sdaPackagePin_comboBox_currentTextChanged(const QString &text)
{
    StoreI2cPin(text, &CfgDBDownstream::SetSdaPin);
}

void LinkCfg::PinTextChanged(QComboBox *combo, const QString &text)
{
    MarkI2cPins();
    if (text.isEmpty())
        return;
    // Shows the list at the longest prefix of the typed text that some location starts with.
    for (int length = text.size(); length > 0; --length) {
        // With A1, AB12 and AB20 listed and AB3 typed, no item starts with AB3, so the prefix AB
        // is tried next and the list moves to AB12.
        const QString prefix = text.left(length);
        for (int index = 0; index < combo->count(); ++index) {
            if (!combo->itemText(index).startsWith(prefix))
                continue;
            // setCurrentIndex puts the item's own text into the field, so the typed text is
            // written back after it. With signals live, this would store a pin the user did not
            // type and call this method again.
            const QSignalBlocker blocker(combo);
            combo->setCurrentIndex(index);
            combo->setEditText(text);
            return;
        }
    }
}

void LinkCfg::on_sclPackagePin_comboBox_editTextChanged(const QString &text)
{
    PinTextChanged(ui->sclPackagePin_comboBox, text);
}

void LinkCfg::on_sdaPackagePin_comboBox_editTextChanged(const QString &text)
{
    PinTextChanged(ui->sdaPackagePin_comboBox, text);
}

void LinkCfg::on_sclIoStandard_comboBox_currentIndexChanged(int index)
{
    if (!m_link)
        return;
    m_link->Downstream()->SetSclType(index);
    UpdateIoVoltageWarning();
}

void LinkCfg::on_sdaIoStandard_comboBox_currentIndexChanged(int index)
{
    if (!m_link)
        return;
    m_link->Downstream()->SetSdaType(index);
    UpdateIoVoltageWarning();
}

// One pin below the limit is enough: SCL at index 3 with SDA at 2 shows the warning, while 3 and 4
// hide it.
void LinkCfg::UpdateIoVoltageWarning()
{
    const CfgDBDownstream *downstream = m_link->Downstream();
    ui->ioVoltageWarning_label->setVisible(downstream->SclType() < FirstIoStandardWithoutShifter ||
                                           downstream->SdaType() < FirstIoStandardWithoutShifter);
}

// ---- Downstream transceiver lane ---------------------------------------------------------------

void LinkCfg::UpdateDownstream(Fpga *part)
{
    // The bank is set before the pins are shown. The I2C pins come last so that their marks are
    // judged against the downstream lane just applied to the record.
    UpdateDownstreamBank(part);
    UpdateDownstreamMgtPins(part);
    UpdateDownstreamMgtType(part);
    UpdateI2cPins(part);
}

void LinkCfg::UpdateDownstreamBank(Fpga *part)
{
    if (!part)
        return;
    // The receiver has no bank of its own: it follows the upstream choice, and the record's
    // downstream bank is overwritten with it.
    const QString bank = ui->upstreamTransceiverBank_comboBox->currentText();
    ui->downstreamTransceiverBank_lineEdit->setText(bank);
    m_link->Downstream()->SetBank(bank);
}

void LinkCfg::UpdateDownstreamMgtPins(Fpga *part)
{
    // Clears the widgets but not the record, because the stored lane is still needed below to tick
    // the right box again.
    DisableDownstreamMgtPins(false);
    if (!part)
        return;
    const FpgaPinGroup *group = part->MgtPinGroup(ui->upstreamTransceiverBank_comboBox->currentText());
    if (!group)
        return;
    ShowLanePins(m_downLanes, *group, PinTypeReceive, [this](int lane) {
        // Selecting a lane switches the others off in the record. If a record holds lanes 1 and 3,
        // lane 1 is reached first and lane 3 is already off when its turn comes.
        if (m_link->Downstream()->EnableMGT(lane))
            SelectDownstreamMgtLane(lane);
    });
}

void LinkCfg::UpdateDownstreamMgtType(Fpga *part)
{
    if (!part)
        return;
    // Looked up by the transmit pin of lane 0, as on the upstream side, since both directions use
    // the same bank.
    const QString type = part->GtTypeOfPin(ui->MGTTxP0_lineEdit->text());
    ui->MGTType_lineEdit->setText(type);
    m_link->Downstream()->SetMgtType(type);
}

// With clear false the lanes go off on the page alone, so that they can be redrawn from the
// record. With clear true the record loses its downstream lane as well.
void LinkCfg::DisableDownstreamMgtPins(bool clear)
{
    for (int lane = 0; lane < m_downLanes.size(); ++lane) {
        const LaneRow &row = m_downLanes.at(lane);
        row.label->setEnabled(false);
        row.field->setEnabled(false);
        const QSignalBlocker blocker(row.box);
        row.box->setChecked(false);
        if (clear)
            m_link->Downstream()->SetEnableMGT(lane, false);
    }
}

// Makes the lane the single one that is on, in the widgets and the record, much like a group of
// radio buttons. The boxes are blocked so that the changes stay silent.
void LinkCfg::SelectDownstreamMgtLane(int lane)
{
    for (int n = 0; n < m_downLanes.size(); ++n) {
        const LaneRow &row = m_downLanes.at(n);
        const bool on = n == lane;
        row.label->setEnabled(on);
        row.field->setEnabled(on);
        const QSignalBlocker blocker(row.box);
        row.box->setChecked(on);
        m_link->Downstream()->SetEnableMGT(n, on);
    }
}

void LinkCfg::DownstreamLaneClicked(int lane)
{
    if (!m_link)
        return;
    // The new state of the box is not looked at: a click on the lane that is on selects it again,
    // so unticking does not switch the receiver off.
    SelectDownstreamMgtLane(lane);
    CheckDownstreamMgtPins(false);
}

void LinkCfg::on_MGTRxP0_checkBox_clicked() { DownstreamLaneClicked(0); }
void LinkCfg::on_MGTRxP1_checkBox_clicked() { DownstreamLaneClicked(1); }
void LinkCfg::on_MGTRxP2_checkBox_clicked() { DownstreamLaneClicked(2); }
void LinkCfg::on_MGTRxP3_checkBox_clicked() { DownstreamLaneClicked(3); }
void LinkCfg::on_MGTRxP4_checkBox_clicked() { DownstreamLaneClicked(4); }
void LinkCfg::on_MGTRxP5_checkBox_clicked() { DownstreamLaneClicked(5); }

// Finds the first downstream lane whose upstream lane is off and returns it, or -1 if there is
// none. With downstream lane 2 on and only upstream lanes 0 and 1 on, it returns 2 and switches
// the downstream lanes off. The message appears only for a transceiver link, but the lanes are
// cleared for either kind.
int LinkCfg::CheckDownstreamMgtPins(bool announce)
{
    const CfgDBDownstream *downstream = m_link->Downstream();
    const CfgDBUpstream *upstream = m_link->Upstream();
    int lane = 0;
    while (lane < CfgDBDownstream::NrOfLanes &&
           !(downstream->EnableMGT(lane) && !upstream->EnableMGT(lane)))
        ++lane;
    if (lane == CfgDBDownstream::NrOfLanes)
        return -1;
    if (downstream->LinkType() == 1) {
        QString text = tr("A downstream MGT pin can not be selected when the corresponding upstream "
                          "MGT pin is not selected.") +
                       QStringLiteral("\n\n");
        if (announce)
            text += tr("The selected downstream MGT pin will now be disabled.") + QLatin1Char('\n');
        text += tr("Please select a different downstream MGT pin.");
        VelMsgBox::critical(this, tr("Downstream MGT Pin Selection Error"), text, QMessageBox::Ok);
    }
    DisableDownstreamMgtPins(true);
    return lane;
}

// ---- Downstream line-rate division -------------------------------------------------------------

int LinkCfg::MaxDownRateDivision() const
{
    // Doubles the division up to three times, so at most 8, while the divided rate stays at or
    // above MinDownstreamLineRate. A rate of 5 times that minimum passes at 2 (2.5 times) and at 4
    // (1.25 times) but fails at 8, giving 4. With no line rate chosen it returns 0, which
    // LimitDownRateDivisions takes as leave the list alone.
    const quint64 rate = ParseGigaValue(ui->refClockLineRate_comboBox->currentText());
    if (rate == 0)
        return 0;
    quint64 division = 1;
    for (int step = 0; step < 3 && rate / (2 * division) >= MinDownstreamLineRate; ++step)
        division *= 2;
    return int(division);
}

void LinkCfg::LimitDownRateDivisions(int max)
{
    if (max == 0)
        return;
    QComboBox *combo = ui->downLineRateDivision_comboBox;
    const QSignalBlocker blocker(combo);
    // Adjusts the list at its end until the last item equals max: a list of 1 and 2 with max 8
    // gains 4 and 8, and max 2 later removes them. It relies on the items being positive numbers,
    // since new ones are made by doubling the last. The first item is kept.
    auto last = [combo] { return combo->itemText(combo->count() - 1).toInt(); };
    while (combo->count() > 0 && last() < max)
        combo->addItem(QString::number(2 * last()));
    while (combo->count() > 1 && last() > max) {
        combo->removeItem(combo->count() - 1);
        combo->setCurrentIndex(combo->count() - 1);
    }
}

void LinkCfg::UpdateDownstreamLineRate()
{
    LimitDownRateDivisions(MaxDownRateDivision());
    QComboBox *combo = ui->downLineRateDivision_comboBox;
    CfgDBDownstream *downstream = m_link->Downstream();
    // An empty list gives an empty text, which toInt reads as 0; the lower bound of 1 keeps the
    // division at the end from being by zero.
    const int largest = std::max(1, combo->itemText(combo->count() - 1).toInt());
    // A stored division the receiver cannot make (an old or hand-edited file) counts as the
    // default one.
    const int preferred = IsRateDivision(downstream->PreferredLinkRateDivision())
                              ? downstream->PreferredLinkRateDivision()
                              : DefaultRateDivision;
    // The preference stays in the record while the division in use is capped: with 8 preferred and
    // 4 the largest item, 4 is used, and 8 comes back once the line rate allows it.
    const int division = largest < preferred ? largest : preferred;
    downstream->SetLinkRateDivision(division);
    {
        // With signals live, the capped value would reach the slot below and replace the user's
        // preference.
        const QSignalBlocker blocker(combo);
        combo->setCurrentText(QString::number(division));
    }
    const quint64 lineRate = quint64(std::max<qint64>(0, m_link->RefClock()->LineRate()));
    ui->downLineRate_lineEdit->setText(FormatGigaValue(lineRate / quint64(division)));
}

void LinkCfg::on_downLineRateDivision_comboBox_currentIndexChanged(const QString &text)
{
    if (!m_link)
        return;
    // A choice by the user is stored as the preference; UpdateDownstreamLineRate then decides
    // which division is really used.
    m_link->Downstream()->SetPreferredLinkRateDivision(text.toInt());
    UpdateDownstreamLineRate();
}

void LinkCfg::UpdateLinkRate()
{
    // The record's rate is signed. Without the lower bound, a negative value would turn into a
    // huge unsigned rate. Four lanes at 10 Gbit/s give a link rate of 40 Gbit/s.
    const quint64 lineRate = quint64(std::max<qint64>(0, m_link->RefClock()->LineRate()));
    ui->refclockLinkRate_lineEdit->setText(
        FormatGigaValue(lineRate * quint64(m_link->Upstream()->NrOfEnabledMGTs())));
    UpdateDownstreamLineRate();
}

// ---- Reference clock ---------------------------------------------------------------------------

void LinkCfg::UpdateRefClock(Fpga *part)
{
    // The bank decides the pins, and the stored frequency decides the line rates. The link rate
    // and the range check come after the rates, because one needs the rate chosen and the other
    // fails when the list is empty.
    UpdateRefClockBanks(part);
    UpdateRefClockPins(part);
    ShowRefClockFrequency();
    UpdateLineRates();
    UpdateLinkRate();
    CheckRefClockFrequency();
}

void LinkCfg::UpdateRefClockBanks(Fpga *part)
{
    if (!part)
        return;
    QComboBox *combo = ui->refClockTransceiverBank_comboBox;
    const QSignalBlocker blocker(combo);
    // A stored clock bank is kept if this part has it; otherwise the clock moves to the upstream
    // bank, in the record too. Without an upstream bank the list stays empty.
    combo->clear();
    if (!ui->upstreamTransceiverBank_comboBox->currentText().isEmpty())
        combo->addItems(part->MgtBanks());
    const QString bank = m_link->RefClock()->Bank();
    if (!bank.isEmpty() && FindExactText(combo, bank) >= 0) {
        combo->setCurrentIndex(FindExactText(combo, bank));
    } else {
        const QString upstreamBank = ui->upstreamTransceiverBank_comboBox->currentText();
        combo->setCurrentIndex(FindExactText(combo, upstreamBank));
        m_link->RefClock()->SetBank(upstreamBank);
    }
}

void LinkCfg::UpdateRefClockPins(Fpga *part)
{
    if (!part)
        return;
    const QString bank = ui->refClockTransceiverBank_comboBox->currentText();
    // The bank's name is checked against the part's list before its pins are asked for, so an
    // unknown or empty bank leaves the clock fields as they are.
    const FpgaPinGroup *group = part->MgtBanks().contains(bank) ? part->MgtPinGroup(bank) : nullptr;
    if (!group)
        return;
    const FpgaPin *p0 = FindMgtPin(*group, PinTypeRefClock, 0, PositiveLeg);
    ui->MGTRefClkP0_lineEdit->setText(p0 ? p0->Location() : QString());
    const FpgaPin *p1 = FindMgtPin(*group, PinTypeRefClock, 1, PositiveLeg);
    ui->MGTRefClkP1_lineEdit->setEnabled(p1 != nullptr);
    // A bank without a second clock pin offers no second input.
    ui->MGTRefClkP1_checkBox->setEnabled(p1 != nullptr);
    ui->MGTRefClkP1_lineEdit->setText(p1 ? p1->Location() : QString());
    SelectRefClockInput(m_link->RefClock()->RefClock());
}

void LinkCfg::on_refClockTransceiverBank_comboBox_currentTextChanged(const QString &text)
{
    if (!m_link)
        return;
    m_link->RefClock()->SetBank(text);
    if (Fpga *part = ShownPart()) {
        UpdateRefClockPins(part);
        m_link->RefClock()->SetBank(ui->refClockTransceiverBank_comboBox->currentText());
    }
}

// The two inputs exclude each other. A value other than 0 or 1 unticks both and is stored as
// given, which ClockInput reports as 00. The clock pins count as taken, so the I2C marks are
// renewed.
void LinkCfg::SelectRefClockInput(int input)
{
    ui->MGTRefClkP0_label->setEnabled(input == 0);
    ui->MGTRefClkP0_lineEdit->setEnabled(input == 0);
    ui->MGTRefClkP1_label->setEnabled(input == 1);
    ui->MGTRefClkP1_lineEdit->setEnabled(input == 1);
    {
        const QSignalBlocker b0(ui->MGTRefClkP0_checkBox);
        const QSignalBlocker b1(ui->MGTRefClkP1_checkBox);
        ui->MGTRefClkP0_checkBox->setChecked(input == 0);
        ui->MGTRefClkP1_checkBox->setChecked(input == 1);
    }
    m_link->RefClock()->SetRefClock(input);
    MarkI2cPins();
}

void LinkCfg::on_MGTRefClkP0_checkBox_clicked()
{
    if (m_link)
        SelectRefClockInput(0);
}

void LinkCfg::on_MGTRefClkP1_checkBox_clicked()
{
    if (m_link)
        SelectRefClockInput(1);
}

void LinkCfg::ShowRefClockFrequency()
{
    {
        const QSignalBlocker blocker(ui->refClkFrequency_lineEdit);
        ui->refClkFrequency_lineEdit->setText(
            FormatMegaValue(quint64(std::max<qint64>(0, m_link->RefClock()->Frequency()))));
    }
    // The rates offered are worked out from the record's frequency, so they are rebuilt whenever
    // it is shown again.
    UpdateLineRates();
}

// An out-of-range entry typed by the user stays in the record and is only shown in red, unlike in
// SetClockFrequency. The line rates come before the range check, which also needs at least one of
// them.
void LinkCfg::on_refClkFrequency_lineEdit_editingFinished()
{
    if (!m_link)
        return;
    m_link->RefClock()->SetFrequency(qint64(ParseMegaValue(ui->refClkFrequency_lineEdit->text())));
    UpdateLineRates();
    CheckRefClockFrequency();
    UpdateLinkRate();
}

// Tries the frequency and takes it back if it is refused. The record has to be written first,
// because the check depends on the line rates made from the record's clock. On refusal the old
// text and frequency return and the dependent values are worked out again.
bool LinkCfg::SetClockFrequency(quint64 hz)
{
    const QString before = ui->refClkFrequency_lineEdit->text();
    {
        const QSignalBlocker blocker(ui->refClkFrequency_lineEdit);
        // 156250000 Hz becomes 156.25. Twelve significant digits keep single hertz for frequencies
        // below 1 THz, so reading the text back for the range check gives the same value.
        ui->refClkFrequency_lineEdit->setText(QString::number(double(hz) / 1e6, 'g', 12));
    }
    m_link->RefClock()->SetFrequency(qint64(hz));
    UpdateLineRates();
    const bool inRange = CheckRefClockFrequency();
    UpdateLinkRate();
    if (!inRange) {
        {
            const QSignalBlocker blocker(ui->refClkFrequency_lineEdit);
            ui->refClkFrequency_lineEdit->setText(before);
        }
        m_link->RefClock()->SetFrequency(qint64(ParseMegaValue(before)));
        UpdateLineRates();
        CheckRefClockFrequency();
        UpdateLinkRate();
    }
    return inRange;
}

// Judges the text in the field, not the record, so the field must be up to date. A frequency
// within the limits still fails when no line rate can be made from it, and the field then turns
// red as well.
bool LinkCfg::CheckRefClockFrequency()
{
    quint64 min = 0;
    quint64 max = 0;
    LinkTransceivers::Instance().Ip()->RefClockRange(&min, &max);
    // The probe's clock output takes 10 to 280 MHz.
    if (m_link->RefClock()->ClockOutEnable()) {
        // Narrows the transceiver's range to what the clock output allows: a range of 60 to 700
        // MHz becomes 60 to 280 MHz, and a lower limit of 5 MHz becomes 10 MHz.
        if (min <= Q_UINT64_C(9999999))
            min = Q_UINT64_C(10000000);
        if (max > Q_UINT64_C(280000000))
            max = Q_UINT64_C(280000000);
    }
    const quint64 freq = ParseMegaValue(ui->refClkFrequency_lineEdit->text());
    const bool inRange = freq >= min && freq <= max && ui->refClockLineRate_comboBox->count() > 0;
    return ShowRefClockRange(inRange, min, max);
}

bool LinkCfg::ShowRefClockRange(bool inRange, quint64 min, quint64 max)
{
    // Whole-number division drops the fraction, so a limit of 27.5 MHz reads as 27; the check
    // itself compares in Hz.
    QString text = tr("Range : %1 MHz to %2 MHz").arg(min / 1000000).arg(max / 1000000);
    if (inRange) {
        ui->refClkFrequency_lineEdit->setPalette(QPalette());
        SetRoleColour(ui->refClkFrequencyRange_label, QPalette(), QPalette::WindowText, Qt::gray);
    } else {
        text += QLatin1Char('\n') + tr("Frequency out of range!");
        SetRoleColour(ui->refClkFrequency_lineEdit, QPalette(), QPalette::Text, Qt::red);
        SetRoleColour(ui->refClkFrequencyRange_label, QPalette(), QPalette::WindowText, Qt::red);
    }
    ui->refClkFrequencyRange_label->setText(text);
    return inRange;
}

void LinkCfg::RefClkFrequency_Clicked()
{
    if (!m_link)
        return;
    RefClockSelection dialog(this);
    dialog.SetLineRate(quint64(std::max<qint64>(0, m_link->RefClock()->LineRate())));
    dialog.SetRefClock(quint64(std::max<qint64>(0, m_link->RefClock()->Frequency())));
    dialog.exec();
    if (!dialog.Accepted())
        return;
    const quint64 clock = dialog.SelectedRefClk();
    const quint64 rate = dialog.LineRate();
    m_link->RefClock()->SetFrequency(qint64(clock));
    m_link->RefClock()->SetLineRate(qint64(rate));
    // Refills the rate list for the new clock. If the chosen rate is not listed exactly, that
    // refill can overwrite the rate just stored, so the test below compares the record with the
    // dialog's answer.
    ShowRefClockFrequency();
    // The dialog's clocks are whole Hz: a clock rounded from a fraction moves every rate made from
    // it by less than rate / clock bit/s, so the chosen rate may be offered a few bit/s off. Take
    // that item rather than the default the refill fell back to.
    if (UpLineRate() != rate && clock > 0) {
        // For 10 Gbit/s from a 156250000 Hz clock this is 64 + 1, so an item up to 65 bit/s away
        // is accepted.
        const quint64 tolerance = rate / clock + 1;
        QComboBox *combo = ui->refClockLineRate_comboBox;
        for (int index = 0; index < combo->count(); ++index) {
            const quint64 offered = ParseGigaValue(combo->itemText(index));
            if ((offered > rate ? offered - rate : rate - offered) <= tolerance) {
                // Signals are live, so the rate slot stores the rate as the item's text gives it,
                // not as the dialog rounded it.
                combo->setCurrentIndex(index);
                break;
            }
        }
    }
    // The range and the link rates follow the applied pair at once.
    CheckRefClockFrequency();
    UpdateLinkRate();
}

// ---- Supply, PLL type and clock output ---------------------------------------------------------

void LinkCfg::on_vccgxb_comboBox_currentIndexChanged(const QString &text)
{
    if (!m_link)
        return;
    // A text that matches none of the three is stored as 0, which ShowVccGxb shows as the first
    // item, like 950.
    int millivolts = 0;
    if (text == QLatin1String("0.95 V"))
        millivolts = 950;
    else if (text == QLatin1String("1.03 V"))
        millivolts = 1030;
    else if (text == QLatin1String("1.12 V"))
        millivolts = 1120;
    m_link->RefClock()->SetVccGxb(millivolts);
    // The receiver's rates depend on the supply as well as on the clock, so the list is rebuilt
    // once the new value is in the record.
    UpdateLineRates();
    // The supply can take the chosen rate away: the range and the link rates follow.
    CheckRefClockFrequency();
    UpdateLinkRate();
}

void LinkCfg::ShowVccGxb()
{
    const int millivolts = m_link->RefClock()->VccGxb();
    // The items must be in the order 0.95, 1.03 and 1.12 V. Signals are live, so a change of index
    // writes the shown supply back to the record.
    ui->vccgxb_comboBox->setCurrentIndex(millivolts == 1030 ? 1 : millivolts == 1120 ? 2 : 0);
}

void LinkCfg::on_altPllType_comboBox_currentIndexChanged(int index)
{
    if (m_link)
        m_link->RefClock()->SetAltPllType(index);
}

void LinkCfg::on_xilPllType_comboBox_currentIndexChanged(int index)
{
    if (!m_link)
        return;
    m_link->RefClock()->SetXilPllType(index);
    UpdateLineRates();
    CheckRefClockFrequency();
    UpdateLinkRate();
}

void LinkCfg::on_veldrixClockOutput_checkBox_clicked(bool checked)
{
    if (!m_link)
        return;
    // Stored before the check, which reads the flag from the record to decide whether the 10 to
    // 280 MHz limits apply.
    m_link->RefClock()->SetClockOutEnable(checked);
    CheckRefClockFrequency();
}

// ---- Line rates --------------------------------------------------------------------------------

void LinkCfg::UpdateLineRates()
{
    // Builds the list in three steps: the rates the transceiver can make, less those the probe
    // does not support, less those the downstream receiver cannot lock to. The clock and supply
    // must already be in the record. If the stored rate is no longer offered, a default replaces
    // it in the record.
    LinkTransceivers &links = LinkTransceivers::Instance();
    QList<quint64> rates = links.Ip()->LineRates();
    rates.erase(std::remove_if(rates.begin(), rates.end(),
                               [&links](quint64 rate) { return !links.Probe().IsLineRateSupported(rate); }),
                rates.end());

    QComboBox *combo = ui->refClockLineRate_comboBox;
    // The list is emptied and refilled below; with signals live, the rate slot would store the
    // passing values before the stored rate is looked for.
    const QSignalBlocker blocker(combo);

    // The downstream receiver must lock to the rate too, within 1 bit/s.
    Cdr_Arria10 cdr(m_link);
    cdr.SetRefClock(quint64(std::max<qint64>(0, m_link->RefClock()->Frequency())));
    cdr.SetVccGxb(m_link->RefClock()->VccGxb());
    QList<quint64> receiverRates = cdr.LineRates();
    // The search in locks is a binary one and needs the rates in rising order.
    std::sort(receiverRates.begin(), receiverRates.end());
    auto locks = [&receiverRates](quint64 rate) {
        // For a rate of 5000 this finds the first receiver rate from 4999 up, which matches if it
        // is no more than 5001. The test for zero keeps the unsigned subtraction from wrapping
        // round.
        const auto it = std::lower_bound(receiverRates.cbegin(), receiverRates.cend(), rate > 0 ? rate - 1 : 0);
        return it != receiverRates.cend() && *it <= rate + 1;
    };

    combo->clear();
    QList<quint64> retained;
    for (quint64 rate : qAsConst(rates)) {
        if (!locks(rate))
            continue;
        retained.append(rate);
        combo->addItem(FormatGigaValue(rate));
    }

    const quint64 stored = quint64(std::max<qint64>(0, m_link->RefClock()->LineRate()));
    // Each retained rate is added to the combo in the same step, so a position in one list is also
    // the position in the other.
    const int storedIndex = retained.indexOf(stored);
    if (storedIndex >= 0) {
        combo->setCurrentIndex(storedIndex);
        return;
    }
    // Nothing offered (a family the transceiver model does not make, a clock out of its range):
    // no rate takes the stored one's place, which the next offer may hold again.
    if (retained.isEmpty())
        return;
    // Takes the first offered rate that does not exceed DefaultLineRateLimit. If the rates all lie
    // above it, the first item, selected when the list was filled, stays. The record then takes
    // the rate from the text shown.
    const auto firstUsual = std::find_if(retained.cbegin(), retained.cend(),
                                         [](quint64 rate) { return rate <= DefaultLineRateLimit; });
    if (firstUsual != retained.cend())
        combo->setCurrentIndex(int(firstUsual - retained.cbegin()));
    m_link->RefClock()->SetLineRate(qint64(ParseGigaValue(combo->currentText())));
}

void LinkCfg::on_refClockLineRate_comboBox_currentTextChanged(const QString &text)
{
    if (!m_link)
        return;
    m_link->RefClock()->SetLineRate(qint64(ParseGigaValue(text)));
    UpdateLinkRate();
}

// ---- Accessors ---------------------------------------------------------------------------------

QString LinkCfg::Family() const
{
    // A family the list does not offer shows as none, but it is the project's.
    if (ui->fpgaFamily_comboBox->currentIndex() < 0 && m_link)
        return m_link->Fpga()->Family();
    return ui->fpgaFamily_comboBox->currentText();
}

// Like the other setters built on SelectText, this lets the combo's slot store the value and
// refresh what depends on it. False means the text is not offered and nothing has changed.
bool LinkCfg::SetFamily(const QString &family)
{
    return SelectText(ui->fpgaFamily_comboBox, family);
}

QString LinkCfg::Package() const
{
    return ui->fpgaPackage_comboBox->currentText();
}

bool LinkCfg::SetPackage(const QString &package)
{
    return SelectText(ui->fpgaPackage_comboBox, package);
}

QString LinkCfg::SpeedGrade() const
{
    return ui->fpgaSpeedGrade_comboBox->currentText();
}

bool LinkCfg::SetSpeedGrade(const QString &speedGrade)
{
    return SelectText(ui->fpgaSpeedGrade_comboBox, speedGrade);
}

QString LinkCfg::Part() const
{
    // So is a part the database does not know: the project keeps it as its file names it.
    if (ui->fpgaPart_comboBox->currentIndex() < 0 && m_link)
        return m_link->Fpga()->Part().isEmpty() ? m_link->Fpga()->UnknownPart() : m_link->Fpga()->Part();
    return ui->fpgaPart_comboBox->currentText();
}

int LinkCfg::SetPart(const QString &part)
{
    return m_link ? SelectPart(part) : 0;
}

QString LinkCfg::UpTransceiverBank() const
{
    return ui->upstreamTransceiverBank_comboBox->currentText();
}

bool LinkCfg::SetUpTransceiverBank(const QString &bank)
{
    return SelectText(ui->upstreamTransceiverBank_comboBox, bank);
}

QString LinkCfg::UpTransceiverLanes() const
{
    QString lanes;
    for (int lane = 0; lane < CfgDBUpstream::NrOfLanes; ++lane)
        lanes += Flag(m_link->Upstream()->EnableMGT(lane));
    return lanes;
}

bool LinkCfg::SetUpTransceiverLanes(const QString &lanes)
{
    // The lanes to switch off go first, so that a string that moves the link to other lanes is
    // counted on the set it leaves; then each lane to switch on is counted on the lanes now on.
    auto charOf = [&lanes](int lane) { return lanes.at(lanes.size() - 1 - lane); };
    // The text reads like a binary number, with lane 0 at its right end: 000011 asks for lanes 0
    // and 1. A shorter text leaves the higher lanes as they are, and extra characters on the left
    // are ignored. If the limit is reached, the lanes changed so far stay changed.
    const int covered = std::min<int>(lanes.size(), CfgDBUpstream::NrOfLanes);
    for (int lane = 0; lane < covered; ++lane) {
        if (charOf(lane) != QLatin1Char('1'))
            SetUpstreamLane(lane, false);
    }
    const CfgDBUpstream *upstream = m_link->Upstream();
    for (int lane = 0; lane < covered; ++lane) {
        if (charOf(lane) != QLatin1Char('1'))
            continue;
        if (!upstream->EnableMGT(lane) && upstream->NrOfEnabledMGTs() >= MaxUpstreamLanes) {
            ShowMaxUpstreamLinksError();
            return false;
        }
        SetUpstreamLane(lane, true);
    }
    return true;
}

int LinkCfg::ConnectorType() const
{
    return ui->connector_comboBox->currentIndex();
}

bool LinkCfg::SetConnectorType(int index)
{
    if (index < 0 || index >= ui->connector_comboBox->count())
        return false;
    // Called directly and not through the combo, so the link kind is applied even when the combo
    // already shows this index.
    on_connector_comboBox_currentIndexChanged(index);
    return true;
}

void LinkCfg::DownI2cPins(QString &scl, QString &sda) const
{
    scl = ui->sclPackagePin_comboBox->currentText();
    sda = ui->sdaPackagePin_comboBox->currentText();
}

bool LinkCfg::SetDownI2cPins(const QString &scl, const QString &sda, QString *reason)
{
    // The two pins are judged as a pair before anything is changed, so a refusal leaves the page
    // and the record as they were. The reason is optional and is written only on refusal.
    Fpga *part = ShownPart();
    const QString refusal = !m_link ? tr("No link settings are open.\n")
                            : part  ? I2cPinRules::Refusal(part, {scl, sda}, TakenBalls())
                                    : tr("No FPGA part is chosen.\n");
    if (!refusal.isEmpty()) {
        if (reason)
            *reason = refusal;
        return false;
    }
    // Both or neither: the pins are shown and stored together.
    for (const auto &pin : {qMakePair(ui->sclPackagePin_comboBox, scl), qMakePair(ui->sdaPackagePin_comboBox, sda)}) {
        // With signals live, the pin slots would store the first pin alone, judged without regard
        // to the second. An accepted pin that is not in the list is shown as edited text.
        const QSignalBlocker blocker(pin.first);
        const int index = FindExactText(pin.first, pin.second);
        if (index >= 0)
            pin.first->setCurrentIndex(index);
        else
            pin.first->setEditText(pin.second);
    }
    CfgDBDownstream *downstream = m_link->Downstream();
    downstream->SetSclPin(scl);
    downstream->SetSdaPin(sda);
    downstream->SetI2cPinsChosen(true);
    MarkI2cPins();
    return true;
}

void LinkCfg::DownI2cIoStandard(QString &scl, QString &sda) const
{
    scl = ui->sclIoStandard_comboBox->currentText();
    sda = ui->sdaIoStandard_comboBox->currentText();
}

bool LinkCfg::SetDownI2cIoStandard(const QString &scl, const QString &sda)
{
    // Both are tried before the results are combined, so a false result can still mean that one of
    // the two standards was changed.
    const bool sclFound = SelectText(ui->sclIoStandard_comboBox, scl);
    const bool sdaFound = SelectText(ui->sdaIoStandard_comboBox, sda);
    return sclFound && sdaFound;
}

QString LinkCfg::DownTransceiverLane() const
{
    QString lanes;
    // Runs from the highest lane down so that lane 0 ends up on the right, the order
    // SetDownTransceiverLane reads. With six lanes, lane 2 alone gives 000100.
    for (int lane = CfgDBDownstream::NrOfLanes - 1; lane >= 0; --lane)
        lanes += Flag(m_link->Downstream()->EnableMGT(lane));
    return lanes;
}

int LinkCfg::SetDownTransceiverLane(const QString &lanes)
{
    const int covered = std::min<int>(lanes.size(), CfgDBDownstream::NrOfLanes);
    // Searches from the right end, so the lowest lane marked 1 wins: 000110 selects lane 1. A text
    // without a 1 changes nothing, and the result is 1 in either case.
    for (int lane = 0; lane < covered; ++lane) {
        if (lanes.at(lanes.size() - 1 - lane) == QLatin1Char('1')) {
            SelectDownstreamMgtLane(lane);
            break;
        }
    }
    return 1;
}

int LinkCfg::DownPreferredRateDivision() const
{
    return m_link->Downstream()->PreferredLinkRateDivision();
}

int LinkCfg::DownRateDivision() const
{
    return m_link->Downstream()->LinkRateDivision();
}

// Refuses a value outside RateDivisions. An accepted one is kept as the preference even if the
// present line rate allows less: asking for 8 when 4 is the largest returns true, and
// DownRateDivision then answers 4.
bool LinkCfg::SetDownPreferredRateDivision(int division)
{
    if (!IsRateDivision(division))
        return false;
    m_link->Downstream()->SetPreferredLinkRateDivision(division);
    UpdateDownstreamLineRate();
    return true;
}

QList<int> LinkCfg::RateDivisions()
{
    // The values must stay successive powers of two from 1: the combo grows by doubling its last
    // item, and MaxDownRateDivision stops after three doublings.
    return {1, 2, 4, 8};
}

int LinkCfg::DownEqualization() const
{
    return m_link->Downstream()->Equalization();
}

void LinkCfg::SetDownEqualization(int code)
{
    // Only the record is written, since the constructor removed the equalisation choice from the
    // page.
    m_link->Downstream()->SetEqualization(code);
}

QString LinkCfg::ClockTransceiverBank() const
{
    return ui->refClockTransceiverBank_comboBox->currentText();
}

bool LinkCfg::SetClockTransceiverBank(const QString &bank)
{
    return SelectText(ui->refClockTransceiverBank_comboBox, bank);
}

// One character for each input, with input 0 on the right, as SetClockInput reads it.
QString LinkCfg::ClockInput() const
{
    switch (m_link->RefClock()->RefClock()) {
    case 0: return QStringLiteral("01");
    case 1: return QStringLiteral("10");
    default: return QStringLiteral("00");
    }
}

int LinkCfg::SetClockInput(const QString &input)
{
    // Input 0 has priority: 01 and 11 both select it, while 10 selects input 1. Without a 1 in the
    // last two places the selection stays as it was.
    if (input.endsWith(QLatin1Char('1')))
        SelectRefClockInput(0);
    else if (input.size() >= 2 && input.at(input.size() - 2) == QLatin1Char('1'))
        SelectRefClockInput(1);
    return 1;
}

quint64 LinkCfg::ClockFrequency() const
{
    return quint64(std::max<qint64>(0, m_link->RefClock()->Frequency()));
}

QString LinkCfg::VccGxb() const
{
    return ui->vccgxb_comboBox->currentText();
}

bool LinkCfg::SetVccGxb(const QString &text)
{
    return SelectText(ui->vccgxb_comboBox, text);
}

quint64 LinkCfg::UpLineRate() const
{
    return quint64(std::max<qint64>(0, m_link->RefClock()->LineRate()));
}

// Only a rate that the present clock and supply offer can be chosen, so those have to be set
// first. Otherwise the result is false and the stored rate stays.
bool LinkCfg::SetUpLineRate(quint64 rate)
{
    // Compared as exact values: the items are decimal texts of exact rates.
    QComboBox *combo = ui->refClockLineRate_comboBox;
    for (int index = 0; index < combo->count(); ++index) {
        if (ParseGigaValue(combo->itemText(index)) != rate)
            continue;
        combo->setCurrentIndex(index);
        return true;
    }
    return false;
}

quint64 LinkCfg::UpLinkRate() const
{
    return UpLineRate() * quint64(m_link->Upstream()->NrOfEnabledMGTs());
}

QString LinkCfg::ClockPllType() const
{
    return LinkTransceivers::Instance().Ip()->PllName();
}

bool LinkCfg::SetClockPllType(const QString &text)
{
    return SelectText(ui->altPllType_comboBox, text);
}

bool LinkCfg::ClockOutputEnable() const
{
    return m_link->RefClock()->ClockOutEnable();
}

void LinkCfg::SetClockOutputEnable(bool enable)
{
    // setChecked emits no clicked, so the slot is called by hand to store the flag and check the
    // frequency against the changed limits.
    ui->veldrixClockOutput_checkBox->setChecked(enable);
    on_veldrixClockOutput_checkBox_clicked(enable);
}
