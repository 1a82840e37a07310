#pragma once

namespace sql {

// How long a connection to a data file waits for another one's lock before
// it gives up: the store, the backups and the restore wait alike.
inline constexpr int busy_timeout_ms = 5000;

} // namespace sql
