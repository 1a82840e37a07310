#pragma once

#include <QString>

// The form in which two registration plates are compared: capitals, and the
// twelve Latin letters that look like Cyrillic ones (A B E K M H O P C T Y X)
// taken as those Cyrillic letters, so "a123bc77" and "А123ВС77" are one plate.
// Only for comparing: plates are stored as typed.
QString plate_key(const QString &plate);
