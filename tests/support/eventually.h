#pragma once

#include <functional>

// Runs the event loop until `condition` holds, for up to `timeout_ms`;
// returns its last value. For gtest's assertions: Qt's QTRY_ macros report
// their failures to a QtTest run, which these tests are not, so a failed one
// would pass unseen.
bool eventually(const std::function<bool()> &condition, int timeout_ms = 10000);
