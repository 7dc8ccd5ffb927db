#pragma once
#include <ostream>
#include <string>
#include <vector>

// `mergearmy serve --data DIR [--port N] [--host ADDRESS] [--db URL] [--experiments FILE]`: runs the
// live-ops server until SIGINT or SIGTERM. The first line on `out` is the address it listens on.
class ServeCommand {
  public:
    static int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
    static const char* usage();
};
