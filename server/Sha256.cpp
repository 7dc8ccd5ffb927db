/*
 * Computes SHA-256 digests, their lower-case hex form and HMAC-SHA-256. Bytes enter through add,
 * which gathers them into chunks and passes each full one to block, which mixes it into state_;
 * finish pads the remainder and writes the state out as the digest. A hasher object serves one
 * message, because finish sends its padding through the same buffer and state and doesn't reset
 * them.
 */
#include "server/Sha256.h"

namespace {

constexpr uint32_t roundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// `n` must be from 1 to 31: with 0 the left shift would be by 32, which is undefined for a 32-bit
// value.
uint32_t rotr(uint32_t x, int n) {
    return (x >> n) | (x << (32 - n));
}

}  // namespace

Sha256::Digest Sha256::of(std::string_view data) {
    Sha256 sha;
    sha.add(data);
    return sha.finish();
}

std::string Sha256::hex(const Digest& digest) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (uint8_t byte : digest) {
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

Sha256::Digest Sha256::hmac(std::string_view key, std::string_view message) {
    std::array<uint8_t, 64> padded{};
    // HMAC needs a key of exactly one 64-byte block: a longer key is replaced by its digest, a
    // shorter one is filled up with zeros, and one of 64 bytes is used as it is.
    if (key.size() > padded.size()) {
        const Digest short_key = of(key);
        std::copy(short_key.begin(), short_key.end(), padded.begin());
    } else {
        std::copy(key.begin(), key.end(), padded.begin());
    }
    std::string inner(64, '\0'), outer(64, '\0');
    for (size_t i = 0; i < 64; ++i) {
        inner[i] = static_cast<char>(padded[i] ^ 0x36);
        outer[i] = static_cast<char>(padded[i] ^ 0x5c);
    }
    Sha256 first;
    first.add(inner);
    first.add(message);
    const Digest innerDigest = first.finish();
    Sha256 second;
    second.add(outer);
    second.add(std::string_view(reinterpret_cast<const char*>(innerDigest.data()), innerDigest.size()));
    return second.finish();
}

void Sha256::add(std::string_view data) {
    length_ += data.size();
    for (char c : data) {
        buffer_[buffered_++] = static_cast<uint8_t>(c);
        // Emptying the buffer as soon as it is full keeps room for the next byte, across calls as
        // well.
        if (buffered_ == buffer_.size()) {
            block(buffer_.data());
            buffered_ = 0;
        }
    }
}

Sha256::Digest Sha256::finish() {
    // Taken before the padding, since add counts the padding bytes into length_ too.
    const uint64_t bits = length_ * 8;
    // Padding runs to 56 bytes, leaving 8 for the length. A 3-byte message gets 0x80 and 52 zeros;
    // with 60 bytes buffered, 0x80 and 3 zeros complete that chunk and 56 zeros start another. The
    // explicit size 1 matters for the zero: a view made from "\0" alone would be empty and the
    // loop would not end.
    add(std::string_view("\x80", 1));
    while (buffered_ != 56) add(std::string_view("\0", 1));
    std::string tail(8, '\0');
    // Highest byte first: 3 bytes are 24 bits, so the last byte is 0x18 and the others are 0.
    // These eight bytes fill the chunk, so adding them runs the last block.
    for (int i = 0; i < 8; ++i) tail[static_cast<size_t>(i)] = static_cast<char>(bits >> (56 - 8 * i));
    add(tail);
    Digest digest{};
    for (size_t i = 0; i < 8; ++i)
        for (size_t b = 0; b < 4; ++b) digest[i * 4 + b] = static_cast<uint8_t>(state_[i] >> (24 - 8 * b));
    return digest;
}

void Sha256::block(const uint8_t* chunk) {
    uint32_t w[64];
    // Each byte is widened to uint32_t before its shift; as a signed int, 0x80 << 24 would not
    // fit.
    for (int i = 0; i < 16; ++i)
        w[i] = uint32_t(chunk[4 * i]) << 24 | uint32_t(chunk[4 * i + 1]) << 16 |
               uint32_t(chunk[4 * i + 2]) << 8 | uint32_t(chunk[4 * i + 3]);
    for (int i = 16; i < 64; ++i) {
        const uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    uint32_t e = state_[4], f = state_[5], g = state_[6], h = state_[7];
    for (int i = 0; i < 64; ++i) {
        const uint32_t s1 = rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25);
        const uint32_t choice = (e & f) ^ (~e & g);
        const uint32_t t1 = h + s1 + choice + roundConstants[i] + w[i];
        const uint32_t s0 = rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22);
        const uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
        const uint32_t t2 = s0 + majority;
        // t1 and t2 are computed first because they need the old values. The moves then run from h
        // back to a, so each variable is copied on before it is overwritten.
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    // Added to the old state rather than replacing it, which carries the earlier chunks into the
    // result; the sums wrap at 32 bits, as the algorithm requires.
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
    state_[4] += e;
    state_[5] += f;
    state_[6] += g;
    state_[7] += h;
}
