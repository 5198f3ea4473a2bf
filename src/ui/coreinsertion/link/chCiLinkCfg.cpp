/*
 * Answers script commands that read or change one setting of the link configuration page. Execute
 * moves the command one level down its path, takes the word found there as the setting's name and
 * passes it to Get or Set, two name tables that call the page's public accessors. Settings that
 * need more than one page call or some parsing, the upstream lanes and the I2C pairs, go on from
 * Set to SetUpLanes and SetPinPair. No setting is kept here: the page holds the values, and the
 * texts Get builds are written so that Set can read them back.
 */
#include "ui/coreinsertion/link/chCiLinkCfg.h"

#include "project/CfgDBDownstream.h"
#include "script/ScriptCmd.h"
#include "ui/coreinsertion/link/LinkCfg.h"

#include <QStringList>

#include <algorithm>
#include <climits>
#include <utility>

namespace {

// The position in this list is the stored equalization code, so the order is part of the data:
// moving a name would give existing codes another meaning. Get goes from code to name and Set from
// name to code.
const QStringList EqualizationNames = {QStringLiteral("Auto"), QStringLiteral("LPM"), QStringLiteral("DFE")};

// These are the two words Set accepts for clock_output_enable, so a value read by a script can be
// written back as it is.
QString Bool(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

// A decimal number; a text that is not one counts as 0.
quint64 NumberOrZero(const QString &text)
{
    // toULongLong clears ok for an empty text, for one with other characters such as "10G" and for
    // a number beyond 64 bits. The callers' replies quote the parsed number, so "abc" is reported
    // as 0, not as typed.
    bool ok = false;
    const quint64 value = text.toULongLong(&ok, 10);
    return ok ? value : 0;
}

} // namespace

// A command for another context goes to the base class unchanged. Otherwise the result of Get or
// Set tells whether the name was known; a refused value counts as answered, because the refusal is
// itself a reply.
void chCiLinkCfg::Execute(ScriptCmd &cmd, ScriptCmdReply &reply)
{
    if (cmd.CurrentContext() != QLatin1String("link_configuration")) {
        ScriptCmdHandler::Execute(cmd, reply);
        return;
    }
    // A path that ends here compares "link_configuration" itself, which names nothing.
    const bool stepped = cmd.NextLevel(1) == 0;
    const QString name = cmd.CurrentContext();
    const QString action = cmd.Action();
    bool answered = false;
    // Without a bound record no accessor is called, and the command ends up unanswered like one
    // with an unknown name.
    if (m_page->LinkSettings()) {
        if (action == QLatin1String("execute") && name == QLatin1String("select")) {
            m_page->Select();
            Answer(cmd, reply, QStringLiteral("Selected link configuration."));
            answered = true;
        } else if (action == QLatin1String("get_property")) {
            answered = Get(cmd, reply, name);
        } else if (action == QLatin1String("set_property")) {
            answered = Set(cmd, reply, name);
        }
    }
    // Takes back the step made above, so that whoever sees the unanswered command next finds the
    // context it arrived with. An answered command stays one level down.
    if (!answered && stepped)
        cmd.PreviousLevel(1);
}

// Each branch fills one result and a single Answer at the end sends it. An empty result is still
// sent, because the return value alone marks an unknown name. The settings down_rate_division and
// up_link_rate can be read here but have no entry in Set.
bool chCiLinkCfg::Get(ScriptCmd &cmd, ScriptCmdReply &reply, const QString &name)
{
    QString result;
    if (name == QLatin1String("family")) {
        result = m_page->Family();
    } else if (name == QLatin1String("package")) {
        result = m_page->Package();
    } else if (name == QLatin1String("speed_grade")) {
        result = m_page->SpeedGrade();
    } else if (name == QLatin1String("part")) {
        result = m_page->Part();
    } else if (name == QLatin1String("connector_type")) {
        // Index 0 is HDMI and any other index reads as SFP; Set passes the same numbers, 0 and 1,
        // to the page.
        result = m_page->ConnectorType() == 0 ? QStringLiteral("HDMI") : QStringLiteral("SFP");
    } else if (name == QLatin1String("up_transceiver_bank")) {
        result = m_page->UpTransceiverBank();
    } else if (name == QLatin1String("up_transceiver_lanes")) {
        // The page lists lane 0 first; scripts read and write the highest lane first.
        result = m_page->UpTransceiverLanes();
        // If the page gives "101000", lanes 0 and 2 on, the script reads "000101". That is the
        // order SetUpTransceiverLanes expects, with lane 0 as the last character.
        std::reverse(result.begin(), result.end());
    } else if (name == QLatin1String("down_i2c_pins")) {
        QString scl;
        QString sda;
        m_page->DownI2cPins(scl, sda);
        // One blank joins the pair even when a pin is empty: an empty SCL and "A4" give " A4",
        // which SetPinPair splits into two values again.
        result = scl + QLatin1Char(' ') + sda;
    } else if (name == QLatin1String("down_i2c_io_standard")) {
        QString scl;
        QString sda;
        m_page->DownI2cIoStandard(scl, sda);
        result = scl + QLatin1Char(' ') + sda;
    } else if (name == QLatin1String("down_transceiver_lane")) {
        result = m_page->DownTransceiverLane();
    } else if (name == QLatin1String("down_preferred_rate_division")) {
        result = QString::number(m_page->DownPreferredRateDivision());
    } else if (name == QLatin1String("down_rate_division")) {
        result = QString::number(m_page->DownRateDivision());
    } else if (name == QLatin1String("down_equalization")) {
        // A code outside the list gives an empty text, since value() checks the index.
        result = EqualizationNames.value(m_page->DownEqualization());
    } else if (name == QLatin1String("clock_transceiver_bank")) {
        result = m_page->ClockTransceiverBank();
    } else if (name == QLatin1String("clock_input")) {
        result = m_page->ClockInput();
    } else if (name == QLatin1String("clock_frequency")) {
        // Plain digits in Hz without a unit, because NumberOrZero on the way back would turn a
        // text with a unit into 0.
        result = QString::number(m_page->ClockFrequency());
    } else if (name == QLatin1String("vcc_gxb")) {
        result = m_page->VccGxb();
    } else if (name == QLatin1String("up_line_rate")) {
        result = QString::number(m_page->UpLineRate());
    } else if (name == QLatin1String("up_link_rate")) {
        result = QString::number(m_page->UpLinkRate());
    } else if (name == QLatin1String("clock_pll_type")) {
        result = m_page->ClockPllType();
    } else if (name == QLatin1String("clock_output_enable")) {
        result = Bool(m_page->ClockOutputEnable());
    } else {
        return false;
    }
    Answer(cmd, reply, result);
    return true;
}

// Returns true for each name it knows, also when the value is refused, and false for an unknown
// name. Texts are compared exactly, letter case included, apart from what the page's own setters
// allow.
bool chCiLinkCfg::Set(ScriptCmd &cmd, ScriptCmdReply &reply, const QString &name)
{
    const QString arg = cmd.Arguments();
    // A list choice: the page selects the item with exactly that text.
    auto choose = [&](bool found, const QString &done, const QString &refused) {
        // By the time this runs the page has already been changed or has declined, since the
        // setter's result is passed in as found. The marker %1 in either text becomes the argument
        // as the script wrote it.
        if (found)
            Answer(cmd, reply, done.arg(arg));
        else
            Refuse(cmd, reply, refused.arg(arg));
    };
    if (name == QLatin1String("family")) {
        choose(m_page->SetFamily(arg), QStringLiteral("Selected family \"%1\"."),
               QStringLiteral("\"%1\" is not a valid family!"));
    } else if (name == QLatin1String("package")) {
        choose(m_page->SetPackage(arg), QStringLiteral("Selected package \"%1\"."),
               QStringLiteral("\"%1\" is not a valid package!"));
    } else if (name == QLatin1String("speed_grade")) {
        choose(m_page->SetSpeedGrade(arg), QStringLiteral("Selected speed grade \"%1\"."),
               QStringLiteral("\"%1\" is not a valid speed grade!"));
    } else if (name == QLatin1String("part")) {
        // SetPart takes the beginning of a name, so the reply repeats that beginning and not the
        // full part selected; reading "part" afterwards gives the full name.
        choose(m_page->SetPart(arg) != 0, QStringLiteral("Selected part \"%1\"."),
               QStringLiteral("\"%1\" is not a valid part!"));
    } else if (name == QLatin1String("connector_type")) {
        // The connector is chosen by name. A number names none, and taken as HDMI it would give
        // a script that counts SFP as 1 the other connector without a word: it is refused.
        const bool number =
            !arg.isEmpty() && std::all_of(arg.begin(), arg.end(), [](QChar c) { return c.isDigit(); });
        // The comma makes this call Refuse and then return true, so the refused number counts as
        // handled and Execute does not step back.
        if (number)
            return Refuse(cmd, reply,
                          QStringLiteral("Connector type %1 is invalid!\n").arg(arg) +
                              AcceptedValues({QStringLiteral("HDMI"), QStringLiteral("SFP")})),
                   true;
        // Index 1 needs the exact text "SFP"; other texts that get here select index 0. The reply
        // therefore names the connector taken instead of repeating the argument.
        const bool sfp = arg == QLatin1String("SFP");
        const QString connector = sfp ? QStringLiteral("SFP") : QStringLiteral("HDMI");
        if (m_page->SetConnectorType(sfp ? 1 : 0))
            Answer(cmd, reply, QStringLiteral("Selected %1 connector.").arg(connector));
        else
            Refuse(cmd, reply, QStringLiteral("Selected %1 connector is invalid!").arg(connector));
    } else if (name == QLatin1String("up_transceiver_bank")) {
        choose(m_page->SetUpTransceiverBank(arg), QStringLiteral("Selected upstream transceiver bank %1."),
               QStringLiteral("Selected upstream transceiver bank %1 is invalid!"));
    } else if (name == QLatin1String("up_transceiver_lanes")) {
        SetUpLanes(cmd, reply);
    } else if (name == QLatin1String("down_i2c_pins") || name == QLatin1String("down_i2c_io_standard")) {
        SetPinPair(cmd, reply, name);
    } else if (name == QLatin1String("down_transceiver_lane")) {
        // The check that follows decides the reply, not the setter's return value. A result of 0
        // or more is the first lane on without its upstream lane, and the page has then cleared
        // all downstream lanes, so a refusal leaves none selected.
        m_page->SetDownTransceiverLane(arg);
        if (m_page->CheckDownstreamMgtPins(false) >= 0)
            Refuse(cmd, reply, QStringLiteral("Please select a downstream lane matching one of the upstream lanes."));
        else
            Answer(cmd, reply, QStringLiteral("Selected downstream lane %1.").arg(arg));
    } else if (name == QLatin1String("down_preferred_rate_division")) {
        // Kept in 64 bits until its range is tested. Cast to int at once, 4294967298 would wrap to
        // 2 and pass as a valid division.
        const quint64 division = NumberOrZero(arg);
        // Beyond the page's integer range the page refuses it like any other unknown division.
        const bool taken = division <= quint64(INT_MAX) && m_page->SetDownPreferredRateDivision(int(division));
        if (taken) {
            Answer(cmd, reply, QStringLiteral("Selected preferred rate division of %1.").arg(division));
        } else {
            QStringList divisions;
            // The hint is built from the page's own list, so it follows any change made to the
            // divisions there.
            for (int each : LinkCfg::RateDivisions())
                divisions << QString::number(each);
            Refuse(cmd, reply,
                   QStringLiteral("Selected preferred rate division of %1 is invalid!\n").arg(division) +
                       AcceptedValues(divisions));
        }
    } else if (name == QLatin1String("down_equalization")) {
        // The code 0 Auto, 1 LPM or 2 DFE is stored, and read back by the getter.
        const int code = EqualizationNames.indexOf(arg);
        // An unlisted name gives -1, and the page then keeps its code.
        if (code >= 0)
            m_page->SetDownEqualization(code);
        choose(code >= 0, QStringLiteral("Selected %1 equalization."),
               QStringLiteral("Equalization type %1 is invalid!\n") + AcceptedValues(EqualizationNames));
    } else if (name == QLatin1String("clock_transceiver_bank")) {
        choose(m_page->SetClockTransceiverBank(arg), QStringLiteral("Selected clock transceiver bank %1."),
               QStringLiteral("Selected clock transceiver bank %1 is invalid!"));
    } else if (name == QLatin1String("clock_input")) {
        m_page->SetClockInput(arg);
        Answer(cmd, reply, QStringLiteral("Selected clock lane %1.").arg(arg));
    } else if (name == QLatin1String("clock_frequency")) {
        // The argument has to be plain digits in Hz: "125 MHz" reads as 0 and goes to the page as
        // 0.
        const quint64 hz = NumberOrZero(arg);
        if (m_page->SetClockFrequency(hz))
            Answer(cmd, reply, QStringLiteral("Selected frequency: %1 Hz.").arg(hz));
        else
            Refuse(cmd, reply, QStringLiteral("Selected clock frequency of %1 Hz is invalid!").arg(hz));
    } else if (name == QLatin1String("vcc_gxb")) {
        choose(m_page->SetVccGxb(arg), QStringLiteral("Selected VccGxb value : %1."),
               QStringLiteral("Selected VccGxb value %1 is invalid!"));
    } else if (name == QLatin1String("up_line_rate")) {
        const quint64 rate = NumberOrZero(arg);
        if (m_page->SetUpLineRate(rate))
            Answer(cmd, reply, QStringLiteral("Selected line rate: %1 bits/s.").arg(rate));
        else
            Refuse(cmd, reply, QStringLiteral("Selected line rate of %1 bits/s is invalid!").arg(rate));
    } else if (name == QLatin1String("clock_pll_type")) {
        choose(m_page->SetClockPllType(arg), QStringLiteral("Selected PLL type : %1."),
               QStringLiteral("Selected PLL type %1 is invalid!"));
    } else if (name == QLatin1String("clock_output_enable")) {
        // Just these two spellings are taken. "1" or "TRUE" is refused and the output setting
        // stays as it was.
        if (arg == QLatin1String("true") || arg == QLatin1String("false")) {
            m_page->SetClockOutputEnable(arg == QLatin1String("true"));
            Answer(cmd, reply, QStringLiteral("Clock output: %1.").arg(arg));
        } else {
            Refuse(cmd, reply, QStringLiteral("Command clock_output_enable accepts two paramaters: true or false."));
        }
    } else {
        return false;
    }
    return true;
}

// All lanes are set before the downstream lane is checked, so the check sees the final upstream
// choice and not a state halfway through. A result of 0 adds the note that downstream lane 0 was
// disabled; -1 adds nothing.
void chCiLinkCfg::SetUpLanes(ScriptCmd &cmd, ScriptCmdReply &reply)
{
    const QString lanes = cmd.Arguments();
    if (!m_page->SetUpTransceiverLanes(lanes))
        return Refuse(cmd, reply, QStringLiteral("Selected upstream lanes %1 is invalid!").arg(lanes));
    QString result = QStringLiteral("Selected upstream lanes %1.").arg(lanes);
    // A downstream lane whose upstream lane went off is switched off by the page.
    const int lane = m_page->CheckDownstreamMgtPins(true);
    if (lane >= 0)
        result += QStringLiteral("\nDownstream lane %1 was disabled because no upstream lane is matching.").arg(lane) +
                  QStringLiteral("\nPlease select a downstream lane matching one of the upstream lanes.");
    Answer(cmd, reply, result);
}

// Finds the two values in up to three ways: as two separate values, as one text split at its
// blanks, and for standards as one text split where both halves are known names. Whatever does not
// come out as two values is refused before the page is touched.
void chCiLinkCfg::SetPinPair(ScriptCmd &cmd, ScriptCmdReply &reply, const QString &name)
{
    const bool pins = name == QLatin1String("down_i2c_pins");
    QStringList names;
    // Relies on IoStandardName giving an empty text for the first index past the last standard; an
    // empty name in between would cut the list short.
    for (int index = 0; !CfgDBDownstream::IoStandardName(index).isEmpty(); ++index)
        names << CfgDBDownstream::IoStandardName(index);
    // Two values: SCL's and SDA's, each whole, blanks and all. Otherwise the values are read as
    // one text holding the pair as the getter writes it ("A3 A4").
    QStringList parts = cmd.Values();
    const QString arg = cmd.Arguments();
    if (parts.size() != 2)
        parts = arg.split(QLatin1Char(' '));
    if (!pins && parts.size() != 2) {
        // The standards' names hold blanks ("1.8 V LVCMOS"), as the getter reports them: the
        // pair is split at the blank where both halves are names of standards.
        for (int at = arg.indexOf(QLatin1Char(' ')); at >= 0; at = arg.indexOf(QLatin1Char(' '), at + 1)) {
            // With "1.8 V LVCMOS 1.8 V LVCMOS" the plain split gives six pieces. Here the first
            // two blanks leave "1.8" and "1.8 V" on the left, which are no names; at the third
            // both halves are "1.8 V LVCMOS" and the pair is found.
            if (names.contains(arg.left(at)) && names.contains(arg.mid(at + 1))) {
                parts = QStringList{arg.left(at), arg.mid(at + 1)};
                break;
            }
        }
    }
    // Two blanks between pins also end here, since split keeps the empty piece: "A3  A4" gives
    // three parts.
    if (parts.size() != 2)
        return Refuse(cmd, reply,
                      QStringLiteral("Missing parameters.\n") +
                          QStringLiteral("Command %1 requires two paramaters, SCL and SDA respectively.").arg(name));
    // These refer into parts, which must not be changed from here on.
    const QString &scl = parts.at(0);
    const QString &sda = parts.at(1);
    QString reason;
    const bool found = pins ? m_page->SetDownI2cPins(scl, sda, &reason) : m_page->SetDownI2cIoStandard(scl, sda);
    const QString what = pins ? QStringLiteral("pin") : QStringLiteral("standard");
    if (found)
        return Answer(cmd, reply, QStringLiteral("Set I2C %1 configuration to: SCL = %2, SDA = %3").arg(what, scl, sda));
    // Why: the part's reason for pins; for the standards each unknown one and the ones there are.
    QString why;
    if (pins && !reason.isEmpty())
        why = QLatin1Char('\n') + reason.trimmed();
    // Both values are looked at, so a command with two unknown standards gets a line for each.
    for (const auto &line : {std::make_pair(QStringLiteral("SCL"), scl), std::make_pair(QStringLiteral("SDA"), sda)}) {
        if (!pins && !names.contains(line.second))
            why += QStringLiteral("\n%1 I/O standard %2 is unknown.").arg(line.first, line.second);
    }
    if (!pins && !why.isEmpty())
        why += QLatin1Char('\n') + AcceptedValues(names);
    // The three-text form of arg fills all markers in one pass, so a percent sign in a typed value
    // is not taken for a marker. The reason is added afterwards and is not searched for markers.
    Refuse(cmd, reply,
           QStringLiteral("Failed to set I2C %1 configuration to: SCL = %2, SDA = %3!").arg(what, scl, sda) + why);
}
