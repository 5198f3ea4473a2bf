#pragma once

#include "devices/FpgaPinGroup.h"
#include "devices/I2cPinRules.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class CfgDBDownstream;
class CfgDBLinkSettings;
class Fpga;
class FpgaDb;
class FpgaFamily;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRegularExpressionValidator;
class VivadoIntf;
class chCiLinkCfg;
namespace Ui {
class LinkCfg;
}

// The link configuration page: the target FPGA (family, package, speed grade, part), the probe's
// connector, the upstream lanes (core to probe), the downstream link (probe to core, over I2C or
// one transceiver lane), the reference clock with its range and the line rates. Every edit is
// written straight into the bound link record; the lists come from the device database and from
// the transceiver models of both link ends.
//
// The public accessors are the page's script interface: setters that select an item do so with
// the widget's signals live, so a scripted choice runs the same handler as the user's.
class LinkCfg : public QWidget
{
    Q_OBJECT

public:
    // Upstream lanes a link may use at most.
    static constexpr int MaxUpstreamLanes = 4;
    // The lowest downstream line rate the probe's receiver runs, in bit/s.
    static constexpr quint64 MinDownstreamLineRate = Q_UINT64_C(1600000000);
    // The line rate chosen when the stored one is no longer offered: the first at or below it.
    static constexpr quint64 DefaultLineRateLimit = Q_UINT64_C(10000000000);

    explicit LinkCfg(QWidget *parent = nullptr);
    ~LinkCfg() override;

    void SetVivadoIntf(VivadoIntf *vivado) { m_vivado = vivado; }
    // Binds the page to the record; with reset the first device of the database is chosen.
    // The widgets are reloaded by Refresh.
    void SetConfiguration(CfgDBLinkSettings *linkSettings, bool reset);
    CfgDBLinkSettings *LinkSettings() const { return m_link; }
    // The project's flow (0 netlist, 1 RTL): which transceiver pins its pin-out places, and so
    // which balls the I2C pins may not take.
    void SetFlow(int flow);
    // Reloads every widget from the bound record (nothing while none is bound).
    void Refresh();
    // Asks the owner to bring this page to the front.
    void Select();
    // The page's script context "link_configuration", made by this page and gone with it.
    chCiLinkCfg *ScriptHandler() const { return m_scriptHandler.get(); }

    // Device and upstream lanes. Family and Part answer the project's own where the page shows
    // none (a family it does not offer, a part the database does not know).
    QString Family() const;
    bool SetFamily(const QString &family);
    QString Package() const;
    bool SetPackage(const QString &package);
    QString SpeedGrade() const;
    bool SetSpeedGrade(const QString &speedGrade);
    QString Part() const;
    // Selects the first part whose name starts with the text (letter case ignored); 0 when none.
    int SetPart(const QString &part);
    QString UpTransceiverBank() const;
    bool SetUpTransceiverBank(const QString &bank);
    // One character per upstream lane, lane 0 first.
    QString UpTransceiverLanes() const;
    // A string of '0'/'1' whose last character is lane 0; lanes beyond its length keep their
    // state. False (with the upstream-lane message) when a lane would be enabled while four are
    // on; the lanes applied before stay applied.
    bool SetUpTransceiverLanes(const QString &lanes);

    // Connector and downstream link.
    int ConnectorType() const;
    bool SetConnectorType(int index);
    void DownI2cPins(QString &scl, QString &sda) const;
    // Both pins or neither: false, with the reason in *reason, when the part does not take them
    // beside the balls the core's pin-out gives its transceiver pins (I2cPinRules::Refusal), and
    // the pins shown and stored stay as they were.
    bool SetDownI2cPins(const QString &scl, const QString &sda, QString *reason = nullptr);
    void DownI2cIoStandard(QString &scl, QString &sda) const;
    bool SetDownI2cIoStandard(const QString &scl, const QString &sda);
    // The six downstream lane flags, highest lane first.
    QString DownTransceiverLane() const;
    int SetDownTransceiverLane(const QString &lanes);
    int DownPreferredRateDivision() const;
    int DownRateDivision() const;
    // The divisions the receiver makes, ascending: 1, 2, 4 and 8.
    static QList<int> RateDivisions();
    // Accepts the divisions the receiver makes.
    bool SetDownPreferredRateDivision(int division);
    int DownEqualization() const;
    void SetDownEqualization(int code);

    // Reference clock and line rates.
    QString ClockTransceiverBank() const;
    bool SetClockTransceiverBank(const QString &bank);
    // "01" for input P0, "10" for P1, "00" otherwise.
    QString ClockInput() const;
    int SetClockInput(const QString &input);
    quint64 ClockFrequency() const;
    // False (and the previous frequency restored) when the frequency is out of range.
    bool SetClockFrequency(quint64 hz);
    QString VccGxb() const;
    bool SetVccGxb(const QString &text);
    quint64 UpLineRate() const;
    bool SetUpLineRate(quint64 rate);
    quint64 UpLinkRate() const;
    QString ClockPllType() const;
    bool SetClockPllType(const QString &text);
    bool ClockOutputEnable() const;
    void SetClockOutputEnable(bool enable);

    // Steps shared by the handlers, public for the owner's checks.
    bool CheckRefClockFrequency();
    // The first lane whose downstream flag is set without its upstream flag (all downstream
    // lanes are then cleared, with a message on a transceiver link), or -1.
    int CheckDownstreamMgtPins(bool announce);
    // The largest rate division that keeps the downstream rate at or above 1.6 Gb/s (at most 8);
    // 0 without a line rate.
    int MaxDownRateDivision() const;

signals:
    void DeviceChanged();
    void RequestSelect();
    void Log(const QString &text, uint type, bool msgBox = false);

private slots:
    void on_fpgaFamily_comboBox_currentTextChanged(const QString &text);
    void on_fpgaPackage_comboBox_currentTextChanged(const QString &text);
    void on_fpgaSpeedGrade_comboBox_currentTextChanged(const QString &text);
    void on_fpgaPart_comboBox_currentTextChanged(const QString &text);
    void on_fpgaSearch_lineEdit_textChanged(const QString &text);
    void on_upstreamTransceiverBank_comboBox_currentTextChanged(const QString &text);
    void on_MGTTxP0_checkBox_clicked(bool checked);
    void on_MGTTxP1_checkBox_clicked(bool checked);
    void on_MGTTxP2_checkBox_clicked(bool checked);
    void on_MGTTxP3_checkBox_clicked(bool checked);
    void on_MGTTxP4_checkBox_clicked(bool checked);
    void on_MGTTxP5_checkBox_clicked(bool checked);
    void on_downstreamUseI2C_radioButton_clicked();
    void on_downstreamUseTransceiver_radioButton_clicked();
    void on_sclPackagePin_comboBox_currentTextChanged(const QString &text);
    void on_sdaPackagePin_comboBox_currentTextChanged(const QString &text);
    void on_sclIoStandard_comboBox_currentIndexChanged(int index);
    void on_sdaIoStandard_comboBox_currentIndexChanged(int index);
    void on_sclPackagePin_comboBox_editTextChanged(const QString &text);
    void on_sdaPackagePin_comboBox_editTextChanged(const QString &text);
    void on_MGTRxP0_checkBox_clicked();
    void on_MGTRxP1_checkBox_clicked();
    void on_MGTRxP2_checkBox_clicked();
    void on_MGTRxP3_checkBox_clicked();
    void on_MGTRxP4_checkBox_clicked();
    void on_MGTRxP5_checkBox_clicked();
    void on_refClockTransceiverBank_comboBox_currentTextChanged(const QString &text);
    void on_MGTRefClkP0_checkBox_clicked();
    void on_MGTRefClkP1_checkBox_clicked();
    void on_refClkFrequency_lineEdit_editingFinished();
    void on_vccgxb_comboBox_currentIndexChanged(const QString &text);
    void on_refClockLineRate_comboBox_currentTextChanged(const QString &text);
    void on_altPllType_comboBox_currentIndexChanged(int index);
    void on_xilPllType_comboBox_currentIndexChanged(int index);
    void on_veldrixClockOutput_checkBox_clicked(bool checked);
    void RefClkFrequency_Clicked();
    void on_connector_comboBox_currentIndexChanged(int index);
    void on_downLineRateDivision_comboBox_currentIndexChanged(const QString &text);

private:
    // One row of lane widgets.
    struct LaneRow
    {
        QLabel *label;
        QLineEdit *field;
        QCheckBox *box;
    };

    void LoadFpgaDb();
    void SelectDefaultDevice();
    void ShowFamily();
    void UpdatePackages();
    void UpdateSpeedGrades();
    void UpdateParts();
    void FamilyChanged();
    void PackageChanged();
    void SpeedGradeChanged();
    void PartChanged();
    // Selects the first offered part whose name begins with the text (letter case ignored), as the
    // user's choice; 1, or 0 when none does or the text is empty (an empty search names no part).
    int SelectPart(const QString &text);
    // The database's families that this edition builds the core for, in database order: the
    // family list offers no other.
    QList<FpgaFamily *> OfferedFamilies() const;
    FpgaFamily *RecordFamily() const;
    // The part named by the family and part combos (letter case ignored), or null.
    Fpga *ShownPart() const;
    // Makes the first part of the record's family with the shown package and speed grade the
    // record's part.
    void SelectFilteredPart();

    void UpdateUpstream(Fpga *part);
    void UpdateUpstreamBanks(Fpga *part);
    void UpdateUpstreamMgtPins(Fpga *part);
    void UpdateUpstreamMgtType(Fpga *part);
    // Shows the bank's pins of one kind in the six lane rows (lanes 2 and 3 may lack them: their
    // rows are then emptied and cannot be ticked) and hands each lane with a pin to showLane.
    void ShowLanePins(const QList<LaneRow> &rows, const FpgaPinGroup &group, int pinType,
                      const std::function<void(int)> &showLane);
    void UpstreamBankChanged();
    void SetUpstreamLane(int lane, bool on);
    void UpstreamLaneClicked(int lane, bool checked);
    bool CheckMaxUpstreamLinks(int lane);
    void ShowMaxUpstreamLinksError();

    void UseI2cLink(bool announce);
    void UseTransceiverLink(bool announce);
    // Fills the pin lists with the part's I/O pins; pins nobody chose follow a change of part.
    void UpdateI2cPins(Fpga *part);
    // The balls the core's pin-out gives its transceiver and reference-clock pins on the record's
    // lanes and banks in the project's flow.
    I2cPinRules::TakenBalls TakenBalls() const;
    // Whether the shown part takes the text as an I2C pin (I2cPinRules::IsAccepted).
    bool IsI2cPinAccepted(const QString &text) const;
    // Red text for a pin the part does not take, and for both when they are one pin; the reason
    // below them.
    void MarkI2cPins();
    // Stores a pin the part takes as the user's choice.
    void StoreI2cPin(const QString &text, void (CfgDBDownstream::*store)(const QString &));
    void PinTextChanged(QComboBox *combo, const QString &text);
    void UpdateIoVoltageWarning();

    void UpdateDownstream(Fpga *part);
    void UpdateDownstreamBank(Fpga *part);
    void UpdateDownstreamMgtPins(Fpga *part);
    void UpdateDownstreamMgtType(Fpga *part);
    void DisableDownstreamMgtPins(bool clear);
    void SelectDownstreamMgtLane(int lane);
    void DownstreamLaneClicked(int lane);

    void LimitDownRateDivisions(int max);
    void UpdateDownstreamLineRate();
    void UpdateLinkRate();

    void UpdateRefClock(Fpga *part);
    void UpdateRefClockBanks(Fpga *part);
    void UpdateRefClockPins(Fpga *part);
    void SelectRefClockInput(int input);
    void ShowRefClockFrequency();
    void ShowVccGxb();
    void UpdateLineRates();
    // Shows the range and colours the frequency field; the check's result.
    bool ShowRefClockRange(bool inRange, quint64 min, quint64 max);

    Ui::LinkCfg *ui;
    CfgDBLinkSettings *m_link = nullptr;
    FpgaDb *m_fpgaDb = nullptr;
    VivadoIntf *m_vivado = nullptr;
    QRegularExpressionValidator *m_frequencyValidator = nullptr;
    QList<LaneRow> m_upLanes;
    QList<LaneRow> m_downLanes;
    std::unique_ptr<chCiLinkCfg> m_scriptHandler;
    // The part the I2C pins were last shown for (null for a record just given to the page).
    Fpga *m_i2cPinsPart = nullptr;
    int m_flow = 0;
};
