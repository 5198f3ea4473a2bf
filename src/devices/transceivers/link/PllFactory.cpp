/*
 * Maps a transceiver description to the PLL class that models it, without building the object.
 * Select first derives the group from the description's class, then searches a static table for a
 * row with the same group and family name, and finally picks one of four makers by GTH or not and
 * by PLL kind. The caller receives a copy holding the class's type and a function that creates it.
 * To support another family name, add it to a row of the right group.
 */
#include "devices/transceivers/link/PllFactory.h"

#include "devices/transceivers/link/InitInfo_Gth.h"
#include "devices/transceivers/link/InitInfo_Gthu.h"
#include "devices/transceivers/link/InitInfo_Gtp.h"
#include "devices/transceivers/link/InitInfo_GtxGth.h"
#include "devices/transceivers/series7/CPll_Kintex7.h"
#include "devices/transceivers/series7/CPll_Virtex7_Gth.h"
#include "devices/transceivers/series7/CPll_Virtex7_Gtx.h"
#include "devices/transceivers/series7/CPll_Zynq7000_Kintex7.h"
#include "devices/transceivers/series7/QPll_Artix7.h"
#include "devices/transceivers/series7/QPll_Kintex7.h"
#include "devices/transceivers/series7/QPll_Virtex7_Gth.h"
#include "devices/transceivers/series7/QPll_Virtex7_Gtx.h"
#include "devices/transceivers/series7/QPll_Zynq7000_Artix7.h"
#include "devices/transceivers/series7/QPll_Zynq7000_Kintex7.h"
#include "devices/transceivers/ultrascale/CPll_Kintex_UltraScale_Gth.h"
#include "devices/transceivers/ultrascale/CPll_Kintex_UltraScale_Gty.h"
#include "devices/transceivers/ultrascale/CPll_Virtex_UltraScale_Gth.h"
#include "devices/transceivers/ultrascale/CPll_Virtex_UltraScale_Gty.h"
#include "devices/transceivers/ultrascale/QPll_Kintex_UltraScale_Gth.h"
#include "devices/transceivers/ultrascale/QPll_Kintex_UltraScale_Gty.h"
#include "devices/transceivers/ultrascale/QPll_Virtex_UltraScale_Gth.h"
#include "devices/transceivers/ultrascale/QPll_Virtex_UltraScale_Gty.h"
#include "devices/transceivers/ultrascaleplus/CPll_Artix_UltraScalePlus_Gth.h"
#include "devices/transceivers/ultrascaleplus/CPll_Artix_UltraScalePlus_Gty.h"
#include "devices/transceivers/ultrascaleplus/CPll_Kintex_UltraScalePlus_Gth.h"
#include "devices/transceivers/ultrascaleplus/CPll_Kintex_UltraScalePlus_Gty.h"
#include "devices/transceivers/ultrascaleplus/CPll_Virtex_UltraScalePlus_Gty.h"
#include "devices/transceivers/ultrascaleplus/CPll_Zynq_UltraScalePlus_Gth.h"
#include "devices/transceivers/ultrascaleplus/CPll_Zynq_UltraScalePlus_Gty.h"
#include "devices/transceivers/ultrascaleplus/QPll_Artix_UltraScalePlus_Gth.h"
#include "devices/transceivers/ultrascaleplus/QPll_Artix_UltraScalePlus_Gty.h"
#include "devices/transceivers/ultrascaleplus/QPll_Kintex_UltraScalePlus_Gth.h"
#include "devices/transceivers/ultrascaleplus/QPll_Kintex_UltraScalePlus_Gty.h"
#include "devices/transceivers/ultrascaleplus/QPll_Virtex_UltraScalePlus_Gty.h"
#include "devices/transceivers/ultrascaleplus/QPll_Zynq_UltraScalePlus_Gth.h"
#include "devices/transceivers/ultrascaleplus/QPll_Zynq_UltraScalePlus_Gty.h"

#include <QString>


namespace {

using Maker = PllFactory::Choice;

// Fills a Choice for class T. The lambda captures nothing, so it converts to a plain function
// pointer, and typeid refers to an object that lasts as long as the program. CoreVoltage stays 0
// here; Select sets it for the 7-series groups.
template <class T>
Maker Make()
{
    Maker maker;
    maker.Type = &typeid(T);
    // Each call allocates a new object and returns a raw pointer, so whoever calls Create has to
    // take ownership.
    maker.Create = [](CfgDBLinkSettings *linkSettings) -> Pll * { return new T(linkSettings); };
    return maker;
}

// Part of the key because family names repeat: "Zynq-7000" is in a Gtp row and in a GtxGth row,
// with different classes.
enum class GtGroup { Gtp, GtxGth, Ultra };

// One row: the families and the class per (GTH or not, PLL kind).
struct Row
{
    GtGroup Group;
    // Unused slots are null by aggregate initialisation. Nine names is the limit: the Virtex
    // UltraScale+ row has nine, and a tenth would still compile but leave no null for the search
    // to stop at.
    const char *Families[10]; // ends at the first null
    // The four makers share one type, so swapping two in a row compiles unnoticed. Where a column
    // makes no difference the same class is repeated: each Gtp row names one quad class four
    // times.
    Maker ChannelGth;
    Maker ChannelOther;
    Maker QuadGth;
    Maker QuadOther;
};

const Row *Rows(size_t *count)
{
    // Built once, on the first call, and kept until the program ends, so the returned pointer
    // stays valid.
    static const Row rows[] = {
        {GtGroup::Gtp,
         {"Artix-7", "Artix-7 - Low Voltage", "Artix-7 - Automotive", "Artix-7 - Defense-grade"},
         Make<QPll_Artix7>(), Make<QPll_Artix7>(), Make<QPll_Artix7>(), Make<QPll_Artix7>()},
        {GtGroup::Gtp,
         {"Zynq-7000", "Zynq-7000 - Automotive", "Zynq-7000 - Defense-grade"},
         Make<QPll_Zynq7000_Artix7>(), Make<QPll_Zynq7000_Artix7>(),
         Make<QPll_Zynq7000_Artix7>(), Make<QPll_Zynq7000_Artix7>()},
        {GtGroup::GtxGth,
         {"Kintex-7", "Kintex-7 - Low Voltage", "Kintex-7 - Defense-grade",
          "Kintex-7 - Defense-grade Low Voltage", "Kintex-7 - Automotive"},
         Make<CPll_Kintex7>(), Make<CPll_Kintex7>(), Make<QPll_Kintex7>(), Make<QPll_Kintex7>()},
        {GtGroup::GtxGth,
         {"Virtex-7", "Virtex-7 - Defense-grade"},
         Make<CPll_Virtex7_Gth>(), Make<CPll_Virtex7_Gtx>(), Make<QPll_Virtex7_Gth>(),
         Make<QPll_Virtex7_Gtx>()},
        {GtGroup::GtxGth,
         {"Zynq-7000", "Zynq-7000 - Automotive", "Zynq-7000 - Defense-grade"},
         Make<CPll_Zynq7000_Kintex7>(), Make<CPll_Zynq7000_Kintex7>(),
         Make<QPll_Zynq7000_Kintex7>(), Make<QPll_Zynq7000_Kintex7>()},
        {GtGroup::Ultra,
         {"Kintex UltraScale", "Kintex UltraScale ES2", "Kintex UltraScale - Defense-grade",
          "Kintex UltraScale - Space-grade"},
         Make<CPll_Kintex_UltraScale_Gth>(), Make<CPll_Kintex_UltraScale_Gty>(),
         Make<QPll_Kintex_UltraScale_Gth>(), Make<QPll_Kintex_UltraScale_Gty>()},
        {GtGroup::Ultra,
         {"Virtex UltraScale", "Virtex UltraScale ES1", "Virtex UltraScale ES2"},
         Make<CPll_Virtex_UltraScale_Gth>(), Make<CPll_Virtex_UltraScale_Gty>(),
         Make<QPll_Virtex_UltraScale_Gth>(), Make<QPll_Virtex_UltraScale_Gty>()},
        {GtGroup::Ultra,
         {"Kintex UltraScale+", "Kintex UltraScale+ - Defense-grade"},
         Make<CPll_Kintex_UltraScalePlus_Gth>(), Make<CPll_Kintex_UltraScalePlus_Gty>(),
         Make<QPll_Kintex_UltraScalePlus_Gth>(), Make<QPll_Kintex_UltraScalePlus_Gty>()},
        // Every transceiver type of these families takes the GTY classes.
        {GtGroup::Ultra,
         {"Virtex UltraScale+", "Virtex UltraScale+ ES1", "Virtex UltraScale+ ES2",
          "Virtex UltraScale+ HBM ES1", "Virtex UltraScale+ HBM",
          "Virtex UltraScale+ - Defense-grade", "Virtex UltraScale+ HBM - Defense-grade",
          "Virtex UltraScale+ 58G", "Virtex UltraScale+ 58G ES1"},
         Make<CPll_Virtex_UltraScalePlus_Gty>(), Make<CPll_Virtex_UltraScalePlus_Gty>(),
         Make<QPll_Virtex_UltraScalePlus_Gty>(), Make<QPll_Virtex_UltraScalePlus_Gty>()},
        {GtGroup::Ultra,
         {"Zynq UltraScale+", "Zynq UltraScale+ - Automotive", "Zynq UltraScale+ ES2",
          "Zynq UltraScale+ RFSoC ES1", "Zynq UltraScale+ RFSoC",
          "Zynq UltraScale+ - Defense-grade", "Zynq UltraScale+ RFSoC - Defense-grade"},
         Make<CPll_Zynq_UltraScalePlus_Gth>(), Make<CPll_Zynq_UltraScalePlus_Gty>(),
         Make<QPll_Zynq_UltraScalePlus_Gth>(), Make<QPll_Zynq_UltraScalePlus_Gty>()},
        {GtGroup::Ultra,
         {"Artix UltraScale+"},
         Make<CPll_Artix_UltraScalePlus_Gth>(), Make<CPll_Artix_UltraScalePlus_Gty>(),
         Make<QPll_Artix_UltraScalePlus_Gth>(), Make<QPll_Artix_UltraScalePlus_Gty>()},
    };
    *count = sizeof(rows) / sizeof(rows[0]);
    return rows;
}

} // namespace

// Writes choice only on a match; after false it holds what the caller had put there.
bool PllFactory::Select(const InitInfo &info, Choice *choice)
{
    GtGroup group;
    if (dynamic_cast<const InitInfo_Gtp *>(&info))
        group = GtGroup::Gtp;
    else if (dynamic_cast<const InitInfo_GtxGth *>(&info))
        group = GtGroup::GtxGth;
    else if (dynamic_cast<const InitInfo_GthuGtyuGtmu *>(&info))
        group = GtGroup::Ultra;
    else
        return false;
    // A description of neither class takes the Other columns. For Virtex-7 this decides between
    // the Gth and Gtx classes; for Kintex-7 both columns name the same class.
    const bool gth = dynamic_cast<const InitInfo_Gth *>(&info)
                     || dynamic_cast<const InitInfo_Gthu *>(&info);
    // Any kind other than 0 counts as quad.
    const bool channel = info.PllKind() == 0;
    const QString family = info.Family();

    size_t count = 0;
    const Row *rows = Rows(&count);
    for (size_t i = 0; i < count; ++i) {
        const Row &row = rows[i];
        // The group is checked before the names, so a GTP description of a "Zynq-7000" gets
        // QPll_Zynq7000_Artix7 and never reaches the later row with the same name.
        if (row.Group != group)
            continue;
        for (const char *const *name = row.Families; *name; ++name) {
            // The whole name has to match: "Kintex-7" does not stand for "Kintex-7 - Low Voltage",
            // so each variant needs its own entry.
            if (family != QLatin1String(*name))
                continue;
            *choice = channel ? (gth ? row.ChannelGth : row.ChannelOther)
                              : (gth ? row.QuadGth : row.QuadOther);
            // A "Low Voltage" 7-series part may run its core at 0.9 V, where the GTP line rates
            // are the narrower ones; those hold at 1.0 V too, so such a part is offered only the
            // rates it reaches at either supply. Every other 7-series part runs at 1.0 V, also
            // when a model made for a low-voltage part is reused.
            if (group != GtGroup::Ultra)
                choice->CoreVoltage = family.contains(QLatin1String("Low Voltage")) ? 900 : 1000;
            // The first match ends the search. No name occurs twice within a group, so the order
            // of the rows has no effect on the result.
            return true;
        }
    }
    // Reached when the group has no such family, for example a GTP description with "Virtex-7".
    return false;
}
