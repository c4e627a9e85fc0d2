#pragma once

// `morvelo-server serve`: opens the store, wires the program's routes, the
// web site and (when asked) the test hooks into one listener, and serves
// until stopped.

#include <memory>
#include <string>

#include "core/system/result.h"
#include "server/class_space_store.h"
#include "server/server_options.h"

namespace morvelo::server {

// Opens the store an options set names: PostgreSQL when a database URL is
// given, else SQLite in the data folder (created when missing).
Result<std::unique_ptr<ClassSpaceStore>> OpenStore(const std::string& data_folder,
                                                   const std::string& database_url);

// Serves until SIGINT or SIGTERM. With port 0 the chosen port is printed as
// "PORT <n>" on the first line of standard output. Returns the exit status.
int Serve(const ServerOptions& options);

}  // namespace morvelo::server
