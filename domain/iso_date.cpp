#include "domain/iso_date.h"

namespace {

// A field of exactly `width` characters: ASCII digits, the first of which may
// be a '+'. Returns -1 for anything else.
int read_field(QStringView text, int start, int width)
{
    int value = 0;
    for (int i = 0; i < width; ++i) {
        const char16_t c = text.at(start + i).unicode();
        if (c >= u'0' && c <= u'9') {
            value = value * 10 + (c - u'0');
        } else if (!(i == 0 && c == u'+' && width > 1)) {
            return -1;
        }
    }
    return value;
}

} // namespace

QDate parse_iso_date(QStringView text)
{
    if (text.size() != 10 || text.at(4) != u'-' || text.at(7) != u'-') {
        return {};
    }
    const int year = read_field(text, 0, 4);
    const int month = read_field(text, 5, 2);
    const int day = read_field(text, 8, 2);
    if (year <= 0 || month < 0 || day < 0) {
        return {};
    }
    // QDate refuses a month or day out of range itself.
    return QDate(year, month, day);
}
