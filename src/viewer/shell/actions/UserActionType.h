#pragma once

// What a user action asks for: the type code every producer and handler of a viewer window shares.
namespace UserActionType {
enum : int {
    OpenDialog = 1,
    LoadFile = 2,
    CloseDatabase = 3,
    Reload = 4,
    ExportWaves = 5,
    EditSettings = 6,
    ExportSettings = 7,
    ImportSettings = 8,
    ResetSettings = 9,
    CloseWindow = 10,
    Repaint = 11,
    SplitterResizeBoth = 16,
    SplitterResizeValue = 17,
    SplitterMoveValue = 18,
    AddMarker = 32,
    RemoveMarker = 33,
    LockMarker = 35,
    ZoomIn = 48,
    ZoomOut = 49,
    ZoomFull = 50,
    ZoomLast = 54,
    ConfigChanged = 64,
    AllSignals = 65,
    ColumnScroll = 80,
    ScrollVertical = 81,
    Mouse = 96,
    Keyboard = 112,
    SetHeight = 128,
    SetColor = 129,
    SetRadix = 130,
    SetFormat = 131,
    Rename = 132,
    SetRange = 133,
    MarkerMenu = 134,
    DragAndDrop = 135,
    Reorder = 136,
    Bus = 137,
    ToggleShortNames = 138,
    AddSeparator = 139,
    Group = 140,
    CopyNameValue = 141,
    Find = 144,
    GoToSample = 160,
};
} // namespace UserActionType

// Where an action runs: Gui runs on the GUI thread while the queue's worker waits, the others on
// the worker (the queue treats 0 and 1 alike).
namespace UserActionThread {
enum : int { Worker = 0, WorkerLong = 1, Gui = 2 };
} // namespace UserActionThread
