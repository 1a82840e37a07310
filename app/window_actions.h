#pragma once

class MainWindow;

// The main window's menus and its window-wide shortcuts: each entry forwards
// to one operation of the window.
namespace window_actions {

// "Файл", "Сервис" and "Справка", left to right; the entries carry no
// shortcut of their own.
void add_menus(MainWindow &window);
// The actions the window's shortcuts trigger, and the filter that lets them
// win over the focused field.
void add_shortcuts(MainWindow &window);
// The overview's quick-access buttons, each to the window's operation.
void connect_quick_access(MainWindow &window);

} // namespace window_actions
