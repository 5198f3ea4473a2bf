#pragma once

// The viewer window's pictures: the toolbar icons (":/images/icons/...") and the window icons
// (":/images/TolvexIcon.ico", ":/images/Tolvex_96.png"). Load registers them once; every user of
// them calls it first.
namespace ViewerIcons {
void Load();
} // namespace ViewerIcons
