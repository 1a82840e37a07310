#pragma once

#include "store/database_manager.h"
#include "store/server_address.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

#include <memory>

// A fresh database of the test process's throw-away cluster, open by two
// workstations: `here`, the one the test drives, and `elsewhere`, another
// writing to the same data. Both go, and the database with them, after
// each test.
class SharedDatabaseFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<TempHome> home;
    ServerAddress address;
    std::unique_ptr<DatabaseManager> here;
    std::unique_ptr<DatabaseManager> elsewhere;
};
