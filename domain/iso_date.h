#pragma once

#include <QDate>
#include <QStringView>

// A stored date "yyyy-MM-dd" read without Qt's format parser, which consults
// the C library's time zone on every call (a stat of /etc/localtime), too slow
// for a cell per row. Accepts and refuses what QDate::fromString(text,
// "yyyy-MM-dd") does: each field exactly its width in ASCII digits (a '+' may
// stand in the first place), a day that exists, no year 0; anything else is
// an invalid QDate.
QDate parse_iso_date(QStringView text);
