/*
 * Gives the install its id: a well-formed stored one is returned as it is, otherwise random words
 * are turned into hex text, stored and only then returned.
 */
#include "app/runtime/InstallId.h"

#include <exception>
#include <random>

#include "game/PrefKey.h"
#include "platform/engine/Log.h"
#include "platform/store/PrefStore.h"

namespace {

// 32-bit words from the operating system (getrandom or /dev/urandom; in a browser, crypto.getRandomValues).
// Throws std::exception when the system has none to give.
std::string randomId() {
    static const char hex[] = "0123456789abcdef";
    std::random_device entropy;
    std::string id;
    // Each word adds eight digits, lowest four bits first, so four words fill the 32; the word
    // 0x1f adds "f1000000".
    while (id.size() < InstallId::digits) {
        uint32_t word = entropy();
        for (int i = 0; i < 8; ++i, word >>= 4) id += hex[word & 15];
    }
    return id;
}

}  // namespace

bool InstallId::isId(const std::string& text) {
    // Capitals fail the check below as well, so ensure() would replace an id stored in upper case.
    if (text.size() != digits) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::optional<std::string> InstallId::ensure(PrefStore& store, std::string* error) {
    const std::string key(textOf(PrefKey::installId));
    if (store.has(key)) {
        const std::string stored = store.getString(key);
        if (isId(stored)) return stored;
        Log::write("*** stored \"" + key + "\" is no install id; a new one takes its place");
    }
    std::string id;
    try {
        id = randomId();
    } catch (const std::exception& e) {
        *error = std::string("the system gives no random bits (") + e.what() + ")";
        return std::nullopt;
    }
    // An id that was not stored is not handed out, since the next start would make a different
    // one.
    if (!store.setString(key, id)) {
        *error = "the store refused it";
        return std::nullopt;
    }
    return id;
}
