/*
 * Runs the database server, or exports the stored tree and exits when an export file is given. The
 * arguments choose the store, which is opened first and used by either path. To serve, it binds,
 * announces the address on stdout and runs the server from the main thread, while a second thread
 * waits for SIGINT or SIGTERM and stops it. Exit status 2 means wrong arguments, and 1 a failure
 * to open, export or bind.
 */
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DbCommandLine.h"
#include "DbServer.h"
#include "JsonStore.h"
#include "PostgresStore.h"
#include "SqliteStore.h"

int main(int argc, char** argv) {
    using namespace qv::db;
    DbCommandLine cli;
    if (!cli.Parse(std::vector<std::string>(argv + 1, argv + argc))) {
        std::fprintf(stderr, "quorvane-db: %s\n%s", cli.error.c_str(), DbCommandLine::kUsage);
        return 2;
    }
    if (cli.help) {
        std::fputs(DbCommandLine::kUsage, stdout);
        return 0;
    }

    // Signals are taken by one thread, so that the others (the server's pool included) never
    // see them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Threads inherit the mask of the thread that starts them, so this must come before the store
    // and the server can start any.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);
    // Each idle keep-alive connection is one descriptor: allow as many as the system lets.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }

    std::unique_ptr<JsonStore> store;
    std::string described;
    try {
        if (PostgresStore::IsUrl(cli.db)) {
            store = std::make_unique<PostgresStore>(cli.db, cli.dbConnections);
            described = "postgresql";  // the URL may hold a password
        } else {
            store = std::make_unique<SqliteStore>(cli.db, cli.exportFile.empty()
                                                              ? SqliteStore::Mode::Serve
                                                              : SqliteStore::Mode::Export);
            described = "sqlite " + cli.db;
        }
    } catch (const StoreError& e) {
        std::fprintf(stderr, "quorvane-db: %s\n", e.what());
        return 1;
    }

    if (!cli.exportFile.empty()) {
        std::FILE* out = cli.exportFile == "-" ? stdout : std::fopen(cli.exportFile.c_str(), "w");
        if (!out) {
            std::fprintf(stderr, "quorvane-db: cannot write %s\n", cli.exportFile.c_str());
            return 1;
        }
        bool ok = false;
        try {
            ok = store->Export(out);
        } catch (const StoreError& e) {
            std::fprintf(stderr, "quorvane-db: %s\n", e.what());
        }
        // Flushed even after a failed export, and tested as well: a write that fails late, as on a
        // full disk, may show only here or in fclose.
        ok = std::fflush(out) == 0 && ok;
        if (out != stdout) ok = std::fclose(out) == 0 && ok;
        if (!ok)
            std::fprintf(stderr, "quorvane-db: the export to %s failed\n", cli.exportFile.c_str());
        return ok ? 0 : 1;
    }

    DbServer server(*store, cli.server);
    std::string error;
    if (!server.Bind(error)) {
        std::fprintf(stderr, "quorvane-db: %s\n", error.c_str());
        return 1;
    }
    // With port 0 the real port is known only after Bind, hence server.Port() and not the option.
    const std::string where = std::string(server.Tls() ? "https" : "http") + "://" +
                              cli.server.host + ":" + std::to_string(server.Port());
    store->Announce(where);
    std::printf("quorvane-db listening on %s (%s)\n", where.c_str(), described.c_str());
    // stdout is fully buffered on a pipe, and a program that started the server may be waiting for
    // this line to learn the port.
    std::fflush(stdout);

    std::atomic<bool> ended{false};
    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        // A signal may come before the server listens, when a stop would be missed.
        while (!ended) {
            server.Stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    server.Run();
    ended = true;
    // The server may also end by itself; wake the waiting thread then.
    kill(getpid(), SIGTERM);
    // If a signal has already woken the thread, the SIGTERM sent above stays blocked and pending,
    // so it does not end the process before the return.
    stopper.join();
    return 0;
}
