// The live-ops server under load: N simulated installs (1,000 by default) post their batches all at once
// over loopback to two `mergearmy serve` processes sharing one PostgreSQL (a cluster of this program's own,
// with fsync on), each install to one server and to the other when a post gets no answer. Measures each
// post's latency (p50, p99) and the batches stored per second, then checks that every event is stored
// exactly once. --kill-at K kills one server with SIGKILL when K batches have been acknowledged and starts
// it again on its port: the figures then include the resends, and the check the same.
//
//   build/bench/server_load [--installs N] [--batches B] [--events E] [--kill-at K]
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <latch>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "PostgresCluster.h"
#include "ServerProcess.h"
#include "TempDir.h"
#include "server/PostgresStorage.h"

namespace {

using Clock = std::chrono::steady_clock;
// Both servers are started with this key and each batch body carries it, so the two uses have to
// stay the same string.
constexpr const char* writeKey = "write-key-of-the-load-0123456789";
constexpr const char* operatorToken = "operator-token-of-the-load-012345";

// The defaults make 1000 x 5 x 20 = 100,000 events to store; a killAt of 0 leaves both servers
// running.
struct Flags {
    int installs = 1000, batches = 5, events = 20, killAt = 0;
};

// Event names number on through an install's batches: with 20 events a batch, batch 0 holds
// finished_level_1 to 20 and batch 1 holds 21 to 40. The check at the end of main relies on this
// to notice a missing, doubled or misplaced event. The from and to ranges adjoin in the same way:
// 0 to 10000, then 10000 to 20000.
std::string batchBody(const std::string& install, int b, int events) {
    nlohmann::ordered_json body = {{"stream", "analytics"},
                                   {"from", b * 10000},
                                   {"to", (b + 1) * 10000},
                                   {"install", install},
                                   {"write_key", writeKey}};
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (int e = 0; e < events; ++e)
        list.push_back({{"time", "2026-06-01T10:00:00.000"},
                        {"event", "finished_level_" + std::to_string(b * events + e + 1)},
                        {"params", nlohmann::ordered_json::object()}});
    body["events"] = list;
    return body.dump();
}

// Takes the values by copy because it sorts them. The index is p times the size, cut to the last
// element: four values at 0.5 give index 2, the upper of the middle two, and at 1.0 index 4
// becomes 3, the maximum.
double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())))];
}

}  // namespace

int main(int argc, char** argv) {
    Flags flags;
    // Arguments are read in pairs of name and number; a last name without a number is not read,
    // and an unknown name is passed over with its value.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const int value = std::atoi(argv[i + 1]);
        if (flag == "--installs")
            flags.installs = value;
        else if (flag == "--batches")
            flags.batches = value;
        else if (flag == "--events")
            flags.events = value;
        else if (flag == "--kill-at")
            flags.killAt = value;
    }
    std::string whyNot;
    std::unique_ptr<PostgresCluster> cluster = PostgresCluster::start(&whyNot, true);
    if (!cluster) {
        std::fprintf(stderr, "server_load: %s\n", whyNot.c_str());
        return 1;
    }
    const std::string url = cluster->createDatabase("load");
    // Locals are destroyed in reverse order, so the server objects declared below go before this
    // folder, which holds their data and logs, and before the cluster.
    TempDir dir("mergearmy-load");
    std::vector<std::unique_ptr<ServerProcess>> servers;
    std::vector<std::vector<std::string>> args;
    std::atomic<int> ports[2];
    for (int s = 0; s < 2; ++s) {
        const std::filesystem::path data = dir / ("server" + std::to_string(s));
        args.push_back({"--data", data.string(), "--port", "0", "--db", url});
        servers.push_back(std::make_unique<ServerProcess>(MERGEARMY_BINARY, args[s], writeKey, operatorToken,
                                                          dir / ("server" + std::to_string(s) + ".log")));
        // The first start asks for port 0, and the port that start() returns then replaces it in
        // the arguments (index 3 is the value after --port). The restart after a kill passes them
        // again, so the clients find the server where it was.
        ports[s] = servers[s]->start();
        args[s][3] = std::to_string(ports[s].load());
    }

    std::mutex mutex;
    std::vector<double> latencies;
    std::atomic<int> acknowledged = 0, unanswered = 0, refused = 0;
    // Counts the main thread besides the clients, so no post leaves before every thread exists and
    // has built its bodies, and that work stays out of the measured time.
    std::latch ready(flags.installs + 1);
    std::vector<std::thread> clients;
    for (int i = 0; i < flags.installs; ++i)
        clients.emplace_back([&, i] {
            const std::string install = "load-" + std::to_string(i);
            std::vector<std::string> bodies;
            for (int b = 0; b < flags.batches; ++b) bodies.push_back(batchBody(install, b, flags.events));
            std::vector<double> mine;
            ready.arrive_and_wait();
            int server = i % 2;
            // The next batch goes out only once this one has its 200, which keeps an install's
            // events in the order the final check expects.
            for (const std::string& body : bodies) {
                while (true) {
                    httplib::Client client("127.0.0.1", ports[server].load());
                    client.set_connection_timeout(5, 0);
                    client.set_read_timeout(30, 0);
                    // Taken anew for each attempt, so a recorded latency covers just the attempt
                    // that got the 200; failed attempts show in the counters and in the total
                    // time.
                    const auto began = Clock::now();
                    const auto answer = client.Post("/v1/collect", body, "application/json");
                    if (answer && answer->status == 200) {
                        mine.push_back(
                            std::chrono::duration<double, std::milli>(Clock::now() - began).count());
                        ++acknowledged;
                        break;
                    }
                    // An answer other than 200 counts as refused, no answer as unanswered; either
                    // way the same body goes to the other server, which the install then keeps for
                    // its next batches. A batch stored just before a kill can thus be sent twice,
                    // and must still be stored once.
                    ++(answer ? refused : unanswered);
                    server = 1 - server;  // the load balancer tries the other one
                }
            }
            // Each thread merges its own latencies once, at its end, so this lock takes no part in
            // the timed posts.
            std::lock_guard lock(mutex);
            latencies.insert(latencies.end(), mine.begin(), mine.end());
        });
    ready.arrive_and_wait();
    const auto began = Clock::now();
    int kills = 0;
    // killAt has to be at most installs times batches for the count to reach it. The kill comes
    // before the new process starts, since both use the same port.
    if (flags.killAt > 0) {
        while (acknowledged < flags.killAt) std::this_thread::yield();
        servers[0]->kill();
        servers[0] = std::make_unique<ServerProcess>(MERGEARMY_BINARY, args[0], writeKey, operatorToken,
                                                     dir / "server0.log");
        servers[0]->start();
        ++kills;
    }
    for (std::thread& t : clients) t.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - began).count();

    // Every event exactly once, in order.
    PostgresStorage storage(url);
    std::map<std::string, std::vector<std::string>> stored;
    storage.forEachEvent({}, [&](const EventRow& row) { stored[row.install].push_back(row.name); });
    size_t events = 0, wrong = 0;
    for (int i = 0; i < flags.installs; ++i) {
        // An install with nothing stored gets an empty list here and so counts as wrong.
        const std::vector<std::string>& names = stored["load-" + std::to_string(i)];
        events += names.size();
        bool right = names.size() == static_cast<size_t>(flags.batches * flags.events);
        for (size_t n = 0; right && n < names.size(); ++n)
            right = names[n] == "finished_level_" + std::to_string(n + 1);
        wrong += !right;
    }
    const int batches = flags.installs * flags.batches;
    std::printf("server_load: %d installs x %d batches of %d events, two servers on one PostgreSQL%s\n",
                flags.installs, flags.batches, flags.events, kills ? ", one killed and restarted" : "");
    std::printf("  posts acknowledged %d, unanswered %d, refused %d\n", acknowledged.load(),
                unanswered.load(), refused.load());
    std::printf("  latency of an acknowledged post: p50 %.2f ms, p99 %.2f ms, max %.2f ms\n",
                percentile(latencies, 0.5), percentile(latencies, 0.99), percentile(latencies, 1.0));
    std::printf("  %.0f batches/s (%.0f events/s) over %.2f s\n", batches / seconds,
                batches * flags.events / seconds, seconds);
    std::printf("  stored: %zu events, %zu installs not exactly once\n", events, wrong);
    return wrong == 0 && events == static_cast<size_t>(batches) * static_cast<size_t>(flags.events) ? 0 : 1;
}
