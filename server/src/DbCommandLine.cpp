/*
 * Turns the command-line arguments into the options of the server and the program, going through
 * them once from left to right. Parse stops at the first bad argument and leaves the reason in
 * error; the helpers accept a number or a port only if the whole text fits. The certificate and
 * key are compared after the loop, since they may come in either order.
 */
#include "DbCommandLine.h"

#include <charconv>

namespace qv::db {

namespace {

bool Number(const std::string& text, double& out) {
    try {
        std::size_t used = 0;
        out = std::stod(text, &used);
        // "20x" is refused because stod uses only 2 of its 3 characters. out may have changed even
        // when the result is false.
        return used == text.size() && out > 0;
    } catch (...) {
        return false;
    }
}

}  // namespace

bool DbCommandLine::SplitListen(const std::string& text, std::string& host, int& port) {
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    host = text.substr(0, colon);
    // A host with colons of its own needs brackets: "[::1]:8787" splits into "[::1]" and 8787,
    // while "::1:8787" is refused.
    if (host.find(':') != std::string::npos && (host.front() != '[' || host.back() != ']'))
        return false;
    const std::string digits = text.substr(colon + 1);
    int value = -1;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || value < 0 ||
        value > 65535)
        return false;
    port = value;
    return true;
}

bool DbCommandLine::Parse(const std::vector<std::string>& args) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        if (flag == "--help" || flag == "-h") {
            // Parsing goes on, so a bad argument after --help is still an error.
            help = true;
            continue;
        }
        if (flag == "--quiet") {
            server.log = nullptr;
            continue;
        }
        if (i + 1 >= args.size()) {
            error = flag.rfind("--", 0) == 0 ? flag + " needs a value" : "unknown argument " + flag;
            return false;
        }
        const std::string& value = args[++i];
        double number = 0;
        if (flag == "--listen") {
            if (!SplitListen(value, server.host, server.port)) {
                error = "--listen takes ADDR:PORT, not " + value;
                return false;
            }
        } else if (flag == "--db") {
            db = value;
        } else if (flag == "--cert") {
            server.certFile = value;
        } else if (flag == "--key") {
            server.keyFile = value;
        } else if (flag == "--allow-origin") {
            server.allowOrigins.push_back(value);
        } else if (flag == "--write-rate" && Number(value, number)) {
            server.writeRate = number;
        } else if (flag == "--write-burst" && Number(value, number)) {
            server.writeBurst = number;
        } else if (flag == "--threads" && Number(value, number) && number <= 1024) {
            // The fraction is dropped: 2.7 gives 2, and 0.5 gives 0, which the constructor of
            // DbServer raises to 1.
            server.threads = static_cast<std::size_t>(number);
        } else if (flag == "--io-threads" && Number(value, number) && number <= 64) {
            server.ioThreads = static_cast<std::size_t>(number);
        } else if (flag == "--db-connections" && Number(value, number) && number <= 1024) {
            dbConnections = static_cast<std::size_t>(number);
        } else if (flag == "--max-answer" && Number(value, number) && number >= 1024) {
            server.maxAnswerBytes = static_cast<std::size_t>(number);
        } else if (flag == "--export") {
            exportFile = value;
        } else {
            // A number out of range ends up here too: --threads 2000 fails its own condition and
            // matches no later one.
            error = "unknown argument or bad value: " + flag + " " + value;
            return false;
        }
    }
    if (server.certFile.empty() != server.keyFile.empty()) {
        error = "--cert and --key go together";
        return false;
    }
    return true;
}

}  // namespace qv::db
