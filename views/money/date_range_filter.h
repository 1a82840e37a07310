#pragma once

#include "store/database_manager.h"

class QBoxLayout;
class QDateEdit;
class QWidget;

// The "С:" / "По:" pair of date fields of a ledger's filters. Both bounds are
// inclusive; they start, and are reset to, one month ago and today.
class DateRangeFilter
{
public:
    // The fields are children of `parent`, named <prefix>_start_date and
    // <prefix>_end_date.
    DateRangeFilter(QWidget *parent, const QString &prefix);

    QDateEdit *start_edit() const { return start_; }
    QDateEdit *end_edit() const { return end_; }

    // "С:", start, "По:", end, appended to a row.
    void add_to(QBoxLayout *row) const;

    // Today minus one calendar month (31 March gives the last of February) .. today.
    void reset() const;

    // "Период: 01.12.2026 – 21.12.2026", as a printed list names it.
    QString in_words() const;

    // YYYY-MM-DD in ASCII digits whatever the locale.
    OptionalText start_date() const;
    OptionalText end_date() const;

private:
    QWidget *parent_;
    QDateEdit *start_;
    QDateEdit *end_;
};
