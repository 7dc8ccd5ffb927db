#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TempDir.h"

// A PostgreSQL server of a test's own: initdb into a temporary folder, listening on a free loopback port
// and on a unix socket in that folder, stopped and removed when the object goes. As root it runs as the
// user "nobody" (PostgreSQL refuses to run as root), as anyone else as that user.
class PostgresCluster {
  public:
    // A running cluster, or nullptr with *whyNot when PostgreSQL's server programs (initdb) are not
    // installed. Throws std::runtime_error when they are there but the cluster doesn't start. Tests run
    // without fsync; `durable` keeps it, for measurements.
    static std::unique_ptr<PostgresCluster> start(std::string* whyNot, bool durable = false);
    ~PostgresCluster();
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    // The address of a database of the cluster: postgresql://postgres@127.0.0.1:PORT/NAME.
    std::string url(const std::string& database = "postgres") const;
    // Makes a fresh database and returns its address.
    std::string createDatabase(const std::string& name);
    // Stops the server (connections are cut at once) and starts it again on the same port and data.
    void stop();
    void resume();

  private:
    PostgresCluster(std::filesystem::path bin, int port, bool durable);
    int run(const std::vector<std::string>& args, bool asServerUser);

    std::filesystem::path bin_;
    int port_;
    bool durable_;
    TempDir dir_{"mergearmy-pg"};
    bool running_ = false;
};
