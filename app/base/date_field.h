#pragma once

#include <QDate>
#include <QDateEdit>
#include <QString>

// The program's one date field: a QDateEdit whose keys are read as a user
// types a date. What is typed from a selected part of the date on (Tab in
// selects the day) replaces that part and what follows it, and is read as a
// whole (typed_date::read): "20.12.2026", "20122026", "20.12.26" and a pasted
// date give that date; a part typed alone ("20" over the day) keeps the rest
// of the date shown. Typed at a mere cursor, the keys start a new date. A text that is no date
// stays as typed, and the date stays what it was, until it is mended: the
// dialog refuses it at OK (BaseDialog); outside a dialog the field shows its
// date again when the cursor leaves it. Tab leaves the field (the arrows and
// the separator move between its parts); Ctrl+Tab goes on to the tab widget.
class DateField : public QDateEdit
{
    Q_OBJECT

public:
    explicit DateField(QWidget *parent);

    // Takes the typed text as the date; false, and nothing changes, while it
    // is no date.
    bool commit();
    // The typed text that is no date, or an empty text.
    QString unreadable_text() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool typing() const;
    QString typed_text() const { return prefix_ + typed_; }
    QDate typed_date() const;
    bool in_range(const QDate &date) const;
    void start_typing();
    void type(const QString &text);
    void paste();
    void erase();
    // Shows what was typed; a readable text is the date at once.
    void show_typed();
    void restore_typed(const QString &shown);
    void set_shown_text(const QString &shown);

    bool typing_ = false;
    QDate date_before_; // the date shown when the typing began
    QString prefix_;    // the parts before the one typed over
    QString typed_;
    QString suffix_; // the parts after it, kept when only that part is typed
};
