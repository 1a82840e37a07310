#pragma once

class DatabaseManager;
class QWidget;

// The box of important events the main window shows as it starts: the oil
// changes due now or soon and the documents that run out within a week.
class StartupAlert
{
public:
    // Shows the box over `parent` unless notifications are switched off,
    // there is nothing to tell, or the once-only setting is on and the window
    // has shown it (`already_shown`).
    // Returns whether it was shown. A failed read is logged and shows nothing.
    static bool show(QWidget *parent, const DatabaseManager &db, bool already_shown);
};
