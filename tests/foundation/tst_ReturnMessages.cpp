/*
 * Looks up status codes in the ReturnMessages table and compares the answers with fixed
 * expectations. kExpected feeds two of the tests: one reads the text and the id line of each
 * listed code, the other sweeps a block of code numbers to show that the table holds those codes
 * and no others there. A separate set of rows pins the fallback text for codes without an entry,
 * and the last test asks for the table from several threads at once. Every test reaches the table
 * through ReturnMessages::instance(). A message added to the table within the swept block needs a
 * row in kExpected too, or the sweep fails.
 */
#include "foundation/messages/ReturnMessages.h"

#include <QSet>
#include <QtTest>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Every status code with the text users must see, names already filled in. Typed from the list
// of codes, not produced from the table under test.
struct Expected
{
    // Has to be 0x and eight lower-case hexadecimal digits. It becomes the row name in
    // knownCode_data, and knownCode then expects those same characters in the message, so
    // 0x8001040A would fail where 0x8001040a passes.
    const char *id; // the code as it appears in the id line
    // Compared character for character, with spelling, spacing and the final full stop. A change
    // of wording in the table needs the same change here.
    const char *text;
};

// The ids run upwards and have gaps, for example between 0x8003040e and 0x80030410. A gap is part
// of the expectation: the sweep requires that the table has no entry for it, and unknownCode_data
// picks two of the gaps as rows of its own. Each id may appear once only.
const Expected kExpected[] = {
    {"0x80010001", "Failed to open project file in write mode."},
    {"0x80010002", "Failed to open project file in read mode."},
    {"0x80010003", "Failed to read project file."},
    {"0x80010004", "Failed to save project file."},
    {"0x80010005", "Fpga not found."},
    {"0x80010301", "Sdf encoder already open."},
    {"0x80010302", "Sdf encoder already closed."},
    {"0x80010303", "Sdf encoder failed to create output folder."},
    {"0x80010304", "Sdf encoder has pending blocks while being closed."},
    {"0x80010305", "Sdf encoder failed to create output file."},
    {"0x80010401", "Vivado shell executable not found."},
    {"0x80010402", "Vivado shell failed to start."},
    {"0x80010403", "Vivado shell command reply timed out."},
    {"0x80010404", "Vivado shell failed to create project."},
    {"0x80010405", "The response received from the Vivado shell is not expected."},
    {"0x80010406", "Failed to read Vivado version."},
    {"0x80010407", "Unsupported Vivado version."},
    {"0x80010408", "Vivado shell is disconnected."},
    {"0x80010409", "Received pin format is invalid."},
    {"0x8001040a", "Failed to add source files to Vivado project."},
    {"0x8001040b", "Vivado version could not be retrieved."},
    {"0x8001040c", "Vivado link is busy."},
    {"0x8001040d", "Command not sent to Vivado: it holds a line break."},
    {"0x80010601", "Device not supported yet for MGT configuration."},
    {"0x80010801", "Application versioning file not found."},
    {"0x80010802", "Application versioning file could not be stored."},
    {"0x80010803", "Versioning file could not be loaded."},
    {"0x80020001", "VELDRIX probe not connected."},
    {"0x80020002", "The device driver failed to send data to the VELDRIX Probe."},
    {"0x80020003", "The device driver failed to receive data to the VELDRIX Probe."},
    {"0x80020101", "VELDRIX probe initialisation failed."},
    {"0x80020201", "VELDRIX probe not initialised."},
    {"0x80020202", "Failed to set the packet size."},
    {"0x80020203", "I2C clock frequency configuration failed."},
    {"0x80020204", "Failed to enable system error messages."},
    {"0x80020301", "VELDRIX probe memory initialisation failed."},
    {"0x80020401", "VELDRIX probe register access timed out."},
    {"0x80020501", "Invalid downstream link type."},
    {"0x80020502", "Downstream link type not supported."},
    {"0x80020601", "Invalid upstream link type."},
    {"0x80020602", "Upstream link type not supported."},
    {"0x80020603", "Upstream link not locked."},
    {"0x80020604", "Upstream link PLL not locked."},
    {"0x80020605", "Upstream link not present."},
    {"0x80020606", "Upstream link has invalid link indices."},
    {"0x80020607", "Upstream link lost."},
    {"0x80020701", "User clock provided to capture units stopped or below 1KHz."},
    {"0x80020801", "I2C access failed."},
    {"0x80020802", "I2C access timed out."},
    {"0x80020901", "SPI access failed."},
    {"0x80020902", "SPI access timed out."},
    {"0x80020a01", "SPI flash : REMS command failed."},
    {"0x80020a02", "SPI flash : ID-CFI command failed."},
    {"0x80020a03", "SPI flash : RDSR1 command failed."},
    {"0x80020a04", "SPI flash : PP command failed."},
    {"0x80020a05", "SPI flash : WRR command failed."},
    {"0x80020a06", "SPI flash : READ command failed."},
    {"0x80020a07", "SPI flash : QOR command failed."},
    {"0x80020a08", "SPI flash : RDCR command failed."},
    {"0x80020a09", "SPI flash : failed to move the 4KBytes sectors to the top."},
    {"0x80020a41", "SPI flash : manufacturer not supported."},
    {"0x80020a42", "SPI flash : device not supported."},
    {"0x80020a43", "SPI flash : start address not sector aligned."},
    {"0x80020a44", "SPI flash : write access timed out."},
    {"0x80020a45", "SPI flash : failed to open .bin file."},
    {"0x80020a46", "SPI flash : failed to read .bin file."},
    {"0x80020a47", "SPI flash : blank check failed."},
    {"0x80020a48", "SPI flash : page write failed."},
    {"0x80020a49", "SPI flash : page check failed."},
    {"0x80020a81", "SPI flash parameters : invalid header size."},
    {"0x80020a82", "SPI flash parameters : invalid page size."},
    {"0x80020a83", "SPI flash parameters : invalid page version."},
    {"0x80020a84", "SPI flash parameters : invalid magic packet."},
    {"0x80020a85", "SPI flash parameters : failed to find valid parameters."},
    {"0x80020a86", "Required feature is not supported by the probe."},
    {"0x80020b01", "Failed to retrieve current firmware version."},
    {"0x80020b02", "Failed to retrieve current firmware type."},
    {"0x80020b03", "Failed to find the firmware file. Please reinstall the application."},
    {"0x80020b04", "Failed to open the firmware package file."},
    {"0x80020b05", "Failed to process the firmware package file."},
    {"0x80020b06", "The firmware package file is corrupted."},
    {"0x80020b07", "User aborted firmware update."},
    {"0x80020b08", "The firmware package does not allow downgrading the probe."},
    {"0x80020b09", "The probe's hardware revision is invalid."},
    {"0x80020c01", "Data stream error. Too many data recevied from the probe."},
    {"0x80020c02", "Data stream error. Slice header has an invalid index."},
    {"0x80020c03", "Data stream error. Slice header checksum check failed."},
    {"0x80020c04", "Data stream error. Message passed end of packet."},
    {"0x80020d01", "DRP access to the transceivers timeout."},
    {"0x80020e01", "MGT downstream : write colision."},
    {"0x80020e02", "MGT downstream : write error."},
    {"0x80020e03", "MGT downstream : read error."},
    {"0x80020e04", "MGT downstream : access timed out."},
    {"0x80020f01", "No valid configuration found for the probe's oscillator matching the selected line rate."},
    {"0x80020f02", "Failed recalling the factory settings for the probe's oscillator."},
    {"0x80020f03", "Failed poll and recall the factory settings for the probe's oscillator."},
    {"0x80020f04", "Failed to read the probe's oscillator frequency."},
    {"0x80030001", "VELDRIX IP register control access failed."},
    {"0x80030002", "VELDRIX IP register status access failed."},
    {"0x80030003", "VELDRIX IP dummy register control access failed."},
    {"0x80030004", "VELDRIX IP dummy register status access failed."},
    {"0x80030101", "VELDRIX IP tx transceivers not ready."},
    {"0x80030102", "VELDRIX IP tx elastic buffer error."},
    {"0x80030103", "VELDRIX IP rx transceivers not ready."},
    {"0x80030104", "VELDRIX IP rx elastic buffer error."},
    {"0x80030105", "Transceivers BER test failed."},
    {"0x80030106", "Transceivers BER test timed out."},
    {"0x80030201", "VELDRIX IP capture control access failed."},
    {"0x80030202", "VELDRIX IP Capture run control access failed."},
    {"0x80030203", "VELDRIX IP Capture run status access failed."},
    {"0x80030204", "VELDRIX IP transceiver control access failed."},
    {"0x80030205", "VELDRIX IP transceiver power access failed."},
    {"0x80030206", "VELDRIX IP transceiver status access failed."},
    {"0x80030207", "VELDRIX IP memory control access failed."},
    {"0x80030208", "VELDRIX IP memory status access failed."},
    {"0x80030209", "VELDRIX IP capture unit already running."},
    {"0x80030301", "VELDRIX IP identification ROM access failed."},
    {"0x80030302", "VELDRIX IP identification ROM does not match project file."},
    {"0x80030401", "Failed to start TCP server."},
    {"0x80030402", "Failed to read the core tcl file."},
    {"0x80030403", "Intermediate file generation failed."},
    {"0x80030404", "Failed to start the shell."},
    {"0x80030405", "Failed to connect to shell."},
    {"0x80030406", "Failed to create Vivado shell log file."},
    {"0x80030407", "Failed to create temporary folder for VELDRIX IP creation."},
    {"0x80030408", "Failed to extract source files for VELDRIX IP creation."},
    {"0x80030409", "Failed to select source files for VELDRIX IP creation."},
    {"0x8003040a", "Failed to open configuration package template file."},
    {"0x8003040b", "Failed to open gigabit transceiver package template file."},
    {"0x8003040c", "Failed to write configuration package file."},
    {"0x8003040d", "Failed to open frontend template file."},
    {"0x8003040e", "Failed to create frontend file."},
    {"0x80030410", "Failed to create VELDRIX IP identification ROM file."},
    {"0x80030411", "Failed to create synthesis done script."},
    {"0x80030413", "Failed to create Vivado script."},
    {"0x80030414", "Failed to create wrapper file."},
    {"0x80030415", "VELDRIX IP synthesis failed."},
    {"0x80030416", "Failed to open VELDRIX IP synthesis log file."},
    {"0x80030417", "Invalid MGT Rx position. Doesn't match a MGT TX position."},
    {"0x80030418", "Failed to open toplevel template file."},
    {"0x80030419", "Failed to write toplevel file."},
    {"0x8003041a", "Failed to export script files."},
    {"0x8003041b", "Failed to export netlist file."},
    {"0x8003041c", "No instance name defined."},
    {"0x8003041d", "No output folder defined."},
    {"0x8003041e", "Output folder doesn't exist."},
    {"0x8003041f", "Failed to crete output folder."},
    {"0x80030420", "Failed to delete all files in the output folder."},
    {"0x80030421", "The output folder is not empty."},
    {"0x80030422", "The source netlist could not be opened for export."},
    {"0x80030423", "The exported netlist file could not be created."},
    {"0x80030424", "Failed to create the component file."},
    {"0x80030425", "Failed to create the template file."},
    {"0x80030426", "Failed to create the IP project script file."},
    {"0x80030427", "Failed to create Quartus working folder."},
    {"0x80030428", "Failed to start Quartus shell."},
    {"0x80030429", "Failed to read the Quartus version."},
    {"0x8003042a", "Failed to start Quartus mapping process."},
    {"0x8003042b", "Failed to start Quartus export process."},
    {"0x8003042c", "Failed to read identification ROM Qsys file."},
    {"0x8003042d", "Parameter not found in the identification ROM Qsys file."},
    {"0x8003042e", "Failed to write identification ROM Qsys file."},
    {"0x8003042f", "Failed to read local RAM Qsys file."},
    {"0x80030430", "Parameter not found in the local RAM Qsys file."},
    {"0x80030431", "Failed to write local RAM Qsys file."},
    {"0x80030432", "Failed to read pointer RAM Qsys file."},
    {"0x80030433", "Parameter not found in the pointer RAM Qsys file."},
    {"0x80030434", "Failed to write pointer RAM Qsys file."},
    {"0x80030435", "Failed to read transceiver PLL Qsys file."},
    {"0x80030436", "Parameter not found in transceiver PLL Qsys file."},
    {"0x80030437", "Failed to write transceiver PLL Qsys file."},
    {"0x80030438", "Failed to read transceiver Tx channel Qsys file."},
    {"0x80030439", "Parameter not found in the transceiver Tx channel Qsys file."},
    {"0x8003043a", "Failed to write transceiver Tx channel Qsys file."},
    {"0x8003043b", "Failed to read transceiver Rx channel Qsys file."},
    {"0x8003043c", "Parameter not found in the transceiver Rx channel Qsys file."},
    {"0x8003043d", "Failed to write transceiver Rx channel Qsys file."},
    {"0x8003043e", "The selected GTX VCO range is invalid."},
    {"0x8003043f", "Failed to read vdr reference clock PLL Qsys file."},
    {"0x80030440", "Parameter not found in vdr reference clock PLL Qsys file."},
    {"0x80030441", "Failed to write vdr reference clock PLL Qsys file."},
    {"0x80030442", "Failed to open the UltraScale transceiver template file."},
    {"0x80030443", "Failed to write the UltraScale transceiver configuration file."},
    {"0x80030444", "Transceiver reset file not found."},
    {"0x80030445", "Failed to write the transceiver reset file."},
    {"0x80030446", "Transceiver locations file not found."},
    {"0x80030447", "Failed to read transceiver locations file."},
    {"0x80030448", "Failed to read transceiver PLL tcl file."},
    {"0x80030449", "Parameter not found in transceiver PLL tcl file."},
    {"0x8003044a", "Failed to write transceiver PLL tcl file."},
    {"0x8003044b", "Failed to read transceiver Tx channel tcl file."},
    {"0x8003044c", "Parameter not found in the transceiver Tx channel tcl file."},
    {"0x8003044d", "Failed to write transceiver Tx channel tcl file."},
    {"0x8003044e", "Failed to read transceiver Rx channel tcl file."},
    {"0x8003044f", "Parameter not found in the transceiver Rx channel tcl file."},
    {"0x80030450", "Failed to write transceiver Rx channel tcl file."},
    {"0x80030451", "Failed to read transceiver reset tcl file."},
    {"0x80030452", "Parameter not found in transceiver reset tcl file."},
    {"0x80030453", "Failed to write transceiver reset tcl file."},
    {"0x80030454", "Failed to read local RAM tcl file."},
    {"0x80030455", "Parameter not found in the local RAM tcl file."},
    {"0x80030456", "Failed to write local RAM tcl file."},
    {"0x80030457", "Failed to read pointer RAM tcl file."},
    {"0x80030458", "Parameter not found in the pointer RAM tcl file."},
    {"0x80030459", "Failed to write pointer RAM tcl file."},
    {"0x8003045a", "Failed to rename transceiver file."},
    {"0x8003045b", "Failed to start qsys-script tool."},
    {"0x8003045c", "qsys-script tool timed out."},
    {"0x8003045d", "Failed to read identification ROM tcl file."},
    {"0x8003045e", "Parameter not found in the identification ROM tcl file."},
    {"0x8003045f", "Failed to write identification ROM tcl file."},
    {"0x80030460", "Failed to read vdr reference clock PLL tcl file."},
    {"0x80030461", "Parameter not found in vdr reference clock PLL tcl file."},
    {"0x80030463", "Failed to write vdr reference clock PLL tcl file."},
    {"0x80030464", "Failed to read message RAM tcl file."},
    {"0x80030465", "Parameter not found in message RAM tcl file."},
    {"0x80030466", "Failed to write message RAM tcl file."},
    {"0x80030467", "Failed to generate VELDRIX IP entity file."},
    {"0x80030468", "Failed to generate Quartus IP file."},
    {"0x80030469", "Failed to open startup clock template file."},
    {"0x8003046a", "Failed to write startup clock file."},
    {"0x8003046b", "Failed to copy startup clock file."},
    {"0x8003046c", "Failed to copy sync reset file."},
    {"0x8003046d", "Failed to create QSF template file."},
    {"0x8003046e", "Failed to generate IP ROM."},
    {"0x8003046f", "Failed to generate IP local RAM."},
    {"0x80030470", "Failed to generate IP pointer RAM."},
    {"0x80030471", "Failed to generate IP SFP RAM."},
    {"0x80030472", "Failed to generate IP transceivers."},
    {"0x80030473", "Failed to generate IP VIO error generator."},
    {"0x80030474", "Failed to read gt_rx_tx_gtx.vhd file."},
    {"0x80030475", "Failed to write gt_rx_tx_gtx.vhd file."},
    {"0x80030476", "Failed to open transceiver startup file."},
    {"0x80030477", "Failed to read transceiver channel reset Qsys file."},
    {"0x80030478", "Parameter not found in the transceiver channel reset Qsys file."},
    {"0x80030479", "Failed to write transceiver channel reset Qsys file."},
    {"0x8003047a", "Failed to find a valid configuration for the VELDRIX Probe."},
    {"0x80030501", "Failed to create VELDRIX toplevel cell in user design."},
    {"0x80030502", "Failed to insert VELDRIX IP in user design."},
    {"0x80030503", "Failed to connect VELDRIX IP nets."},
    {"0x80030504", "Configuration check for VELDRIX IP failed."},
    {"0x80030505", "Failed to create pinout file."},
    {"0x80030506", "Failed to assign pinout."},
    {"0x80030507", "Failed to assign timing exceptions."},
    {"0x80030508", "Failed to assign full duplex timing exceptions."},
    {"0x80030509", "Failed to create timing file."},
    {"0x8003050a", "Failed to assign timing constraints."},
    {"0x8003050b", "VELDRIX IP insertion aborted. User didn't save project file."},
    {"0x8003050c", "No implementation selected."},
    {"0x8003050d", "The selected implementation was not found."},
    {"0x8003050e", "Implementation failed."},
    {"0x8003050f", "Bitstream generation failed."},
    {"0x80030510", "Each data group must at least contain one signal."},
    {"0x80030511", "Upstream link configuration error."},
    {"0x80030512", "Downstream link configuration error."},
    {"0x80030513", "Reference clock configuration error."},
    {"0x80030514", "No implementation selected."},
    {"0x80030515", "Each capture unit must have one sampling clock defined."},
    {"0x80030516", "The selected part doesn't match the one in the Vivado project."},
    {"0x80030517", "Failed to execute 'report_drc' command."},
    {"0x80030518", "Unable to read generated DRC report."},
    {"0x80030519", "Errors found during design rules check."},
    {"0x8003051a", "The Quartus edition does not build the debug core for this FPGA family."},
    {"0x8003051b", "The instance name is also the name of a debug core file."},
    {"0x8003051c", "A capture unit's FIFO depth is not supported."},
    {"0x80030601", "Failed to export VELDRIX IP memory to cache."},
    {"0x80030602", "Failed to export VELDRIX IP to cache."},
    {"0x80030603", "Failed to write VELDRIX IP configuration file to cache."},
    {"0x80030604", "A file access failed in the IP cache."},
    {"0x80030605", "IP cache failed to access Vivado."},
    {"0x80030606", "IP cache failed to delete folder."},

};

// Turns an id from kExpected into the number that the table is asked for. Both the rows of
// knownCode and the set used by the sweep come from here, so the two tests agree on what each id
// means.
quint32 CodeOf(const char *id)
{
    bool ok = false;
    // mid(2) drops the 0x, and the remaining digits are read in base 16: "0x80010005" becomes
    // "80010005" and then the number 0x80010005. The top bit is set in every listed code, so the
    // value needs an unsigned 32-bit type and would not fit a signed int.
    const quint32 code = QString::fromLatin1(id).mid(2).toUInt(&ok, 16);
    // toUInt sets ok to false for text that is not a number. Where Q_ASSERT is active, a mistyped
    // id therefore stops the run here and does not go on as code 0.
    Q_ASSERT(ok);
    return code;
}

} // namespace

// The slots keep nothing in the class between them. What they have in common is the constant list
// above and the table that instance() returns, which they only read.
class TestReturnMessages : public QObject
{
    Q_OBJECT

private slots:
    void knownCode_data();
    void knownCode();
    void unknownCode_data();
    void unknownCode();
    void holdsExactlyTheListedCodes();
    void instanceIsBuiltOnceAcrossThreads();
};

// Makes one row per listed code, so a wrong text is reported under its own code and the remaining
// codes are still checked.
void TestReturnMessages::knownCode_data()
{
    QTest::addColumn<quint32>("code");
    QTest::addColumn<QString>("text");
    // The id serves twice: as a number in the code column and, unchanged, as the row name that
    // knownCode reads back through currentDataTag().
    for (const Expected &e : kExpected)
        QTest::newRow(e.id) << CodeOf(e.id) << QString::fromUtf8(e.text);
}

void TestReturnMessages::knownCode()
{
    QFETCH(quint32, code);
    QFETCH(QString, text);
    const ReturnMessages *table = ReturnMessages::instance();
    // Contains is checked before the text. GetMessage also answers for a code without an entry, so
    // a missing code would otherwise show up only as a text that differs.
    QVERIFY(table->Contains(code));
    // For a known code GetMessage gives the bare text. The id line appears only through
    // GetMessageWithId, which the next comparison covers.
    QCOMPARE(table->GetMessage(code), text);
    // The expected id line is built from the row name and not by formatting the number again, so
    // the table's own formatting is held against typed text. For 0x80010005 the whole result is
    // "Fpga not found.", a line break and "Message id : 0x80010005".
    QCOMPARE(table->GetMessageWithId(code),
             text + QStringLiteral("\nMessage id : ") + QString::fromLatin1(QTest::currentDataTag()));
}

// The rows sit close to real entries or at the ends of the number range, where a lookup that works
// by position or checks only some of the bytes would give a wrong answer. Expected texts are
// written out in full, so the format of the id line is fixed here too.
void TestReturnMessages::unknownCode_data()
{
    QTest::addColumn<quint32>("code");
    QTest::addColumn<QString>("expected");
    // The suffix u matters: the column is declared as quint32, and QtTest demands the exact type,
    // so a plain 0 would be rejected as an int. The row also shows that 0 has no message of its
    // own.
    QTest::newRow("success") << 0u << "Unexpected message.\nMessage id : 0x00000000";
    // The id line has a fixed width: 5 is shown with seven zeros in front, to make eight digits.
    QTest::newRow("small value padded") << 5u << "Unexpected message.\nMessage id : 0x00000005";
    // Area 1 has listed codes in groups 0, 3, 4, 6 and 8 but none in group 7, so this row asks for
    // a whole group that is absent between two that exist.
    QTest::newRow("probe remapping code") << 0x80010701u
                                          << "Unexpected message.\nMessage id : 0x80010701";
    // Lies between the listed 0x8003040e and 0x80030410. A lookup that counts entries from the
    // start of the group would return a neighbour's text here.
    QTest::newRow("free number in a group") << 0x8003040fu
                                            << "Unexpected message.\nMessage id : 0x8003040f";
    // A second gap in the same group, between 0x80030461 and 0x80030463, after a long run of
    // numbers without any.
    QTest::newRow("free number 0x62") << 0x80030462u
                                      << "Unexpected message.\nMessage id : 0x80030462";
    // Numbers in the listed groups begin at 1. The entry next to this one is 0x80020a01, so an
    // index that is off by one would find that text.
    QTest::newRow("number 0 of a group") << 0x80020a00u
                                         << "Unexpected message.\nMessage id : 0x80020a00";
    // One past 0x80030606, the last code of its group and of the whole list.
    QTest::newRow("past the end of a group") << 0x80030607u
                                             << "Unexpected message.\nMessage id : 0x80030607";
    // Group 0 and number 1 exist in areas 1, 2 and 3, so only the area byte makes this code
    // unknown.
    QTest::newRow("unknown area") << 0x80040001u << "Unexpected message.\nMessage id : 0x80040001";
    // Differs from the listed 0x80010001 in the top byte alone. A lookup that ignored that byte
    // would answer with the text for opening a project file.
    QTest::newRow("top byte not 0x80") << 0x00010001u
                                       << "Unexpected message.\nMessage id : 0x00010001";
    // The largest value a code can have. Each byte lies above what the list uses, so an index
    // taken from any of them without a range check would leave its table.
    QTest::newRow("all bits set") << 0xffffffffu << "Unexpected message.\nMessage id : 0xffffffff";
}

void TestReturnMessages::unknownCode()
{
    QFETCH(quint32, code);
    QFETCH(QString, expected);
    const ReturnMessages *table = ReturnMessages::instance();
    QVERIFY(!table->Contains(code));
    // Both lookups carry the id line for an unknown code, so the report still names the code.
    QCOMPARE(table->GetMessage(code), expected);
    // Both calls are held against one string, so GetMessageWithId must not add a second id line to
    // a fallback that already has one.
    QCOMPARE(table->GetMessageWithId(code), expected);
}

// Complements knownCode, which proves that the listed codes are there but cannot notice an extra
// one. The sweep asks Contains for every number in a block around the list and requires the same
// answer as the set of listed codes.
void TestReturnMessages::holdsExactlyTheListedCodes()
{
    // No stray entry anywhere in the three areas, and no placeholder left unfilled.
    QSet<quint32> listed;
    for (const Expected &e : kExpected)
        listed.insert(CodeOf(e.id));
    // A set drops duplicates, so a size below the length of the array means that an id was typed
    // twice. Without this check, the second text could hide behind the first id.
    QCOMPARE(listed.size(), int(sizeof(kExpected) / sizeof(kExpected[0])));

    const ReturnMessages *table = ReturnMessages::instance();
    // The bits above the number split into an area and a group byte. Areas 1 to 3 hold the listed
    // codes, and 0 and 4 are swept as the empty neighbours on either side.
    for (quint32 area = 0x00; area <= 0x04; ++area) {
        // The highest listed group is 0x0f, in area 2, so 0x10 adds one empty group above it. With
        // 5 areas, 17 groups and 256 numbers the sweep covers 21760 codes. A new group above 0x10
        // would need a higher bound to be covered.
        for (quint32 group = 0x00; group <= 0x10; ++group) {
            // Runs over the whole last byte, so gaps, number 0 and everything past the end of a
            // group are included.
            for (quint32 number = 0x00; number <= 0xff; ++number) {
                // Puts the parts back together: area 3, group 4 and number 0x0a give 0x80000000 +
                // 0x30000 + 0x400 + 0x0a, which is 0x8003040a.
                const quint32 code = 0x80000000u | (area << 16) | (group << 8) | number;
                // Comparing the two answers catches both directions at once, a listed code the
                // table lacks and an entry the list lacks. QFAIL leaves the function, so the
                // report names the first such code and says which case it is.
                if (table->Contains(code) != listed.contains(code))
                    QFAIL(qPrintable(QStringLiteral("code 0x%1 wrongly %2")
                                         .arg(code, 8, 16, QLatin1Char('0'))
                                         .arg(listed.contains(code) ? "missing" : "present")));
                // A %1 in the result would be a marker that QString::arg never replaced. Only
                // listed codes are asked, since the others have no text of their own.
                if (listed.contains(code))
                    QVERIFY(!table->GetMessage(code).contains(QLatin1String("%1")));
            }
        }
    }
}

// The workers only store what they see, and all comparisons wait until the threads have ended. The
// QtTest macros return from the function they stand in, so inside a worker they would leave just
// the lambda and not the test.
void TestReturnMessages::instanceIsBuiltOnceAcrossThreads()
{
    // Worker threads may be the first to report a code; they must all get the one table.
    constexpr int kThreads = 8;
    // Starting threads takes time, and the first could be done before the last exists. The flag
    // holds them all back until the loop below has created every one, so that their calls overlap.
    std::atomic<bool> go{false};
    // Both vectors get their full size before any thread starts. Each worker then writes only the
    // element with its own index, so no lock is needed, but nothing may resize the vectors while
    // the threads run.
    std::vector<const ReturnMessages *> seen(kThreads, nullptr);
    std::vector<QString> texts(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        // The index is captured by value because the loop goes on changing i while the workers
        // run. Everything else is captured by reference, which is sound only because the threads
        // are joined before those locals go out of scope.
        threads.emplace_back([&, i] {
            // Yielding gives up the processor while waiting, so the main thread can still get on
            // with creating the others when there are fewer cores than workers.
            while (!go.load())
                std::this_thread::yield();
            seen[size_t(i)] = ReturnMessages::instance();
            // The text is fetched inside the worker as well, so the lookup itself runs in parallel
            // and not just the call to instance().
            texts[size_t(i)] = seen[size_t(i)]->GetMessageWithId(0x80020401u);
        });
    }
    // Must come after the loop that creates the threads and before the joins. If it came after
    // them, the workers would spin forever and the first join would never return.
    go = true;
    // Joining is also what makes the results readable: once a thread is joined, its writes to seen
    // and texts are visible here. A std::thread destroyed without a join would end the program.
    for (auto &t : threads)
        t.join();
    for (int i = 0; i < kThreads; ++i) {
        // Every worker is compared with the pointer the main thread gets now, so if all eight
        // match, they also match each other.
        QCOMPARE(seen[size_t(i)], ReturnMessages::instance());
        // A correct pointer alone would not show that a worker found the table filled. The
        // complete text with its id line does.
        QCOMPARE(texts[size_t(i)],
                 QStringLiteral("VELDRIX probe register access timed out.\nMessage id : 0x80020401"));
    }
}

// Gives this file a main() of its own, so it is built as a separate test program and runs without
// a graphical session.
QTEST_GUILESS_MAIN(TestReturnMessages)
#include "tst_ReturnMessages.moc"
