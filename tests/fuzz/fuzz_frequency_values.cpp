// Frequency and rate texts: any text parses without reading past it; a value the parser gives and
// any 64-bit value read from the input are written as texts that read back exactly.

#include "FuzzSupport.h"

#include "devices/FrequencyValues.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromLatin1(reinterpret_cast<const char *>(data), int(size));
    QString changed = text;
    quint64 digits = 0;
    ParseDecimal(changed, &digits);

    const quint64 giga = ParseGigaValue(text);
    const quint64 mega = ParseMegaValue(text);
    Fuzz::Require(ParseGigaValue(FormatGigaValue(giga)) == giga, "a parsed giga value reads back");
    Fuzz::Require(ParseMegaValue(FormatMegaValue(mega)) == mega, "a parsed mega value reads back");

    if (size >= sizeof(quint64)) {
        quint64 raw = 0;
        std::memcpy(&raw, data, sizeof raw);
        Fuzz::Require(ParseGigaValue(FormatGigaValue(raw)) == raw, "every giga value reads back");
        Fuzz::Require(ParseMegaValue(FormatMegaValue(raw)) == raw, "every mega value reads back");
    }
    return 0;
}
