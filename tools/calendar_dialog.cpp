/*
 * Shows a month calendar with the notes of the chosen day below it. A change of selection sends
 * refresh_notes() to the store and the result to fill_notes(); a change of page makes mark_days()
 * repaint the holidays and the days with notes. A note's row carries its id and version, and
 * editing and deleting work from these. After a successful write the list is read from the store
 * again instead of being patched in place.
 */
#include "tools/calendar_dialog.h"

#include "app/base/guarded_call.h"
#include "app/base/user_prompt.h"
#include "domain/clock.h"
#include "store/sql.h"
#include "store/store_error.h"
#include "views/field_builders.h"

#include <QBrush>
#include <QCalendarWidget>
#include <QColor>
#include <QDebug>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTextCharFormat>
#include <QVBoxLayout>

#include <exception>

namespace {

// The role data of the holiday row; a note row carries the note's id, and
// the version of the note as listed (a shared database's notes carry one).
const QString holiday_marker = QStringLiteral("holiday");
constexpr int version_role = Qt::UserRole + 1;
const QString holiday_colour = QStringLiteral("#FF0000");

// Gives the key used in the holiday table: 9 May 2026 becomes "05-09". The C locale keeps the
// digits the same whatever the user's settings, so the comparison in holiday_name() holds.
QString day_key(const QDate &date)
{
    return QLocale::c().toString(date, QStringLiteral("MM-dd"));
}

QString store_date(const QDate &date)
{
    return date.toString(Qt::ISODate);
}

} // namespace

// `db` is kept by reference and must outlive the dialog.
CalendarDialog::CalendarDialog(DatabaseManager &db, QWidget *parent) : BaseDialog(parent), db_(db)
{
    setObjectName(QStringLiteral("calendar_dialog"));
    setWindowTitle(QStringLiteral("Календарь"));
    setFixedSize(800, 600);
    // A closed calendar is gone; the next opening reads everything afresh.
    setAttribute(Qt::WA_DeleteOnClose);
    build_ui();
    const QDate today = Clock::today();
    calendar_->setSelectedDate(today);
    calendar_->setCurrentPage(today.year(), today.month());
    mark_days();
    // Read without run_guarded(): an exception here leaves the constructor and is the caller's to
    // handle, whereas refresh_notes() deals with a failed read while the window stays open.
    fill_notes(db_.get_calendar_notes(store_date(calendar_->selectedDate())));

    // Connected last, because setting the date and the page above could otherwise set off these
    // slots and read the store an extra time.
    connect(calendar_, &QCalendarWidget::currentPageChanged, this, &CalendarDialog::mark_days);
    // Mouse, arrow keys and month paging all end here.
    connect(calendar_, &QCalendarWidget::selectionChanged, this, &CalendarDialog::refresh_notes);
}

// Holidays fixed by month and day, the same for any year. mark_days() cuts the keys by position,
// "05-09" into 5 and 9, so an entry must keep two digits, a hyphen and two digits.
const QVector<std::pair<QString, QString>> &CalendarDialog::holidays()
{
    static const QVector<std::pair<QString, QString>> all = {
        {QStringLiteral("01-01"), QStringLiteral("Новый год")},
        {QStringLiteral("01-02"), QStringLiteral("Новогодние каникулы")},
        {QStringLiteral("01-03"), QStringLiteral("Новогодние каникулы")},
        {QStringLiteral("01-04"), QStringLiteral("Новогодние каникулы")},
        {QStringLiteral("01-05"), QStringLiteral("Новогодние каникулы")},
        {QStringLiteral("01-06"), QStringLiteral("Новогодние каникулы")},
        {QStringLiteral("01-07"), QStringLiteral("Рождество Христово")},
        {QStringLiteral("01-08"), QStringLiteral("Новогодние каникулы")},
        {QStringLiteral("02-23"), QStringLiteral("День защитника Отечества")},
        {QStringLiteral("03-08"), QStringLiteral("Международный женский день")},
        {QStringLiteral("05-01"), QStringLiteral("Праздник Весны и Труда")},
        {QStringLiteral("05-09"), QStringLiteral("День Победы")},
        {QStringLiteral("06-12"), QStringLiteral("День России")},
        {QStringLiteral("11-04"), QStringLiteral("День народного единства")},
    };
    return all;
}

QString CalendarDialog::holiday_name(const QDate &date)
{
    const QString key = day_key(date);
    for (const auto &[day, name] : holidays()) {
        if (day == key) {
            return name;
        }
    }
    return {};
}

void CalendarDialog::build_ui()
{
    auto *layout = new QVBoxLayout(this);

    calendar_ = new QCalendarWidget(this);
    calendar_->setObjectName(QStringLiteral("calendar"));
    calendar_->setGridVisible(true);
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    layout->addWidget(calendar_);

    auto *group = new QGroupBox(QStringLiteral("Заметки на выбранную дату"), this);
    auto *group_layout = new QVBoxLayout(group);
    notes_list_ = new QListWidget(group);
    notes_list_->setObjectName(QStringLiteral("notes_list"));
    group_layout->addWidget(notes_list_);
    // The clicked item is not passed on: edit_note() works from the selected row. Double-clicking
    // a holiday therefore gets the same refusal as the button gives.
    connect(notes_list_, &QListWidget::itemDoubleClicked, this, [this] { edit_note(); });

    auto *buttons = new QHBoxLayout();
    QPushButton *add_button =
        field_builders::make_button(group, QStringLiteral("add_note_button"), QStringLiteral("➕ Добавить заметку"));
    QPushButton *edit_button = field_builders::make_button(group, QStringLiteral("edit_note_button"),
                                                           QStringLiteral("✏️ Редактировать"));
    QPushButton *delete_button = field_builders::make_button(group, QStringLiteral("delete_note_button"),
                                                             QStringLiteral("🗑️ Удалить"));
    for (QPushButton *button : {add_button, edit_button, delete_button}) {
        // Enter in the calendar grid must not press a note button.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    group_layout->addLayout(buttons);
    layout->addWidget(group);
    connect(add_button, &QPushButton::clicked, this, &CalendarDialog::add_note);
    connect(edit_button, &QPushButton::clicked, this, &CalendarDialog::edit_note);
    connect(delete_button, &QPushButton::clicked, this, &CalendarDialog::delete_note);

    auto *legend = new QLabel(QStringLiteral("🎉 Праздники России выделены красным цветом"), this);
    legend->setObjectName(QStringLiteral("holiday_legend"));
    legend->setStyleSheet(QStringLiteral("color: #FF0000; font-weight: bold; padding: 5px;"));
    layout->addWidget(legend);
}

// Repaints from nothing, in an order that matters: wipe, then holidays, then notes on top. The
// wipe, done by passing a null date, is what takes the underline off a day whose last note was
// deleted.
void CalendarDialog::mark_days()
{
    calendar_->setDateTextFormat(QDate(), QTextCharFormat());
    QTextCharFormat format;
    format.setForeground(QBrush(QColor(holiday_colour)));
    format.setFontWeight(QFont::Bold);
    const int year = calendar_->yearShown();
    for (const auto &holiday : holidays()) {
        const QDate date(year, holiday.first.left(2).toInt(), holiday.first.mid(3).toInt());
        // An invalid date must not get through: setDateTextFormat() would take it as the order to
        // clear all formats. The dates of notes are checked below for the same reason.
        if (date.isValid()) {
            calendar_->setDateTextFormat(date, format);
        }
    }

    // The grid shows up to six weeks around the month.
    const QDate month(year, calendar_->monthShown(), 1);
    QStringList note_days;
    try {
        // For May 2026 this asks for 2026-04-24 to 2026-06-15. Six weeks are 42 days and begin at
        // most a week before the 1st, so 7 days back and 45 ahead cover the grid.
        note_days = db_.get_calendar_note_dates(store_date(month.addDays(-7)), store_date(month.addDays(31 + 14)));
    } catch (const std::exception &error) {
        // The notes of the selected day are still listed; only the marks are missing.
        qCritical().noquote() << objectName() << QString::fromUtf8(error.what());
        return;
    }
    for (const QString &day : note_days) {
        const QDate date = QDate::fromString(day, Qt::ISODate);
        if (!date.isValid()) {
            continue;
        }
        // Starts from the format already set for the day, so a note on 9 May keeps the holiday's
        // red and gains the underline and the tooltip.
        QTextCharFormat marked = calendar_->dateTextFormat(date);
        marked.setFontWeight(QFont::Bold);
        marked.setFontUnderline(true);
        marked.setToolTip(QStringLiteral("Есть заметки"));
        calendar_->setDateTextFormat(date, marked);
    }
}

void CalendarDialog::refresh_notes()
{
    RecordList notes;
    if (!run_guarded(this, objectName(),
                     [&] { notes = db_.get_calendar_notes(store_date(calendar_->selectedDate())); })) {
        // The notes shown belong to another day; none is better than wrong ones.
        notes_list_->clear();
        return;
    }
    fill_notes(notes);
}

// Puts the holiday, if there is one, above the notes. Passing `notes_list_` to an item's
// constructor appends it and gives the list ownership, so clear() deletes the items and a pointer
// got from selected_row() must not be used after it.
void CalendarDialog::fill_notes(const RecordList &notes)
{
    notes_list_->clear();
    const QString holiday = holiday_name(calendar_->selectedDate());
    if (!holiday.isEmpty()) {
        auto *row = new QListWidgetItem(QStringLiteral("🎉 ") + holiday, notes_list_);
        row->setForeground(QBrush(QColor(holiday_colour)));
        row->setData(Qt::UserRole, holiday_marker);
    }
    for (const Record &note : notes) {
        auto *row = new QListWidgetItem(note.value(QStringLiteral("note")).toString(), notes_list_);
        // The id is stored as a number. Its text, say "42", cannot equal the holiday marker, and
        // that is how edit_note() and delete_note() tell the two kinds of row apart.
        row->setData(Qt::UserRole, note.value(QStringLiteral("id")).toLongLong());
        row->setData(version_role, note.value(sql::row_version_column));
    }
}

QListWidgetItem *CalendarDialog::selected_row() const
{
    const QList<QListWidgetItem *> selected = notes_list_->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

void CalendarDialog::add_note()
{
    // The date is taken before the question: the note belongs to the day
    // whose notes were on screen when the user asked for it.
    const QDate date = calendar_->selectedDate();
    const std::optional<QString> typed = UserPrompt::get_text(this, QStringLiteral("Новая заметка"),
                                                              QStringLiteral("Введите текст заметки:"), QString());
    // Cancelling and typing only spaces end alike, as an empty note, and nothing is stored.
    const QString note = typed ? typed->trimmed() : QString();
    if (note.isEmpty()) {
        return;
    }
    if (run_guarded(this, objectName(), [&] { db_.add_calendar_note(store_date(date), note); })) {
        refresh_notes();
        mark_days();
    }
}

void CalendarDialog::edit_note()
{
    QListWidgetItem *row = selected_row();
    if (!row) {
        UserPrompt::warning(this, QStringLiteral("Ошибка"), QStringLiteral("Выберите заметку для редактирования"));
        return;
    }
    if (row->data(Qt::UserRole).toString() == holiday_marker) {
        UserPrompt::information(this, QStringLiteral("Информация"),
                                QStringLiteral("Это праздник, его нельзя редактировать"));
        return;
    }
    const qint64 note_id = row->data(Qt::UserRole).toLongLong();
    const std::optional<QString> typed = UserPrompt::get_text(this, QStringLiteral("Редактирование заметки"),
                                                              QStringLiteral("Введите текст заметки:"), row->text());
    const QString note = typed ? typed->trimmed() : QString();
    if (note.isEmpty()) {
        return;
    }
    // Without versions (the file), a note removed meanwhile simply leaves the refreshed list.
    const QVariant version = row->data(version_role);
    // The update sends no date, so the note stays on its day and the calendar's marks are not
    // repainted here.
    if (write_listed_note([&] { db_.update_calendar_note(note_id, note, version); })) {
        refresh_notes();
    }
}

void CalendarDialog::delete_note()
{
    QListWidgetItem *row = selected_row();
    if (!row) {
        UserPrompt::warning(this, QStringLiteral("Ошибка"), QStringLiteral("Выберите заметку для удаления"));
        return;
    }
    if (row->data(Qt::UserRole).toString() == holiday_marker) {
        UserPrompt::information(this, QStringLiteral("Информация"), QStringLiteral("Это праздник, его нельзя удалить"));
        return;
    }
    const qint64 note_id = row->data(Qt::UserRole).toLongLong();
    // Goes along with the id so that a note changed since it was listed can be refused;
    // write_listed_note() handles that refusal.
    const QVariant version = row->data(version_role);
    if (!UserPrompt::confirm_deletion(this, QStringLiteral("Вы уверены, что хотите удалить эту заметку?"))) {
        return;
    }
    if (write_listed_note([&] { db_.delete_calendar_note(note_id, version); })) {
        refresh_notes();
        mark_days();
    }
}

// Runs a write on a listed note; true tells the caller to refresh. If the note was changed or
// deleted since it was listed, everything is done here: the message is shown, the list and the
// marks are read again, and false is returned so that the caller does not repeat it.
bool CalendarDialog::write_listed_note(const std::function<void()> &write)
{
    QString refusal;
    const bool written = run_guarded(this, objectName(), [&] {
        try {
            write();
        } catch (const StoreError &error) {
            if (error.kind() != StoreError::Kind::record_changed && error.kind() != StoreError::Kind::record_deleted) {
                throw;
            }
            refusal = QString::fromUtf8(error.what());
        }
    });
    // `refusal` is tested before `written` counts, because an error caught inside the guarded
    // function looks like success to run_guarded(). For a note deleted elsewhere `written` is true
    // while `refusal` holds the message, and returning `written` then would report an edit that
    // was never stored.
    if (refusal.isEmpty()) {
        return written;
    }
    UserPrompt::warning(this, QStringLiteral("Ошибка"), refusal);
    refresh_notes();
    mark_days();
    return false;
}
