#pragma once

// The program's start-up: data folder and log, application object, icon,
// splash, main window, event loop.
class Application
{
public:
    static int run(int argc, char **argv);
};
