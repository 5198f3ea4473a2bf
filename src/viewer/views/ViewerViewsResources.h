#pragma once

// The pictures of the wave views (":/images/icons/Squeeze.png", the group icons and the expander
// arrows) live in this static library's resources; whatever shows one calls Load first.
class ViewerViewsResources
{
public:
    static void Load();
};
