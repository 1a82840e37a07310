#include "domain/category_list.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::for_each_text(data, size, [](const QString &stored) {
        const QStringList items = split_category_list(stored);
        FUZZ_CHECK(items.size() == stored.count(QLatin1Char(',')) + 1);
        // Piece by piece, the same as cutting at every comma and trimming.
        int start = 0;
        for (const QString &item : items) {
            int end = stored.indexOf(QLatin1Char(','), start);
            if (end < 0) {
                end = stored.size();
            }
            FUZZ_CHECK(item == stored.mid(start, end - start).trimmed());
            FUZZ_CHECK(!item.contains(QLatin1Char(',')));
            start = end + 1;
        }
        // Joining and splitting again changes nothing.
        FUZZ_CHECK(split_category_list(items.join(QLatin1Char(','))) == items);
    });
    return 0;
}
