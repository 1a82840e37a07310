#pragma once

#include "views/overview/event_reads.h"

#include <optional>

class DatabaseManager;
class QWidget;

// The box of important events the main window shows as it starts: the oil
// changes due now or soon and the documents that run out within a week.
class StartupAlert
{
public:
    // What the box tells: the events of the coming week and the expired
    // documents. A failed read is logged and gives nothing.
    static std::optional<EventReads> read(const DatabaseManager &db);
    // The same, the fuel check (the longest of the three) on a thread of its
    // own beside the other two.
    static std::optional<EventReads> read_side_by_side(const DatabaseManager &db);

    // Shows the box of `events` over `parent` unless notifications are
    // switched off, there is nothing to tell, or the once-only setting is on
    // and the window has shown it (`already_shown`). The window is painted
    // first, so its first frame never waits for the box. Returns whether it
    // was shown. A failed read is logged and shows nothing.
    static bool show(QWidget *parent, const DatabaseManager &db, bool already_shown, const EventReads &events);
    // The same, reading the events itself.
    static bool show(QWidget *parent, const DatabaseManager &db, bool already_shown);
};
