#pragma once

#include <gtest/gtest.h>

class QTableWidget;

// Whether the last visible column of a shown table ends exactly at the
// table's right edge: stretched, with no blank strip after it and no run past
// the edge (the table's other columns being narrower than the table).
::testing::AssertionResult last_column_fills_table(const QTableWidget *table);
