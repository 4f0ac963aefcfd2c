/*
 * Builds a private PostgreSQL server step by step: find the binaries, make a temporary folder, run
 * initdb to its end, start the server as a child process, then ping it until it accepts
 * connections. The half-built cluster is held by a unique_ptr throughout, so an early return runs
 * the destructor, and Stop undoes whatever was done so far. Exec opens a new connection for each
 * call, and CreateDatabase goes through it.
 */
#include "PgCluster.h"

#include <libpq-fe.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace qv::db::testing {

namespace {

namespace fs = std::filesystem;

// With TCP switched off, the port only forms part of the socket's file name, so clusters in
// different folders can share the number.
constexpr const char* kPort = "5432";

std::string BinDir() {
    // The newest installed major version.
    std::string best;
    // If the folder is missing, ec takes the error, the loop has no entries and the result is
    // empty, which Start reports.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
        const fs::path bin = entry.path() / "bin";
        if (fs::exists(bin / "initdb") && bin.string() > best) best = bin.string();
    }
    return best;
}

std::string Tail(const std::string& file) {
    std::ifstream in(file);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A log of 5000 bytes yields bytes 3000 to 4999; a file that cannot be read yields an empty
    // string.
    return all.size() > 2000 ? all.substr(all.size() - 2000) : all;
}

}  // namespace

std::unique_ptr<PgCluster> PgCluster::Start(const Settings& settings, std::string& error) {
    const std::string bin = BinDir();
    if (bin.empty()) {
        error = "no PostgreSQL server under /usr/lib/postgresql (scripts/deps --test installs it)";
        return nullptr;
    }
    std::unique_ptr<PgCluster> cluster(new PgCluster());
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/qvpg-XXXXXX";
    // The socket path must stay short (about 100 bytes).
    if (pattern.size() > 60) pattern = "/tmp/qvpg-XXXXXX";
    // mkdtemp overwrites the X's in place, so it needs a writable, null-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) {
        error = "cannot make a temporary folder";
        return nullptr;
    }
    // From here on Stop has a folder to remove; while folder_ is empty it deletes nothing.
    cluster->folder_ = buffer.data();

    ChildProcess::Options as;
    if (geteuid() == 0) {
        const passwd* pw = getpwnam("postgres");
        if (!pw) {
            error = "running as root and there is no postgres user to run the database as";
            return nullptr;
        }
        as.uid = pw->pw_uid;
        as.gid = pw->pw_gid;
        // mkdtemp gives the folder to its creator alone, so without this the postgres user could
        // not enter it.
        if (chown(cluster->folder_.c_str(), pw->pw_uid, pw->pw_gid) != 0) {
            error = "cannot hand the temporary folder to the postgres user";
            return nullptr;
        }
    }
    const std::string data = cluster->folder_ + "/data";
    // The logs sit beside the data folder, not in it, because initdb refuses a folder that already
    // has content.
    const std::string log = cluster->folder_ + "/server.log";
    as.outputFile = cluster->folder_ + "/initdb.log";
    // "trust" asks for no password, which is why Url and the ping string carry none. The C locale
    // keeps sorting independent of the machine's settings.
    const int init =
        ChildProcess::Run({bin + "/initdb", "-D", data, "-U", "postgres", "-A", "trust", "-E",
                           "UTF8", "--locale=C", "--no-sync", "--no-instructions"},
                          as, error);
    if (init != 0) {
        // error has text when the program could not be started; otherwise the log's tail holds
        // what initdb itself printed.
        error = "initdb failed (" + std::to_string(init) + "): " + error + Tail(as.outputFile);
        return nullptr;
    }
    as.outputFile = log;
    // "-k" puts the socket in the temporary folder, and the empty listen_addresses opens no TCP
    // port.
    std::vector<std::string> argv = {bin + "/postgres",
                                     "-D",
                                     data,
                                     "-k",
                                     cluster->folder_,
                                     "-p",
                                     kPort,
                                     "-c",
                                     "listen_addresses=",
                                     "-c",
                                     "max_connections=" + std::to_string(settings.maxConnections)};
    // These settings give up recovery after a system crash for speed; a durable cluster keeps the
    // server's defaults.
    if (!settings.durable) {
        for (const char* setting :
             {"fsync=off", "synchronous_commit=off", "full_page_writes=off"}) {
            argv.push_back("-c");
            argv.push_back(setting);
        }
    }
    if (!cluster->server_.Start(argv, as, error)) return nullptr;

    const std::string ping = "host=" + cluster->folder_ + " port=" + kPort +
                             " user=postgres dbname=postgres connect_timeout=2";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (PQping(ping.c_str()) != PQPING_OK) {
        // Running ends the wait early when the server has already exited, rather than after the
        // full 30 seconds.
        if (!cluster->server_.Running() || std::chrono::steady_clock::now() > deadline) {
            error = "the PostgreSQL server did not start: " + Tail(log);
            return nullptr;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return cluster;
}

PgCluster::~PgCluster() {
    Stop();
}

// The server must be gone before its folder is removed. A repeated call does nothing, since the
// child is reaped and folder_ is empty.
void PgCluster::Stop() {
    if (server_.Running()) {
        server_.Signal(SIGINT);  // fast shutdown
        if (server_.Wait(std::chrono::seconds(15)) < 0) {
            server_.Signal(SIGKILL);
            server_.Wait();
        }
    }
    if (!folder_.empty()) {
        std::error_code ec;
        fs::remove_all(folder_, ec);
        folder_.clear();
    }
}

std::string PgCluster::Url(const std::string& database) const {
    // The host goes in the query part because it is a path; libpq takes a host that begins with a
    // slash as a socket folder.
    return "postgresql://postgres@/" + database + "?host=" + folder_ + "&port=" + kPort;
}

bool PgCluster::Exec(const std::string& database, const std::string& sql, std::string& error) {
    PGconn* conn = PQconnectdb(Url(database).c_str());
    bool ok = PQstatus(conn) == CONNECTION_OK;
    if (ok) {
        PGresult* r = PQexec(conn, sql.c_str());
        ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
        PQclear(r);
    }
    // The message belongs to conn, so it is copied before PQfinish, which is needed even after a
    // failed connection.
    if (!ok) error = PQerrorMessage(conn);
    PQfinish(conn);
    return ok;
}

bool PgCluster::CreateDatabase(const std::string& name, std::string& error) {
    for (char c : name) {
        // Capitals are refused because PostgreSQL folds unquoted names to lowercase, and Url would
        // then ask for a name that does not exist.
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) {
            error = "database names here are lowercase letters, digits and _";
            return false;
        }
    }
    // Identifiers cannot be bound as parameters; the name was checked above.
    return Exec("postgres", "CREATE DATABASE " + name, error);
}

}  // namespace qv::db::testing
