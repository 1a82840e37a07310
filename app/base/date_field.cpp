#include "app/base/date_field.h"

#include "app/base/base_dialog.h"
#include "domain/clock.h"
#include "domain/typed_date.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>

namespace {

// "20.12.2026" and its like: no more is typed into a date.
constexpr int longest_date_text = 10;

bool is_date_character(QChar character)
{
    return (character >= QLatin1Char('0') && character <= QLatin1Char('9')) || typed_date::is_separator(character);
}

bool is_step_or_move(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

} // namespace

DateField::DateField(QWidget *parent) : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    lineEdit()->installEventFilter(this);
}

bool DateField::typing() const
{
    // Any change from outside (setDate, a step, the calendar) ends the typing.
    return typing_ && lineEdit()->text() == typed_text();
}

bool DateField::in_range(const QDate &date) const
{
    return date.isValid() && date >= minimumDate() && date <= maximumDate();
}

QDate DateField::typed_date() const
{
    const QDate today = Clock::today();
    const QDate whole = typed_date::read(typed_text(), today);
    if (in_range(whole)) {
        return whole;
    }
    if (typed_.isEmpty() || suffix_.isEmpty()) {
        return {};
    }
    // Only a part was typed over: the parts after it stay as they were.
    const QDate with_rest = typed_date::read(typed_text() + suffix_, today);
    return in_range(with_rest) ? with_rest : QDate();
}

bool DateField::commit()
{
    if (!typing()) {
        typing_ = false;
        return true;
    }
    const QDate date = typed_date();
    if (!date.isValid()) {
        return false;
    }
    typing_ = false;
    setDate(date);
    // The same date set again leaves the typed text: write it out in full.
    if (lineEdit()->text() != textFromDateTime(dateTime())) {
        set_shown_text(textFromDateTime(dateTime()));
    }
    return true;
}

QString DateField::unreadable_text() const
{
    return typing() && !typed_date().isValid() ? typed_text() : QString();
}

void DateField::start_typing()
{
    const QString shown = lineEdit()->text();
    const bool special = !specialValueText().isEmpty() && shown == specialValueText();
    const bool whole = lineEdit()->hasSelectedText() && lineEdit()->selectedText() == shown;
    typing_ = true;
    date_before_ = date();
    typed_.clear();
    // A part is typed over only when it is selected (Tab, the arrows, the
    // separator select one); typed at a mere cursor, as after a click, the
    // keys start a new date.
    if (special || whole || !lineEdit()->hasSelectedText()) {
        prefix_.clear();
        suffix_.clear();
        return;
    }
    const int at = lineEdit()->selectionStart();
    int begin = qBound(0, at, shown.size());
    while (begin > 0 && !typed_date::is_separator(shown.at(begin - 1))) {
        --begin;
    }
    int end = begin;
    while (end < shown.size() && !typed_date::is_separator(shown.at(end))) {
        ++end;
    }
    prefix_ = shown.left(begin);
    suffix_ = shown.mid(end);
}

void DateField::show_typed()
{
    set_shown_text(typed_text());
    const QDate date = typed_date();
    if (date.isValid() && date != this->date()) {
        const QString shown = typed_text();
        setDate(date);
        restore_typed(shown);
    }
}

void DateField::restore_typed(const QString &shown)
{
    set_shown_text(shown);
}

void DateField::set_shown_text(const QString &shown)
{
    // Unseen by the date parts' own reading, which would mend "31.02" into
    // "28.02" and so show a date other than the one typed.
    const QSignalBlocker blocker(lineEdit());
    const QValidator *parts = lineEdit()->validator();
    lineEdit()->setValidator(nullptr);
    lineEdit()->setText(shown);
    lineEdit()->setValidator(parts);
    lineEdit()->setCursorPosition(shown.size());
}

void DateField::type(const QString &text)
{
    if (!typing()) {
        start_typing();
    } else if (lineEdit()->hasSelectedText() && lineEdit()->selectedText() == lineEdit()->text()) {
        prefix_.clear();
        typed_.clear();
        suffix_.clear();
    }
    if (typed_text().size() + text.size() > longest_date_text) {
        return;
    }
    typed_ += text;
    show_typed();
}

void DateField::paste()
{
    const QString text = QGuiApplication::clipboard()->text().trimmed();
    if (text.isEmpty() || text.size() > longest_date_text ||
        !std::all_of(text.begin(), text.end(), is_date_character)) {
        return;
    }
    if (!typing()) {
        date_before_ = date();
    }
    typing_ = true;
    prefix_.clear();
    suffix_.clear();
    typed_ = text;
    show_typed();
}

void DateField::erase()
{
    if (!typing()) {
        start_typing();
    } else if (lineEdit()->hasSelectedText() && lineEdit()->selectedText() == lineEdit()->text()) {
        prefix_.clear();
        typed_.clear();
        suffix_.clear();
    } else if (!typed_.isEmpty()) {
        typed_.chop(1);
    } else if (!prefix_.isEmpty()) {
        prefix_.chop(1);
    }
    show_typed();
}

void DateField::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && (modifiers & Qt::ControlModifier)) {
        // Ctrl+Tab belongs to the tab widget around the field.
        event->ignore();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        paste();
        event->accept();
        return;
    }
    const bool plain = !(modifiers & ~Qt::ShiftModifier);
    const QString text = event->text();
    if (plain && !text.isEmpty() && text.at(0).isPrint()) {
        event->accept();
        if (!is_date_character(text.at(0))) {
            return;
        }
        // Over a date as shown a separator moves on to the next part.
        if (!typing() && typed_date::is_separator(text.at(0))) {
            QDateEdit::keyPressEvent(event);
            return;
        }
        type(text.left(1));
        return;
    }
    if (plain && (key == Qt::Key_Backspace || key == Qt::Key_Delete)) {
        event->accept();
        erase();
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (!commit()) {
            // The dialog's OK refuses it and says why.
            event->ignore();
            return;
        }
    } else if (is_step_or_move(key) && !commit()) {
        event->accept();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

void DateField::focusInEvent(QFocusEvent *event)
{
    const bool keep = typing();
    const QString shown = typed_text();
    QDateEdit::focusInEvent(event);
    if (keep) {
        restore_typed(shown);
    }
}

void DateField::focusOutEvent(QFocusEvent *event)
{
    // A dialog refuses the text at OK and names the field; a filter or a
    // tool window, which has no OK, shows its date again instead.
    const bool unreadable = !commit();
    const bool keep = unreadable && qobject_cast<BaseDialog *>(window());
    if (unreadable && !keep) {
        typing_ = false;
        setDate(date_before_);
    }
    const QString shown = typed_text();
    QDateEdit::focusOutEvent(event);
    if (keep) {
        restore_typed(shown);
    }
}

void DateField::mousePressEvent(QMouseEvent *event)
{
    // The calendar pop-up: it shows, and sets, a date of its own.
    commit();
    typing_ = false;
    QDateEdit::mousePressEvent(event);
}

bool DateField::focusNextPrevChild(bool next)
{
    // Past the parts of the date: Tab leaves the field.
    return QWidget::focusNextPrevChild(next); // NOLINT(bugprone-parent-virtual-call): the parts are skipped on purpose
}

bool DateField::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == lineEdit() && typing() &&
        (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)) {
        // A click would put the date back over a text that is no date.
        if (!commit()) {
            setFocus(Qt::MouseFocusReason);
            return true;
        }
    }
    return QDateEdit::eventFilter(watched, event);
}
