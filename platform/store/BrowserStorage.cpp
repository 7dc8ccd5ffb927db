#include "platform/store/BrowserStorage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

void BrowserStorage::persist() {
    // The page's script (app/web/page.js) mounts IndexedDB and defines the write-back; a build run by node
    // works on real files and has none.
    EM_ASM({
        if (Module['mergearmySyncSaves']) Module['mergearmySyncSaves']();
    });
}
#else
void BrowserStorage::persist() {}
#endif
