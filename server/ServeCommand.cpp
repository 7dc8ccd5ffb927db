/*
 * Turns the command line into a running server: it parses the flags, prepares the data directory,
 * experiments file, keys and storage in that order, then binds the port and serves until stopped.
 * Bad arguments end it with 2; a directory, keys, storage or port that can't be had ends it with
 * 1. The storage, the log lock and the signal set live on the stack of ServeCommand::run, and the
 * server and the stopper thread borrow them, so the thread is joined before run returns.
 */
#include "server/ServeCommand.h"

#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/engine/LogText.h"
#include "server/LiveOpsServer.h"
#include "server/PostgresStorage.h"
#include "server/SqliteStorage.h"

namespace {

constexpr int exitOk = 0, exitRefused = 1, exitUsage = 2;

struct Flags {
    std::filesystem::path data;
    int port = 8080;
    std::string host = "127.0.0.1";
    std::string db;  // empty: SQLite in the data dir
    std::filesystem::path experiments;
};

// Flags come as name and value pairs in any order, and a repeated one overwrites the earlier
// value. MERGEARMY_DB is put in first, so --db wins over it, and an empty --db value brings the
// choice back to SQLite.
std::optional<Flags> parse(const std::vector<std::string>& args, std::string* problem) {
    Flags flags;
    if (const char* db = std::getenv("MERGEARMY_DB")) flags.db = db;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        // A last argument without a value is refused before its name is looked at, hence the "or
        // is unknown" in the message.
        if (i + 1 >= args.size()) {
            *problem = "serve: " + LogText::shown(flag) + " needs a value (or is unknown)";
            return std::nullopt;
        }
        const std::string& value = args[++i];
        if (flag == "--data") {
            flags.data = value;
        } else if (flag == "--port") {
            int port = -1;
            // from_chars stops at the first character that is no digit, so `end` has to be
            // compared as well: "80a" gives 80 but is refused, and "70000" fails the range check.
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), port);
            if (ec != std::errc() || end != value.data() + value.size() || port < 0 || port > 65535) {
                *problem = "serve: --port takes a number from 0 to 65535";
                return std::nullopt;
            }
            flags.port = port;
        } else if (flag == "--host") {
            flags.host = value;
        } else if (flag == "--db") {
            flags.db = value;
        } else if (flag == "--experiments") {
            flags.experiments = value;
        } else {
            *problem = "serve: unknown flag " + LogText::shown(flag);
            return std::nullopt;
        }
    }
    if (flags.data.empty()) {
        *problem = "serve: --data DIR is needed";
        return std::nullopt;
    }
    // rfind with position 0 can match only at the start, which makes it a prefix test. It covers
    // the value from the environment too. The message leaves the value out, as such an address can
    // carry a password.
    if (!flags.db.empty() && flags.db.rfind("postgresql://", 0) != 0 &&
        flags.db.rfind("postgres://", 0) != 0) {
        *problem = "serve: --db takes a postgresql:// address";
        return std::nullopt;
    }
    // Filled in after the loop because it depends on --data, which may come after the other flags.
    if (flags.experiments.empty()) flags.experiments = flags.data / "experiments.json";
    return flags;
}

std::unique_ptr<Storage> openStorage(const Flags& flags) {
    if (flags.db.empty()) return std::make_unique<SqliteStorage>(flags.data / "server.sqlite");
    return std::make_unique<PostgresStorage>(flags.db);
}

}  // namespace

const char* ServeCommand::usage() {
    return "usage: mergearmy serve --data DIR [--port N] [--host ADDRESS] [--db postgresql://...] "
           "[--experiments FILE]";
}

int ServeCommand::run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() == 1 && (args[0] == "-h" || args[0] == "--help")) {
        out << usage() << "\n"
            << "  --data DIR          the server's folder: keys, experiments file, SQLite database\n"
               "  --port N            the port to listen on (default 8080; 0: a free one)\n"
               "  --host ADDRESS      the address to listen on (default 127.0.0.1)\n"
               "  --db URL            a PostgreSQL database (also MERGEARMY_DB); default SQLite in DIR\n"
               "  --experiments FILE  the experiments file (default DIR/experiments.json)\n"
               "Keys: MERGEARMY_WRITE_KEY and MERGEARMY_OPERATOR_TOKEN, else DIR/server-keys.json. See "
               "docs/server.md.\n";
        return exitOk;
    }
    std::string problem;
    std::optional<Flags> flags = parse(args, &problem);
    if (!flags) {
        err << "mergearmy: " << problem << "\n" << usage() << std::endl;
        return exitUsage;
    }
    std::mutex logMutex;
    // The server gets this function too, and its threads may log at the same moment; the lock
    // keeps their lines from mixing.
    auto log = [&](const std::string& line) {
        std::lock_guard lock(logMutex);
        err << line << std::endl;
    };
    // What the server writes (the keys, the database) is its owner's alone.
    ::umask(077);
    std::error_code error;
    std::filesystem::create_directories(flags->data, error);
    // This test decides, not `error`: a directory that was already there passes, a plain file of
    // that name doesn't.
    if (!std::filesystem::is_directory(flags->data)) {
        log("mergearmy: serve: the data dir " + LogText::shown(flags->data.string(), 160) +
            " cannot be made");
        return exitRefused;
    }
    // The starter text is written only when there is no file, so an operator's edits outlive a
    // restart.
    if (!std::filesystem::exists(flags->experiments))
        std::ofstream(flags->experiments) << ExperimentFile::starterText();
    std::optional<ServerKeys> keys = ServerKeys::load(flags->data, &problem);
    if (!keys) {
        log("mergearmy: serve: " + problem);
        return exitRefused;
    }
    std::unique_ptr<Storage> storage;
    try {
        storage = openStorage(*flags);
    } catch (const StorageUnavailable& e) {
        log(std::string("mergearmy: serve: ") + e.what());
        return exitRefused;
    }

    // The signals go to a thread of their own, which stops the server; the serving threads never see them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // A new thread inherits the mask of the thread that makes it, so this must come before the
    // server or the stopper starts one. A signal that arrives before the stopper waits stays
    // pending until sigwait takes it.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // Writing to a connection the client has closed then fails with an error instead of ending the
    // process.
    signal(SIGPIPE, SIG_IGN);

    // Declared after `storage`, and so destroyed before the storage it works on.
    LiveOpsServer server(*storage, {flags->experiments, *keys, nullptr, log, 32});
    // The port really in use, which differs from the asked one when that was 0.
    const int port = server.bind(flags->host, flags->port);
    if (port < 0) {
        log("mergearmy: serve: cannot listen on " + LogText::shown(flags->host) + ":" +
            std::to_string(flags->port));
        return exitRefused;
    }
    out << "listening on http://" << flags->host << ":" << port << std::endl;
    log(std::string("server: storage ") + (flags->db.empty() ? "SQLite in the data dir" : "PostgreSQL"));
    // sigwait takes the signal in an ordinary thread, so stop isn't held to the few calls a signal
    // handler may make. It also runs when run has already returned, woken by the pthread_kill
    // below.
    std::thread stopper([&] {
        int signal = 0;
        sigwait(&signals, &signal);
        server.stop();
    });
    const bool served = server.run();
    // Wake the stopper when serving ended on its own.
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    return served ? exitOk : exitRefused;
}
