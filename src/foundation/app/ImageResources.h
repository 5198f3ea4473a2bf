#pragma once

// The program's pictures live in the foundation library's resources (":/images/..."). A static
// library's resources reach the program only when something registers them: every widget that
// shows one of them calls Load first. Registering happens once per process.
class ImageResources
{
public:
    static void Load();
};
