#pragma once
#include <cstdint>

// SQLite's file layer with a count of the calls that change a file (writes, syncs, truncations, deletions)
// and, when asked, a SIGKILL of the whole process right before the Nth of them: the moments between the
// writes of one commit, and between the commits of one step, that a kill at a random time almost never hits.
// Installed as the default layer before the store is opened; one per process.
class KillingVfs {
  public:
    // killBefore 0: count only.
    static void install(int64_t killBefore);
    static int64_t changes();
};
