/*
 * Hashes a byte stream that may arrive in pieces of any size. Input is cut into 8-byte words:
 * update absorbs the full ones into four state words and holds up to seven leftover bytes back,
 * and finish mixes those with the total length into a copy of the state. Because finish works on a
 * copy, more bytes can be fed after it.
 */
#include "sys/siphash.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace tessolk::sys {

namespace {

struct State {
  std::uint64_t v0, v1, v2, v3;

  void round() noexcept {
    v0 += v1;
    v1 = std::rotl(v1, 13);
    v1 ^= v0;
    v0 = std::rotl(v0, 32);
    v2 += v3;
    v3 = std::rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = std::rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = std::rotl(v1, 17);
    v1 ^= v2;
    v2 = std::rotl(v2, 32);
  }

  // One compression round per message word: the "1" of SipHash-1-3.
  void absorb(std::uint64_t m) noexcept {
    v3 ^= m;
    round();
    v0 ^= m;
  }
};

static_assert(std::endian::native == std::endian::little, "words are read in host order");

std::uint64_t load_word(const std::byte* p) noexcept {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

}  // namespace

void SipHash13::compress(std::uint64_t word) noexcept {
  State s{v0_, v1_, v2_, v3_};
  s.absorb(word);
  v0_ = s.v0;
  v1_ = s.v1;
  v2_ = s.v2;
  v3_ = s.v3;
}

void SipHash13::update(std::span<const std::byte> bytes) noexcept {
  total_len_ += bytes.size();
  if (pending_len_ != 0) {
    // With 3 bytes pending, an update of 10 takes 5 to complete the word, absorbs it, and leaves
    // the other 5 as the new pending bytes.
    std::size_t take = std::min(bytes.size(), pending_.size() - pending_len_);
    std::memcpy(pending_.data() + pending_len_, bytes.data(), take);
    pending_len_ += take;
    bytes = bytes.subspan(take);
    // Still short of a word: going on would reset the pending length to zero and lose these bytes.
    if (pending_len_ < pending_.size()) return;
    compress(load_word(pending_.data()));
    pending_len_ = 0;
  }
  // Whole words straight from the input, with the state kept in registers.
  State s{v0_, v1_, v2_, v3_};
  const std::byte* p = bytes.data();
  std::size_t words = bytes.size() / 8;
  for (std::size_t i = 0; i < words; ++i, p += 8) s.absorb(load_word(p));
  v0_ = s.v0;
  v1_ = s.v1;
  v2_ = s.v2;
  v3_ = s.v3;
  pending_len_ = bytes.size() % 8;
  if (pending_len_ != 0) std::memcpy(pending_.data(), p, pending_len_);
}

std::uint64_t SipHash13::finish() const noexcept {
  std::array<std::byte, 8> last{};
  if (pending_len_ != 0) std::memcpy(last.data(), pending_.data(), pending_len_);
  // At most seven bytes are pending, so the top byte is free for the length modulo 256: after 259
  // bytes it holds 3, next to the 3 pending bytes.
  std::uint64_t word = load_word(last.data()) | (total_len_ << 56);
  State s{v0_, v1_, v2_, v3_};
  s.absorb(word);
  s.v2 ^= 0xff;
  s.round();
  s.round();
  s.round();
  return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

}  // namespace tessolk::sys
