#pragma once

// In a browser page the data dir is a copy in memory of what the browser keeps in IndexedDB; persist()
// starts writing the copy back, so a change that returned survives a reload or a closed tab. Call it after
// each committed write. Elsewhere files are durable once written, and it does nothing.
class BrowserStorage {
  public:
    static void persist();
};
