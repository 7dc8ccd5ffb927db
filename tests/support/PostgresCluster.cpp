/*
 * Runs a private PostgreSQL server for tests: start() finds the installed programs, creates the
 * data directory and boots the server on a free loopback port. Each program goes through run(),
 * which forks, waits and gives back an exit code. The port and data directory stay the same across
 * stop() and resume(), so a resumed server keeps its URL and its databases. PostgreSQL refuses to
 * run as root, so under root the server programs run as the user nobody.
 */
#include "PostgresCluster.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

namespace {

// The newest installed server version's programs (Debian keeps them out of PATH), or "".
std::filesystem::path serverPrograms() {
    std::filesystem::path best;
    std::error_code error;
    // With an error code passed in, a missing directory gives an empty loop instead of an
    // exception, and the empty result makes start() return null.
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", error)) {
        const std::filesystem::path bin = entry.path() / "bin";
        // Version folders are compared as numbers, since as text "9" would beat "16".
        if (std::filesystem::exists(bin / "initdb") && std::filesystem::exists(bin / "pg_ctl") &&
            (best.empty() || std::stoi(entry.path().filename()) > std::stoi(best.parent_path().filename())))
            best = bin;
    }
    return best;
}

// Binding to port 0 lets the kernel choose; getsockname() reads the number back, and closing the
// socket frees it for the server.
int freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        throw std::runtime_error("no free port");
    }
    ::close(fd);
    return ntohs(address.sin_port);
}

}  // namespace

// Returns null, with the reason in whyNot, only when the programs are not installed; later
// failures throw. whyNot must not be null.
std::unique_ptr<PostgresCluster> PostgresCluster::start(std::string* whyNot, bool durable) {
    const std::filesystem::path bin = serverPrograms();
    if (bin.empty()) {
        *whyNot =
            "PostgreSQL's server programs (initdb, pg_ctl in /usr/lib/postgresql/N/bin) are not installed: "
            "apt-get install postgresql (tools/install-deps.sh does)";
        return nullptr;
    }
    std::unique_ptr<PostgresCluster> cluster(new PostgresCluster(bin, freePort(), durable));
    // The folder has to change owner before initdb runs, because initdb creates the data directory
    // inside it as nobody.
    if (::geteuid() == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody)
            throw std::runtime_error("running as root, and there is no user nobody to run PostgreSQL as");
        if (::chown(cluster->dir_.path().c_str(), nobody->pw_uid, nobody->pw_gid) != 0)
            throw std::runtime_error("cannot hand the cluster's folder to nobody");
    }
    const std::string data = (cluster->dir_ / "data").string();
    if (cluster->run({(bin / "initdb").string(), "-D", data, "-U", "postgres", "-A", "trust", "-E", "UTF8",
                      "--no-sync", "--locale=C"},
                     true) != 0)
        throw std::runtime_error("initdb failed; see " + (cluster->dir_ / "log").string());
    cluster->resume();
    return cluster;
}

PostgresCluster::PostgresCluster(std::filesystem::path bin, int port, bool durable)
    : bin_(std::move(bin)), port_(port), durable_(durable) {}

PostgresCluster::~PostgresCluster() {
    if (running_) stop();
}

std::string PostgresCluster::url(const std::string& database) const {
    return "postgresql://postgres@127.0.0.1:" + std::to_string(port_) + "/" + database;
}

std::string PostgresCluster::createDatabase(const std::string& name) {
    // The name enters the SQL unquoted, where PostgreSQL folds it to lower case, so pass a plain
    // lower-case identifier to match the returned URL.
    if (run({(bin_ / "psql").string(), "-q", "-h", "127.0.0.1", "-p", std::to_string(port_), "-U", "postgres",
             "-d", "postgres", "-c", "CREATE DATABASE " + name},
            false) != 0)
        throw std::runtime_error("cannot create the database " + name);
    return url(name);
}

void PostgresCluster::stop() {
    // Immediate mode skips the clean shutdown, as a crash would, and the next start recovers from
    // the write-ahead log.
    run({(bin_ / "pg_ctl").string(), "-D", (dir_ / "data").string(), "-m", "immediate", "-w", "stop"}, true);
    running_ = false;
}

void PostgresCluster::resume() {
    // pg_ctl hands -o to a shell: the folder is ours and holds no spaces or quotes.
    const std::string options = "-p " + std::to_string(port_) + " -k " + dir_.path().string() +
                                " -c listen_addresses=127.0.0.1 -c max_connections=300" +
                                (durable_ ? "" : " -c fsync=off");
    // -w makes pg_ctl wait, here up to 60 seconds, until the server is ready, so callers can
    // connect once this returns.
    if (run({(bin_ / "pg_ctl").string(), "-D", (dir_ / "data").string(), "-l", (dir_ / "server.log").string(),
             "-w", "-t", "60", "-o", options, "start"},
            true) != 0)
        throw std::runtime_error("PostgreSQL did not start; see " + (dir_ / "server.log").string());
    running_ = true;
}

int PostgresCluster::run(const std::vector<std::string>& args, bool asServerUser) {
    std::vector<std::string> command;
    if (asServerUser && ::geteuid() == 0) command = {"/usr/sbin/runuser", "-u", "nobody", "--"};
    command.insert(command.end(), args.begin(), args.end());
    // The pointers refer into command's strings, which must stay unchanged until execv().
    std::vector<char*> argv;
    for (std::string& word : command) argv.push_back(word.data());
    argv.push_back(nullptr);
    const std::string log = (dir_ / "log").string();
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0666);
        if (fd >= 0) {
            ::dup2(fd, 1);
            ::dup2(fd, 2);
        }
        ::chdir("/");
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) < 0) return -1;
    // A child killed by a signal gives -1 and a failed execv() gives 127, so callers need only
    // compare with 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
