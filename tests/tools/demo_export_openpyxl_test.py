#!/usr/bin/env python3
"""The export of the demo data read by openpyxl, as a spreadsheet program
reads it: every amount a numeric cell equal to the store's, the summary's
income equal to the store's own figure.

usage: demo_export_openpyxl_test.py <generate_data> <export_workbook>
"""
import collections
import os
import sqlite3
import subprocess
import sys
import tempfile

import openpyxl

LAST_DAY = "2026-06-30"

# sheet, date column, amount columns (1-based), table, store columns
LISTS = [
    ("Доходы", 1, [4], "incomes", ["amount"]),
    ("Расходы", 1, [4], "expenses", ["amount"]),
    ("Налоги", 1, [3], "taxes", ["amount"]),
    ("Инфраструктура", 1, [4], "infrastructure_expenses", ["amount"]),
    ("Техобслуживание", 1, [6, 7], "maintenance", ["work_cost", "parts_cost"]),
]


def main():
    generate, export = sys.argv[1], sys.argv[2]
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([generate, folder, "typical", "--end-date", LAST_DAY], check=True,
                       stdout=subprocess.DEVNULL)
        book_path = os.path.join(folder, "экспорт.xlsx")
        done = subprocess.run([export, folder, book_path, "--date", LAST_DAY], check=True,
                              capture_output=True, text=True)
        income = float(done.stdout.split()[1])

        book = openpyxl.load_workbook(book_path)
        store = sqlite3.connect(os.path.join(folder, "trelvix_data.db"))

        summary_income = book["Сводка"].cell(row=5, column=2).value
        if not isinstance(summary_income, (int, float)) or abs(summary_income - income) > 1e-6:
            failures.append(f"summary income {summary_income!r}, the store's {income!r}")

        numbers = 0
        for sheet, date_column, columns, table, store_columns in LISTS:
            rows = list(book[sheet].iter_rows(min_row=4, values_only=True))
            exported = collections.Counter()
            for row in rows:
                amounts = tuple(row[c - 1] for c in columns)
                for amount in amounts:
                    if not isinstance(amount, (int, float)):
                        failures.append(f"{sheet}: {amount!r} is not a number")
                numbers += len(amounts)
                exported[(row[date_column - 1],) + amounts] += 1
            stored = collections.Counter(
                tuple(r) for r in store.execute(f"SELECT date, {', '.join(store_columns)} FROM {table}"))
            missing = exported - stored
            if missing:
                failures.append(f"{sheet}: not in the store: {list(missing)[:5]}")
            if len(rows) != min(100, sum(stored.values())):
                failures.append(f"{sheet}: {len(rows)} rows")
        print(f"{numbers} amounts compared, summary income {summary_income}")

    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
