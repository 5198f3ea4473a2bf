#pragma once

#include <QByteArray>
#include <QString>

class CfgDBFpga;

// The installed Quartus: its version read once per insertion run from "quartus_sh -v" (the
// program in the tool folder of the project the run generates) and held for the whole process,
// and what the steps derive from it. A version text reads "<version>_<edition word>", e.g. "20.1.0_Pro", or
// "-" when nothing could be read.

// How long the version read waits for quartus_sh to finish.
constexpr int QuartusVersionTimeoutMs = 30000;

// The version text and the status of the read that gave it. A call with refresh reads again;
// otherwise the first call reads and later calls return what it gave (or what the last
// QuartusVersionIn gave), its failure included, so a failed read never passes for Quartus
// Standard. These reads take quartus_sh from the default tool folder of new projects (the saved
// setting "Quartus/Path"), which any other copy of the program may change at any time: a run
// reads with QuartusVersionIn. Returns 0, 0x80030428 (quartus_sh cannot be started or does not
// finish in time; at once when it cannot be started) or 0x80030429 (its output names no version).
quint32 QuartusVersion(QString &version, bool refresh);
// Reads the version again, from quartus_sh in toolFolder (the tool folder of the project an
// insertion run generates); later calls of QuartusVersion without refresh return what it gave.
quint32 QuartusVersionIn(const QString &toolFolder, QString &version);

// The examination of quartus_sh's output (the bytes up to the first NUL, as Latin-1), from "-":
// the word after "Version" is the version, the word before "Edition" is appended with "_". The
// first line holding "Version" ends the examination. 0x80030429 for fewer than two lines,
// "Version" ending its line, "Edition" as the first or second word, or no "Version" at all. The
// result names folders of the IP cache: a version that is not plain version text (decimal fields
// joined by single dots, the first a number, each at most 16 letters and digits) or an edition
// word that is not letters only is refused the same way and never becomes part of the version.
quint32 ParseQuartusVersion(const QByteArray &output, QString *version);

// The edition: "Pro" anywhere in the version text (case-sensitive).
bool IsQuartusPro(const QString &version);
// The numbers before the first "." and between the first and second "."; 0 when not a number.
uint VersionMajor(const QString &version);
uint VersionMinor(const QString &version);

// The family folder of the Quartus templates: "aa10" for Quartus Standard, else "s10", "a10",
// "c10" for Stratix 10, Arria 10, Cyclone 10; empty for other families.
QString QuartusFamilyCode(const CfgDBFpga &fpga);
// The same for a given version text.
QString QuartusFamilyCode(const CfgDBFpga &fpga, const QString &version);
// "ip" and "qdb" for Quartus Pro, "qsys" and "qxp" for Standard.
QString QuartusIpExtension();
QString QuartusPartitionExtension();

// The part name's last two characters are "S1" (an engineering sample); they are copied to
// suffix when it is given.
bool PartSuffixIsS1(const QString &part, QString *suffix = nullptr);

// Tests shorten the wait; 0 or less restores QuartusVersionTimeoutMs.
void SetQuartusVersionTimeout(int ms);
