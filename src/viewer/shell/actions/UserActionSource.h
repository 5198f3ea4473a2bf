#pragma once

// Who produced a user action: the source code every producer and handler of a viewer window shares.
// Mouse and key actions of a drawing surface outside the three columns carry source 0, which no
// handler acts on.
namespace UserActionSource {
enum : int {
    None = 0,
    Shell = 0x10000000,
    PanelPaint = 0x20000000,
    Splitter = 0x30000000,
    NameColumn = 0x40000000,
    ValueColumn = 0x50000000,
    WaveArea = 0x60000000,
};
} // namespace UserActionSource
