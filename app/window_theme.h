#pragma once

class DatabaseManager;
class QWidget;

// The light or dark palette of the main window, chosen by the `theme` setting.
class WindowTheme
{
public:
    // Sets `window`'s palette from the setting ("dark", or the style's standard
    // palette for anything else). A failed read is logged and gives the light one.
    static void apply(QWidget &window, const DatabaseManager &db);
};
