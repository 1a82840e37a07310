#pragma once

#include <QtGlobal>

#include <cstddef>

// A 64-bit digest of a duplicate key's UTF-8 text (FNV-1a): the stored keys
// of a register of years are kept as digests, and a hit is confirmed on the
// full text, so two keys that share a digest are never taken for equal.
using RecordKeyHash = quint64 (*)(const char *data, std::size_t size);

inline quint64 record_key_hash(const char *data, std::size_t size)
{
    quint64 hash = 14695981039346656037ULL;
    for (std::size_t index = 0; index < size; ++index) {
        hash ^= static_cast<unsigned char>(data[index]);
        hash *= 1099511628211ULL;
    }
    return hash;
}
