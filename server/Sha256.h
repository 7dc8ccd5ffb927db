#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// SHA-256 (FIPS 180-4), for what must come out the same on every server and build: the assignment of an
// install to an experiment's variant and the dashboard's session cookie.
class Sha256 {
  public:
    using Digest = std::array<uint8_t, 32>;

    static Digest of(std::string_view data);
    static std::string hex(const Digest& digest);
    // HMAC-SHA-256 (RFC 2104).
    static Digest hmac(std::string_view key, std::string_view message);

    void add(std::string_view data);
    Digest finish();

  private:
    void block(const uint8_t* chunk);

    std::array<uint32_t, 8> state_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                   0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::array<uint8_t, 64> buffer_{};
    size_t buffered_ = 0;
    uint64_t length_ = 0;  // bytes added
};
