#pragma once

#include "domain/clock.h"
#include "store/database_manager.h"
#include "store/server_address.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

// Runs `write`, which must fail with an SQLite error whose message contains
// `fragment`.
void expect_sqlite_error(const std::function<void()> &write, const std::string &fragment);

// A fresh store on a temporary home folder, with the clock pinned to
// 2024-03-15 12:00:00 local time unless a test pins it elsewhere. With
// TRELVIX_TEST_ENGINE=postgresql in the environment the store is a fresh
// database on the process's throw-away PostgreSQL cluster instead of the file.
class StoreFixture : public ::testing::Test
{
public:
    // Whether this run's store is on the server.
    static bool on_server();

protected:
    void SetUp() override;
    void TearDown() override;

    // Runs one statement on a separate connection (for arranging and
    // checking rows the store's operations do not expose).
    void exec_sql(const QString &sql_text, const QVariantList &params = {});
    QVariant scalar(const QString &sql_text, const QVariantList &params = {});
    RecordList rows(const QString &sql_text, const QVariantList &params = {});

    std::unique_ptr<TempHome> home;
    std::unique_ptr<DatabaseManager> db;

    // The server's database of this test, when on_server().
    const ServerAddress &server_address() const { return server_; }

private:
    ServerAddress server_;
};
