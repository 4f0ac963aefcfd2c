#pragma once

#include <string>
#include <vector>

#include "DbServer.h"

namespace qv::db {

// quorvane-db [--listen ADDR:PORT] [--db FILE_OR_POSTGRES_URL] [--cert FILE --key FILE]
//             [--allow-origin ORIGIN]... [--write-rate N] [--write-burst N] [--threads N]
//             [--io-threads N] [--db-connections N] [--max-answer BYTES] [--quiet]
// quorvane-db --db FILE_OR_POSTGRES_URL --export FILE
class DbCommandLine {
  public:
    static constexpr const char* kUsage =
        "usage: quorvane-db [--listen ADDR:PORT] [--db FILE_OR_POSTGRES_URL]\n"
        "                   [--cert FILE --key FILE] [--allow-origin ORIGIN]...\n"
        "                   [--write-rate N] [--write-burst N] [--threads N]\n"
        "                   [--io-threads N] [--db-connections N] [--max-answer BYTES] [--quiet]\n"
        "       quorvane-db --db FILE_OR_POSTGRES_URL --export FILE\n"
        "  --listen        address and port, default 127.0.0.1:8787 (port 0: any free port)\n"
        "  --db            SQLite file (default quorvane-db.sqlite) or a postgres:// URL\n"
        "  --cert, --key   serve HTTPS; required on any address but loopback\n"
        "  --allow-origin  a web origin allowed to GET and PUT (repeatable)\n"
        "  --write-rate    writes a second per client address (default 20)\n"
        "  --write-burst   writes a client may make at once (default 40)\n"
        "  --threads       requests handled at once (default 32)\n"
        "  --io-threads    threads reading and writing the connections (default 4)\n"
        "  --db-connections  PostgreSQL connections at most (default 16)\n"
        "  --max-answer    larger GET answers are refused with 413 (default 8 MiB)\n"
        "  --export        write the whole tree as JSON to FILE (\"-\" for stdout) and exit\n"
        "  --quiet         no request log\n";

    DbServerOptions server;
    std::string db = "quorvane-db.sqlite";
    std::size_t dbConnections = 16;
    std::string exportFile;  // set: export the tree and exit
    bool help = false;
    std::string error;

    // False with `error` set when the arguments are wrong.
    bool Parse(const std::vector<std::string>& args);

    // "127.0.0.1:8787", "[::1]:8787", "0.0.0.0:443".
    static bool SplitListen(const std::string& text, std::string& host, int& port);
};

}  // namespace qv::db
