/*
 * Maps numeric status codes to finished English texts. The constant array kEntries is the source;
 * the constructor walks it once, fills the names into the texts that have a placeholder and stores
 * the results in a hash keyed by code. From then on the lookups read only the hash, so a new
 * message needs just a new array entry. A code that is not in the hash is no failure: the lookups
 * answer with a general text that still shows the code, and only Contains tells the two cases
 * apart.
 */
#include "foundation/messages/ReturnMessages.h"

namespace {

// Names filled into the texts that carry a "%1" when the table is built.
constexpr const char *kBrand = "VELDRIX";
// Used where a text speaks of the probe as a device: the two driver texts 0x80020002 and
// 0x80020003, and 0x8003047a. The other probe texts with a placeholder take kBrand and have the
// word "probe" in the text itself, so giving them this name would double the word.
constexpr const char *kProbeName = "VELDRIX Probe";
// Used only by texts of area 0x03. Changing it does not reach every text that names the core:
// 0x80030501 and 0x8003050b have no fill and spell the name out, so they have to be edited by hand
// along with it.
constexpr const char *kIpName = "VELDRIX IP";
// Fills a single entry, 0x80030468. The other texts with this name, such as 0x80030427 to
// 0x8003042b, spell it out and do not follow a change made here.
constexpr const char *kQuartus = "Quartus";

// One row of the source table. It holds only a number and pointers to string literals, which live
// as long as the program, so the array is a compile-time constant and nothing has to be freed. The
// rows are read by the constructor alone; their order serves the reader and has no effect on
// lookups.
struct Entry
{
    // The lookup key, which must be unique in the table, while a text may repeat: 0x8003050c and
    // 0x80030514 share one. Read by its hexadecimal digits, 0x80020a41 is area 0x02, group 0x0a,
    // number 0x41. The numbers in a group may have gaps; 0x8003040f, for instance, has no row and
    // is answered like any other unknown code. The top bit is set in each row, so the type has to
    // be unsigned.
    quint32 code;
    // Decoded as UTF-8 by the constructor. A text holds at most one kind of placeholder, "%1",
    // because a row has room for a single name; a "%2" would stay in the message as it is.
    const char *text;
    // Has to agree with the text in both directions. A "%1" without a fill would reach the user
    // unreplaced, and a fill without a "%1" makes QString::arg print a warning at run time and
    // leave the text as it was.
    const char *fill; // filled into "%1"; nullptr when the text has no placeholder
};

// The texts are shown to users and quoted in support requests: keep them word for word,
// spelling included.
const Entry kEntries[] = {
    // Area 0x01, group 0x00, project file and FPGA
    {0x80010001, "Failed to open project file in write mode.", nullptr},
    {0x80010002, "Failed to open project file in read mode.", nullptr},
    {0x80010003, "Failed to read project file.", nullptr},
    {0x80010004, "Failed to save project file.", nullptr},
    {0x80010005, "Fpga not found.", nullptr},
    // Area 0x01, group 0x03, signal-database encoder
    {0x80010301, "Sdf encoder already open.", nullptr},
    {0x80010302, "Sdf encoder already closed.", nullptr},
    {0x80010303, "Sdf encoder failed to create output folder.", nullptr},
    {0x80010304, "Sdf encoder has pending blocks while being closed.", nullptr},
    {0x80010305, "Sdf encoder failed to create output file.", nullptr},
    // Area 0x01, group 0x04, Vivado shell
    {0x80010401, "Vivado shell executable not found.", nullptr},
    {0x80010402, "Vivado shell failed to start.", nullptr},
    {0x80010403, "Vivado shell command reply timed out.", nullptr},
    {0x80010404, "Vivado shell failed to create project.", nullptr},
    {0x80010405, "The response received from the Vivado shell is not expected.", nullptr},
    {0x80010406, "Failed to read Vivado version.", nullptr},
    {0x80010407, "Unsupported Vivado version.", nullptr},
    {0x80010408, "Vivado shell is disconnected.", nullptr},
    {0x80010409, "Received pin format is invalid.", nullptr},
    {0x8001040a, "Failed to add source files to Vivado project.", nullptr},
    {0x8001040b, "Vivado version could not be retrieved.", nullptr},
    {0x8001040c, "Vivado link is busy.", nullptr},
    {0x8001040d, "Command not sent to Vivado: it holds a line break.", nullptr},
    // Area 0x01, group 0x06, transceiver configuration
    {0x80010601, "Device not supported yet for MGT configuration.", nullptr},
    // Area 0x01, group 0x08, versioning file
    {0x80010801, "Application versioning file not found.", nullptr},
    {0x80010802, "Application versioning file could not be stored.", nullptr},
    {0x80010803, "Versioning file could not be loaded.", nullptr},
    // Area 0x02, group 0x00, probe connection and device driver
    {0x80020001, "%1 probe not connected.", kBrand},
    {0x80020002, "The device driver failed to send data to the %1.", kProbeName},
    {0x80020003, "The device driver failed to receive data to the %1.", kProbeName},
    // Area 0x02, group 0x01, probe initialisation
    {0x80020101, "%1 probe initialisation failed.", kBrand},
    // Area 0x02, group 0x02, probe set-up
    {0x80020201, "%1 probe not initialised.", kBrand},
    {0x80020202, "Failed to set the packet size.", nullptr},
    {0x80020203, "I2C clock frequency configuration failed.", nullptr},
    {0x80020204, "Failed to enable system error messages.", nullptr},
    // Area 0x02, group 0x03, probe memory
    {0x80020301, "%1 probe memory initialisation failed.", kBrand},
    // Area 0x02, group 0x04, probe register access
    {0x80020401, "%1 probe register access timed out.", kBrand},
    // Area 0x02, group 0x05, downstream link type
    {0x80020501, "Invalid downstream link type.", nullptr},
    {0x80020502, "Downstream link type not supported.", nullptr},
    // Area 0x02, group 0x06, upstream link
    {0x80020601, "Invalid upstream link type.", nullptr},
    {0x80020602, "Upstream link type not supported.", nullptr},
    {0x80020603, "Upstream link not locked.", nullptr},
    {0x80020604, "Upstream link PLL not locked.", nullptr},
    {0x80020605, "Upstream link not present.", nullptr},
    {0x80020606, "Upstream link has invalid link indices.", nullptr},
    {0x80020607, "Upstream link lost.", nullptr},
    // Area 0x02, group 0x07, user clock
    {0x80020701, "User clock provided to capture units stopped or below 1KHz.", nullptr},
    // Area 0x02, group 0x08, I2C
    {0x80020801, "I2C access failed.", nullptr},
    {0x80020802, "I2C access timed out.", nullptr},
    // Area 0x02, group 0x09, SPI
    {0x80020901, "SPI access failed.", nullptr},
    {0x80020902, "SPI access timed out.", nullptr},
    // Area 0x02, group 0x0a, SPI flash
    {0x80020a01, "SPI flash : REMS command failed.", nullptr},
    {0x80020a02, "SPI flash : ID-CFI command failed.", nullptr},
    {0x80020a03, "SPI flash : RDSR1 command failed.", nullptr},
    {0x80020a04, "SPI flash : PP command failed.", nullptr},
    {0x80020a05, "SPI flash : WRR command failed.", nullptr},
    {0x80020a06, "SPI flash : READ command failed.", nullptr},
    {0x80020a07, "SPI flash : QOR command failed.", nullptr},
    {0x80020a08, "SPI flash : RDCR command failed.", nullptr},
    {0x80020a09, "SPI flash : failed to move the 4KBytes sectors to the top.", nullptr},
    {0x80020a41, "SPI flash : manufacturer not supported.", nullptr},
    {0x80020a42, "SPI flash : device not supported.", nullptr},
    {0x80020a43, "SPI flash : start address not sector aligned.", nullptr},
    {0x80020a44, "SPI flash : write access timed out.", nullptr},
    {0x80020a45, "SPI flash : failed to open .bin file.", nullptr},
    {0x80020a46, "SPI flash : failed to read .bin file.", nullptr},
    {0x80020a47, "SPI flash : blank check failed.", nullptr},
    {0x80020a48, "SPI flash : page write failed.", nullptr},
    {0x80020a49, "SPI flash : page check failed.", nullptr},
    {0x80020a81, "SPI flash parameters : invalid header size.", nullptr},
    {0x80020a82, "SPI flash parameters : invalid page size.", nullptr},
    {0x80020a83, "SPI flash parameters : invalid page version.", nullptr},
    {0x80020a84, "SPI flash parameters : invalid magic packet.", nullptr},
    {0x80020a85, "SPI flash parameters : failed to find valid parameters.", nullptr},
    {0x80020a86, "Required feature is not supported by the probe.", nullptr},
    // Area 0x02, group 0x0b, probe firmware
    {0x80020b01, "Failed to retrieve current firmware version.", nullptr},
    {0x80020b02, "Failed to retrieve current firmware type.", nullptr},
    {0x80020b03, "Failed to find the firmware file. Please reinstall the application.", nullptr},
    {0x80020b04, "Failed to open the firmware package file.", nullptr},
    {0x80020b05, "Failed to process the firmware package file.", nullptr},
    {0x80020b06, "The firmware package file is corrupted.", nullptr},
    {0x80020b07, "User aborted firmware update.", nullptr},
    {0x80020b08, "The firmware package does not allow downgrading the probe.", nullptr},
    {0x80020b09, "The probe's hardware revision is invalid.", nullptr},
    // Area 0x02, group 0x0c, data stream
    {0x80020c01, "Data stream error. Too many data recevied from the probe.", nullptr},
    {0x80020c02, "Data stream error. Slice header has an invalid index.", nullptr},
    {0x80020c03, "Data stream error. Slice header checksum check failed.", nullptr},
    {0x80020c04, "Data stream error. Message passed end of packet.", nullptr},
    // Area 0x02, group 0x0d, DRP
    {0x80020d01, "DRP access to the transceivers timeout.", nullptr},
    // Area 0x02, group 0x0e, transceiver downstream link
    {0x80020e01, "MGT downstream : write colision.", nullptr},
    {0x80020e02, "MGT downstream : write error.", nullptr},
    {0x80020e03, "MGT downstream : read error.", nullptr},
    {0x80020e04, "MGT downstream : access timed out.", nullptr},
    // Area 0x02, group 0x0f, probe oscillator
    {0x80020f01, "No valid configuration found for the probe's oscillator matching the selected line rate.", nullptr},
    {0x80020f02, "Failed recalling the factory settings for the probe's oscillator.", nullptr},
    {0x80020f03, "Failed poll and recall the factory settings for the probe's oscillator.", nullptr},
    {0x80020f04, "Failed to read the probe's oscillator frequency.", nullptr},
    // Area 0x03, group 0x00, core register access
    {0x80030001, "%1 register control access failed.", kIpName},
    {0x80030002, "%1 register status access failed.", kIpName},
    {0x80030003, "%1 dummy register control access failed.", kIpName},
    {0x80030004, "%1 dummy register status access failed.", kIpName},
    // Area 0x03, group 0x01, core transceivers
    {0x80030101, "%1 tx transceivers not ready.", kIpName},
    {0x80030102, "%1 tx elastic buffer error.", kIpName},
    {0x80030103, "%1 rx transceivers not ready.", kIpName},
    {0x80030104, "%1 rx elastic buffer error.", kIpName},
    {0x80030105, "Transceivers BER test failed.", nullptr},
    {0x80030106, "Transceivers BER test timed out.", nullptr},
    // Area 0x03, group 0x02, core capture, transceiver and memory registers
    {0x80030201, "%1 capture control access failed.", kIpName},
    {0x80030202, "%1 Capture run control access failed.", kIpName},
    {0x80030203, "%1 Capture run status access failed.", kIpName},
    {0x80030204, "%1 transceiver control access failed.", kIpName},
    {0x80030205, "%1 transceiver power access failed.", kIpName},
    {0x80030206, "%1 transceiver status access failed.", kIpName},
    {0x80030207, "%1 memory control access failed.", kIpName},
    {0x80030208, "%1 memory status access failed.", kIpName},
    {0x80030209, "%1 capture unit already running.", kIpName},
    // Area 0x03, group 0x03, identification ROM
    {0x80030301, "%1 identification ROM access failed.", kIpName},
    {0x80030302, "%1 identification ROM does not match project file.", kIpName},
    // Area 0x03, group 0x04, core generation
    {0x80030401, "Failed to start TCP server.", nullptr},
    {0x80030402, "Failed to read the core tcl file.", nullptr},
    {0x80030403, "Intermediate file generation failed.", nullptr},
    {0x80030404, "Failed to start the shell.", nullptr},
    {0x80030405, "Failed to connect to shell.", nullptr},
    {0x80030406, "Failed to create Vivado shell log file.", nullptr},
    {0x80030407, "Failed to create temporary folder for %1 creation.", kIpName},
    {0x80030408, "Failed to extract source files for %1 creation.", kIpName},
    {0x80030409, "Failed to select source files for %1 creation.", kIpName},
    {0x8003040a, "Failed to open configuration package template file.", nullptr},
    {0x8003040b, "Failed to open gigabit transceiver package template file.", nullptr},
    {0x8003040c, "Failed to write configuration package file.", nullptr},
    {0x8003040d, "Failed to open frontend template file.", nullptr},
    {0x8003040e, "Failed to create frontend file.", nullptr},
    {0x80030410, "Failed to create %1 identification ROM file.", kIpName},
    {0x80030411, "Failed to create synthesis done script.", nullptr},
    {0x80030413, "Failed to create Vivado script.", nullptr},
    {0x80030414, "Failed to create wrapper file.", nullptr},
    {0x80030415, "%1 synthesis failed.", kIpName},
    {0x80030416, "Failed to open %1 synthesis log file.", kIpName},
    {0x80030417, "Invalid MGT Rx position. Doesn't match a MGT TX position.", nullptr},
    {0x80030418, "Failed to open toplevel template file.", nullptr},
    {0x80030419, "Failed to write toplevel file.", nullptr},
    {0x8003041a, "Failed to export script files.", nullptr},
    {0x8003041b, "Failed to export netlist file.", nullptr},
    {0x8003041c, "No instance name defined.", nullptr},
    {0x8003041d, "No output folder defined.", nullptr},
    {0x8003041e, "Output folder doesn't exist.", nullptr},
    {0x8003041f, "Failed to crete output folder.", nullptr},
    {0x80030420, "Failed to delete all files in the output folder.", nullptr},
    {0x80030421, "The output folder is not empty.", nullptr},
    {0x80030422, "The source netlist could not be opened for export.", nullptr},
    {0x80030423, "The exported netlist file could not be created.", nullptr},
    {0x80030424, "Failed to create the component file.", nullptr},
    {0x80030425, "Failed to create the template file.", nullptr},
    {0x80030426, "Failed to create the IP project script file.", nullptr},
    {0x80030427, "Failed to create Quartus working folder.", nullptr},
    {0x80030428, "Failed to start Quartus shell.", nullptr},
    {0x80030429, "Failed to read the Quartus version.", nullptr},
    {0x8003042a, "Failed to start Quartus mapping process.", nullptr},
    {0x8003042b, "Failed to start Quartus export process.", nullptr},
    {0x8003042c, "Failed to read identification ROM Qsys file.", nullptr},
    {0x8003042d, "Parameter not found in the identification ROM Qsys file.", nullptr},
    {0x8003042e, "Failed to write identification ROM Qsys file.", nullptr},
    {0x8003042f, "Failed to read local RAM Qsys file.", nullptr},
    {0x80030430, "Parameter not found in the local RAM Qsys file.", nullptr},
    {0x80030431, "Failed to write local RAM Qsys file.", nullptr},
    {0x80030432, "Failed to read pointer RAM Qsys file.", nullptr},
    {0x80030433, "Parameter not found in the pointer RAM Qsys file.", nullptr},
    {0x80030434, "Failed to write pointer RAM Qsys file.", nullptr},
    {0x80030435, "Failed to read transceiver PLL Qsys file.", nullptr},
    {0x80030436, "Parameter not found in transceiver PLL Qsys file.", nullptr},
    {0x80030437, "Failed to write transceiver PLL Qsys file.", nullptr},
    {0x80030438, "Failed to read transceiver Tx channel Qsys file.", nullptr},
    {0x80030439, "Parameter not found in the transceiver Tx channel Qsys file.", nullptr},
    {0x8003043a, "Failed to write transceiver Tx channel Qsys file.", nullptr},
    {0x8003043b, "Failed to read transceiver Rx channel Qsys file.", nullptr},
    {0x8003043c, "Parameter not found in the transceiver Rx channel Qsys file.", nullptr},
    {0x8003043d, "Failed to write transceiver Rx channel Qsys file.", nullptr},
    {0x8003043e, "The selected GTX VCO range is invalid.", nullptr},
    {0x8003043f, "Failed to read vdr reference clock PLL Qsys file.", nullptr},
    {0x80030440, "Parameter not found in vdr reference clock PLL Qsys file.", nullptr},
    {0x80030441, "Failed to write vdr reference clock PLL Qsys file.", nullptr},
    {0x80030442, "Failed to open the UltraScale transceiver template file.", nullptr},
    {0x80030443, "Failed to write the UltraScale transceiver configuration file.", nullptr},
    {0x80030444, "Transceiver reset file not found.", nullptr},
    {0x80030445, "Failed to write the transceiver reset file.", nullptr},
    {0x80030446, "Transceiver locations file not found.", nullptr},
    {0x80030447, "Failed to read transceiver locations file.", nullptr},
    {0x80030448, "Failed to read transceiver PLL tcl file.", nullptr},
    {0x80030449, "Parameter not found in transceiver PLL tcl file.", nullptr},
    {0x8003044a, "Failed to write transceiver PLL tcl file.", nullptr},
    {0x8003044b, "Failed to read transceiver Tx channel tcl file.", nullptr},
    {0x8003044c, "Parameter not found in the transceiver Tx channel tcl file.", nullptr},
    {0x8003044d, "Failed to write transceiver Tx channel tcl file.", nullptr},
    {0x8003044e, "Failed to read transceiver Rx channel tcl file.", nullptr},
    {0x8003044f, "Parameter not found in the transceiver Rx channel tcl file.", nullptr},
    {0x80030450, "Failed to write transceiver Rx channel tcl file.", nullptr},
    {0x80030451, "Failed to read transceiver reset tcl file.", nullptr},
    {0x80030452, "Parameter not found in transceiver reset tcl file.", nullptr},
    {0x80030453, "Failed to write transceiver reset tcl file.", nullptr},
    {0x80030454, "Failed to read local RAM tcl file.", nullptr},
    {0x80030455, "Parameter not found in the local RAM tcl file.", nullptr},
    {0x80030456, "Failed to write local RAM tcl file.", nullptr},
    {0x80030457, "Failed to read pointer RAM tcl file.", nullptr},
    {0x80030458, "Parameter not found in the pointer RAM tcl file.", nullptr},
    {0x80030459, "Failed to write pointer RAM tcl file.", nullptr},
    {0x8003045a, "Failed to rename transceiver file.", nullptr},
    {0x8003045b, "Failed to start qsys-script tool.", nullptr},
    {0x8003045c, "qsys-script tool timed out.", nullptr},
    {0x8003045d, "Failed to read identification ROM tcl file.", nullptr},
    {0x8003045e, "Parameter not found in the identification ROM tcl file.", nullptr},
    {0x8003045f, "Failed to write identification ROM tcl file.", nullptr},
    {0x80030460, "Failed to read vdr reference clock PLL tcl file.", nullptr},
    {0x80030461, "Parameter not found in vdr reference clock PLL tcl file.", nullptr},
    {0x80030463, "Failed to write vdr reference clock PLL tcl file.", nullptr},
    {0x80030464, "Failed to read message RAM tcl file.", nullptr},
    {0x80030465, "Parameter not found in message RAM tcl file.", nullptr},
    {0x80030466, "Failed to write message RAM tcl file.", nullptr},
    {0x80030467, "Failed to generate %1 entity file.", kIpName},
    {0x80030468, "Failed to generate %1 IP file.", kQuartus},
    {0x80030469, "Failed to open startup clock template file.", nullptr},
    {0x8003046a, "Failed to write startup clock file.", nullptr},
    {0x8003046b, "Failed to copy startup clock file.", nullptr},
    {0x8003046c, "Failed to copy sync reset file.", nullptr},
    {0x8003046d, "Failed to create QSF template file.", nullptr},
    {0x8003046e, "Failed to generate IP ROM.", nullptr},
    {0x8003046f, "Failed to generate IP local RAM.", nullptr},
    {0x80030470, "Failed to generate IP pointer RAM.", nullptr},
    {0x80030471, "Failed to generate IP SFP RAM.", nullptr},
    {0x80030472, "Failed to generate IP transceivers.", nullptr},
    {0x80030473, "Failed to generate IP VIO error generator.", nullptr},
    {0x80030474, "Failed to read gt_rx_tx_gtx.vhd file.", nullptr},
    {0x80030475, "Failed to write gt_rx_tx_gtx.vhd file.", nullptr},
    {0x80030476, "Failed to open transceiver startup file.", nullptr},
    {0x80030477, "Failed to read transceiver channel reset Qsys file.", nullptr},
    {0x80030478, "Parameter not found in the transceiver channel reset Qsys file.", nullptr},
    {0x80030479, "Failed to write transceiver channel reset Qsys file.", nullptr},
    {0x8003047a, "Failed to find a valid configuration for the %1.", kProbeName},
    // Area 0x03, group 0x05, insertion, constraints, implementation and checks
    {0x80030501, "Failed to create VELDRIX toplevel cell in user design.", nullptr},
    {0x80030502, "Failed to insert %1 in user design.", kIpName},
    {0x80030503, "Failed to connect %1 nets.", kIpName},
    {0x80030504, "Configuration check for %1 failed.", kIpName},
    {0x80030505, "Failed to create pinout file.", nullptr},
    {0x80030506, "Failed to assign pinout.", nullptr},
    {0x80030507, "Failed to assign timing exceptions.", nullptr},
    {0x80030508, "Failed to assign full duplex timing exceptions.", nullptr},
    {0x80030509, "Failed to create timing file.", nullptr},
    {0x8003050a, "Failed to assign timing constraints.", nullptr},
    {0x8003050b, "VELDRIX IP insertion aborted. User didn't save project file.", nullptr},
    {0x8003050c, "No implementation selected.", nullptr},
    {0x8003050d, "The selected implementation was not found.", nullptr},
    {0x8003050e, "Implementation failed.", nullptr},
    {0x8003050f, "Bitstream generation failed.", nullptr},
    {0x80030510, "Each data group must at least contain one signal.", nullptr},
    {0x80030511, "Upstream link configuration error.", nullptr},
    {0x80030512, "Downstream link configuration error.", nullptr},
    {0x80030513, "Reference clock configuration error.", nullptr},
    {0x80030514, "No implementation selected.", nullptr},
    {0x80030515, "Each capture unit must have one sampling clock defined.", nullptr},
    {0x80030516, "The selected part doesn't match the one in the Vivado project.", nullptr},
    {0x80030517, "Failed to execute 'report_drc' command.", nullptr},
    {0x80030518, "Unable to read generated DRC report.", nullptr},
    {0x80030519, "Errors found during design rules check.", nullptr},
    {0x8003051a, "The Quartus edition does not build the debug core for this FPGA family.", nullptr},
    {0x8003051b, "The instance name is also the name of a debug core file.", nullptr},
    {0x8003051c, "A capture unit's FIFO depth is not supported.", nullptr},
    // Area 0x03, group 0x06, IP cache
    {0x80030601, "Failed to export %1 memory to cache.", kIpName},
    {0x80030602, "Failed to export %1 to cache.", kIpName},
    {0x80030603, "Failed to write %1 configuration file to cache.", kIpName},
    {0x80030604, "A file access failed in the IP cache.", nullptr},
    {0x80030605, "IP cache failed to access Vivado.", nullptr},
    {0x80030606, "IP cache failed to delete folder.", nullptr},

};

} // namespace

// The constructor is private, so this is the one way to reach the table. The object belongs to the
// function and is destroyed when the program ends: callers must not delete the pointer, and code
// that runs during static destruction should not count on it.
ReturnMessages *ReturnMessages::instance()
{
    // A local static is initialised when control first passes here, and a second thread arriving
    // meanwhile waits until the constructor is done, so no caller sees a half-filled hash. Calling
    // this from another static object's constructor works too, because kEntries is constant data
    // that exists before any such constructor runs.
    static ReturnMessages table;
    return &table;
}

// Does all the text building in advance, so that a lookup later only has to find a string. This is
// the only place that writes to m_texts. Keep it so: the lookups take no lock, and a later
// insertion could move the hash's contents while another thread reads them.
ReturnMessages::ReturnMessages()
{
    // The size of the array divided by the size of one row gives the number of rows: with 24-byte
    // rows, 240 bytes would be 10 rows. This holds only while kEntries is a real array; for a
    // pointer the same expression would compile and give a wrong count. Reserving saves the hash
    // from growing step by step during the loop, and the result would be the same without it.
    m_texts.reserve(int(sizeof(kEntries) / sizeof(kEntries[0])));
    // Each row is taken by reference and in table order. The order would matter only if a code
    // appeared twice, since the later row would then replace the earlier one.
    for (const Entry &e : kEntries) {
        // Makes an own copy of the literal, which the next step may replace without touching the
        // constant table.
        QString text = QString::fromUtf8(e.text);
        // The test is on the pointer, so an empty but non-null name would still count as a fill
        // and simply remove the placeholder. For 0x80030415, "%1 synthesis failed." becomes a
        // sentence that starts with kIpName; for 0x80030411 the pointer is null and the text is
        // stored unchanged.
        if (e.fill)
            text = text.arg(QString::fromUtf8(e.fill));
        // QHash::insert overwrites silently when the key is already there. A code used twice by
        // mistake would therefore lose its first text without any message, so check a new code
        // against its group before adding it.
        m_texts.insert(e.code, text);
    }
}

// Needs no table, so it works for known and unknown codes alike. The line break at the front
// belongs to the result: callers append it directly to a text, and HtmlLog::StatusLines, which
// splits at "\n", would turn such a message into two coloured lines.
QString ReturnMessages::IdLine(quint32 code)
{
    // The arguments after the code are the field width 8, the base 16 and the fill character. The
    // padding keeps small codes at full length: 0x1f gives "0x0000001f" and 0 gives "0x00000000".
    // A 32-bit value never needs more than eight digits, so the width is the same for every code.
    return QStringLiteral("\nMessage id : 0x%1").arg(code, 8, 16, QLatin1Char('0'));
}

// For a known code the result is the bare text without its id, for places that show the number
// elsewhere or not at all. For an unknown code the id is added, since the number is then the only
// useful information. The success code 0 has no row either, so it yields "Unexpected message."
// with the id 0x00000000; test for success before asking for a text.
QString ReturnMessages::GetMessage(quint32 code) const
{
    // One search answers both whether the code exists and what its text is. constFind never adds
    // an entry, which keeps the hash unchanged while other threads read it.
    const auto it = m_texts.constFind(code);
    if (it == m_texts.constEnd())
        return QStringLiteral("Unexpected message.") + IdLine(code);
    // Returned by value. QString shares its data until one side is modified, so this is cheap, and
    // a caller that edits the result changes only its own copy.
    return it.value();
}

// Same layout as the overload with a reason, but with nothing between the text and the id line.
// For 0x80020901 the result is "SPI access failed.\nMessage id : 0x80020901".
QString ReturnMessages::GetMessageWithId(quint32 code) const
{
    // The second argument selects the other overload, so this does not call itself. Keeping the
    // layout in that one method means the two forms cannot drift apart.
    return GetMessageWithId(code, QString());
}

// Builds text, reason and id line in that order. With 0x80020901 and the reason "Bus busy." the
// result is "SPI access failed. Bus busy.\nMessage id : 0x80020901". An unknown code keeps its
// reason as well, after the general text. The reason is joined on as it stands, so it should be a
// sentence of its own, and a line break in it stays in the message.
QString ReturnMessages::GetMessageWithId(quint32 code, const QString &reason) const
{
    const auto it = m_texts.constFind(code);
    // The general text is taken here without an id line, because the return statement adds one in
    // every case. Calling GetMessage instead would give unknown codes the id twice, once before
    // the reason and once after it. The wording is repeated from GetMessage, so change both
    // together.
    const QString text = it == m_texts.constEnd() ? QStringLiteral("Unexpected message.") : it.value();
    // The parentheses are needed: + binds tighter than ?:, so without them the id line would
    // belong to the second branch only and a message without a reason would lose its id. isEmpty
    // is true for a null string as well as an empty one, so neither leaves a stray space before
    // the line break. Joining with + rather than arg also leaves a "%1" inside the reason as it
    // is.
    return (reason.isEmpty() ? text : text + QLatin1Char(' ') + reason) + IdLine(code);
}

// Lets a caller tell a real text from the general one without comparing strings, which would break
// as soon as the wording changed. It is false for 0, so a false result does not by itself mean an
// error code without a text.
bool ReturnMessages::Contains(quint32 code) const
{
    // Looks at the key only and copies no text. Like the other lookups it just reads the hash, so
    // it may run on several threads at once.
    return m_texts.contains(code);
}
