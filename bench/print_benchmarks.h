#pragma once

#include <QString>

struct BenchSize;

// Printing on generated data: "Экспорт в PDF…" of a 1 000-row list (the
// table read back as printed, laid out, written and put in place), and the
// pay statements of 200 drivers, a page each, with each driver's incomes read
// as the salary window's "📄 PDF" reads them. Registered per size; the PDFs
// go into `folder`.
void register_print_benchmarks(const BenchSize &size, const QString &folder);
