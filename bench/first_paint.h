#pragma once

// The end of a start-up measurement: after the first paint of a main window
// (a QMainWindow at the top level) has been flushed, prints
//   first_paint_ns <CLOCK_MONOTONIC nanoseconds>
// on stdout; a moment later, once the start has settled, prints
//   quit_ns <CLOCK_MONOTONIC nanoseconds>
// and closes every window, as "Выход" or the window's close button do, so
// the program ends. The clock is the system-wide monotonic one, so the
// parent that started the process can subtract its own reading. With
// FIRST_PAINT_OPEN_TABS set, every tab of the window is opened before the
// close.
class QDialog;

namespace first_paint {

// Installs the watch on the application object; call once it exists.
void arm();

// Lines the probe prints besides the paint time, for the runner to count.
void note(const char *what);

// Once `dialog` has painted and flushed its first frame, prints
//   alert_paint_ns <CLOCK_MONOTONIC nanoseconds>
// and closes it as its OK button would.
void close_after_paint(QDialog *dialog);

} // namespace first_paint
