#pragma once

#include <QChar>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// A broken invariant aborts, so libFuzzer keeps the input that broke it.
#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "invariant broken: %s (%s:%d)\n", #condition, __FILE__, __LINE__);                    \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)

namespace fuzz {

// The bytes read as UTF-8, as typed or pasted text would arrive (bad sequences become U+FFFD).
inline QString utf8_text(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<int>(size));
}

// The bytes read as raw UTF-16 units, so lone surrogates and every BMP character turn up too.
inline QString utf16_text(const uint8_t *data, size_t size)
{
    QString text;
    text.reserve(static_cast<int>(size / 2));
    for (size_t i = 0; i + 1 < size; i += 2) {
        text.append(QChar(static_cast<ushort>(data[i] | (data[i + 1] << 8))));
    }
    return text;
}

// Calls check with every reading of the bytes as text.
template <typename Check> void for_each_text(const uint8_t *data, size_t size, Check check)
{
    check(utf8_text(data, size));
    check(utf16_text(data, size));
}

inline bool is_ascii_digit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

inline int ascii_digit_count(const QString &text)
{
    int count = 0;
    for (const QChar c : text) {
        count += is_ascii_digit(c) ? 1 : 0;
    }
    return count;
}

// A few prefixes of the text; an accepting rule must accept every one of them.
template <typename Check> void for_some_prefixes(const QString &text, Check check)
{
    check(QString());
    if (text.isEmpty()) {
        return;
    }
    check(text.left(text.size() - 1));
    check(text.left(text.size() / 2));
    check(text.left(1));
}

template <typename T> T read_value(const uint8_t *data, size_t size)
{
    T value{};
    std::memcpy(&value, data, size < sizeof(T) ? size : sizeof(T));
    return value;
}

} // namespace fuzz
