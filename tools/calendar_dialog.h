#pragma once

#include "app/base/base_dialog.h"
#include "store/database_manager.h"

#include <QDate>
#include <QString>
#include <QVector>

#include <functional>
#include <utility>

class QCalendarWidget;
class QListWidget;
class QListWidgetItem;

// A calendar window with the public holidays of Russia in red and free-text
// notes per day. The notes list always shows the selected date, however it
// was chosen, so a note goes to the date whose notes are on screen.
// Reading the first day's notes happens in the constructor, which therefore
// throws what the store throws.
class CalendarDialog : public BaseDialog
{
    Q_OBJECT

public:
    CalendarDialog(DatabaseManager &db, QWidget *parent);

    // The fourteen fixed holidays as ("MM-dd", name), the same every year.
    static const QVector<std::pair<QString, QString>> &holidays();
    // The holiday's name on that day of any year, or an empty text.
    static QString holiday_name(const QDate &date);

    QCalendarWidget *calendar() const { return calendar_; }
    QListWidget *notes_list() const { return notes_list_; }

private:
    void build_ui();
    // The shown page's holidays in red, and its days with notes in bold,
    // underlined, with the tool tip "Есть заметки".
    void mark_days();
    // Re-reads the notes of the selected date. A failed read is shown and
    // leaves the list empty: rows of another day must not stay on screen.
    void refresh_notes();
    // The list is read by the constructor, where the store's error is thrown.
    void fill_notes(const RecordList &notes);
    void add_note();
    void edit_note();
    void delete_note();
    // The row the user selected, or null.
    QListWidgetItem *selected_row() const;
    // Runs the write of a listed note guarded. One another user changed or
    // removed since the list was read is not written: that is said, and the
    // day's notes are read again. Returns whether the write went through.
    bool write_listed_note(const std::function<void()> &write);

    DatabaseManager &db_;
    QCalendarWidget *calendar_ = nullptr;
    QListWidget *notes_list_ = nullptr;
};
