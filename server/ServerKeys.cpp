/*
 * Obtains the two secrets of a deployment and compares a given text with one of them. A secret
 * comes from its environment variable where that is set; if either variable is missing, the keys
 * file is created when absent, checked for its permissions and parsed, and the environment's
 * values are then laid over what it held. The minimum length is tested last, on the final pair,
 * whichever source each came from.
 */
#include "server/ServerKeys.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "platform/json/JsonReader.h"
#include "platform/os/RegularFile.h"
#include "server/Sha256.h"

namespace {

constexpr const char* keysFileName = "server-keys.json";
constexpr size_t minKeyBytes = 16;

// True both when the file was made and when one was there already, so the caller reads it either
// way; an existing file is left as it is. The keys are drawn before the open, so a throw from
// randomHex leaves no empty file behind.
bool createKeysFile(const std::filesystem::path& path, std::string* problem) {
    nlohmann::json keys = {{"write_key", ServerKeys::randomHex(32)},
                           {"operator_token", ServerKeys::randomHex(32)}};
    const std::string text = keys.dump(2) + "\n";
    // O_EXCL: two servers starting at once on one data dir can't both write it.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST) return true;
        *problem = "the keys file cannot be created";
        return false;
    }
    const bool written =
        ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written) {
        // A partly written file left here would meet O_EXCL at the next start, pass for a finished
        // one and then fail to be read as keys.
        std::filesystem::remove(path);
        *problem = "the keys file cannot be written";
    }
    return written;
}

std::optional<std::string> keyOf(const nlohmann::json& keys, const char* name, std::string* problem) {
    const auto found = keys.find(name);
    // The type test must come before get_ref, which throws when the value is not a string.
    if (found == keys.end() || !found->is_string() ||
        found->get_ref<const std::string&>().size() < minKeyBytes) {
        *problem = std::string("the keys file's ") + name + " is not a text of at least 16 characters";
        return std::nullopt;
    }
    return found->get<std::string>();
}

}  // namespace

std::optional<ServerKeys> ServerKeys::load(const std::filesystem::path& dataDir, std::string* problem) {
    const char* writeEnv = std::getenv("MERGEARMY_WRITE_KEY");
    const char* tokenEnv = std::getenv("MERGEARMY_OPERATOR_TOKEN");
    ServerKeys keys;
    // With both variables set the file is neither created nor read. A variable that is set but
    // empty counts as set, and then fails the length test at the end.
    if (!writeEnv || !tokenEnv) {
        const std::filesystem::path path = dataDir / keysFileName;
        try {
            if (!createKeysFile(path, problem)) return std::nullopt;
        } catch (const std::exception&) {
            *problem = "no random source for the keys";
            return std::nullopt;
        }
        struct stat info {};
        // The mask covers the bits of group and others: 0600 & 077 is 0 and passes, 0640 & 077 is
        // 040 and is refused.
        if (::stat(path.c_str(), &info) != 0 || (info.st_mode & 077) != 0) {
            *problem = "the keys file " + path.string() + " is open to other users (chmod 600 it)";
            return std::nullopt;
        }
        std::optional<std::string> text = RegularFile::read(path, 64 * 1024, problem);
        if (!text) return std::nullopt;
        std::optional<nlohmann::json> document = JsonReader::parse(*text, JsonLimits{}, problem);
        if (!document || !document->is_object()) {
            *problem = "the keys file is not a JSON object";
            return std::nullopt;
        }
        // Both entries must be good even when the environment replaces one of them.
        auto write = keyOf(*document, "write_key", problem);
        auto token = keyOf(*document, "operator_token", problem);
        if (!write || !token) return std::nullopt;
        keys.writeKey = Secret(*write);
        keys.operatorToken = Secret(*token);
    }
    if (writeEnv) keys.writeKey = Secret(writeEnv);
    if (tokenEnv) keys.operatorToken = Secret(tokenEnv);
    if (keys.writeKey.size() < minKeyBytes || keys.operatorToken.size() < minKeyBytes) {
        *problem = "the write key and the operator token need at least 16 characters each";
        return std::nullopt;
    }
    return keys;
}

bool ServerKeys::matches(const Secret& secret, std::string_view given) {
    // Comparing digests makes the time independent of the lengths as well as of the contents.
    const Sha256::Digest a = Sha256::of(secret.reveal());
    const Sha256::Digest b = Sha256::of(given);
    volatile uint8_t difference = 0;
    // The loop goes through all bytes with no early exit, and volatile keeps the compiler from
    // adding one. An empty secret matches nothing, not even an empty `given`.
    for (size_t i = 0; i < a.size(); ++i) difference = difference | (a[i] ^ b[i]);
    return difference == 0 && !secret.empty();
}

std::string ServerKeys::randomHex(size_t bytes) {
    std::ifstream random("/dev/urandom", std::ios::binary);
    std::string raw(bytes, '\0');
    if (!random.read(raw.data(), static_cast<std::streamsize>(bytes)))
        throw std::runtime_error("no random source");
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (char c : raw) {
        // Without the cast a byte such as 0xa7 would be negative where char is signed, and so
        // would the index. As unsigned it splits into 10 and 7, written "a7"; 32 bytes thus give
        // 64 characters.
        text += digits[static_cast<uint8_t>(c) >> 4];
        text += digits[static_cast<uint8_t>(c) & 15];
    }
    return text;
}
