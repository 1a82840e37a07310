#pragma once

#include "store/server_address.h"

#include <QString>

#include <optional>

// Which data this computer opens: the file or a database server. Kept in the
// program's one local settings file (the user's configuration folder), not
// in the database: a server cannot be found from data that lives on it. The
// password is never kept here (pgpass_file.h).
class ServerChoice
{
public:
    // The server chosen last, or nothing when the file is chosen.
    static std::optional<ServerAddress> load();
    // Remembers `address` (without its password) as this computer's choice.
    static void save(const ServerAddress &address);
    // Goes back to the file on this computer; the server's address stays for the dialog.
    static void use_file();
    // The server's address last entered, chosen or not.
    static std::optional<ServerAddress> last_entered();
    // The local settings file's path.
    static QString settings_path();
};
