#include "tests/support/LzssEncoder.h"

#include "data/LzssCode.h"

#include <algorithm>

namespace qen {

void LzssStreamBuilder::StartItem() {
    if (bit_ == 8) {
        flagAt_ = out_.size();
        out_.push_back(0);
        bit_ = 0;
    }
}

void LzssStreamBuilder::Literal(uint8_t byte) {
    StartItem();
    out_[flagAt_] |= uint8_t(1u << bit_++);
    out_.push_back(byte);
}

void LzssStreamBuilder::Match(unsigned ringPos, unsigned length) {
    StartItem();
    ++bit_;
    out_.push_back(uint8_t(ringPos & 0xFF));
    out_.push_back(uint8_t(((ringPos >> 4) & 0xF0) | ((length - kLzssMinMatch) & 0x0F)));
}

void LzssStreamBuilder::Raw(std::initializer_list<uint8_t> bytes) {
    out_.insert(out_.end(), bytes.begin(), bytes.end());
    bit_ = 8;
}

namespace {

constexpr int kHashBits = 13;

inline unsigned Hash3(const uint8_t* p) {
    return ((unsigned(p[0]) << 10) ^ (unsigned(p[1]) << 5) ^ p[2]) & ((1u << kHashBits) - 1);
}

}  // namespace

std::vector<uint8_t> LzssCompress(std::span<const uint8_t> data, int maxChain) {
    const size_t n = data.size();
    std::vector<long> head(size_t(1) << kHashBits, -1);
    std::vector<long> prev(n, -1);
    auto insert = [&](size_t pos) {
        if (pos + kLzssMinMatch > n) return;
        const unsigned h = Hash3(&data[pos]);
        prev[pos] = head[h];
        head[h] = long(pos);
    };

    LzssStreamBuilder out;
    size_t pos = 0;
    while (pos < n) {
        size_t bestLen = 0, bestFrom = 0;
        if (pos + kLzssMinMatch <= n) {
            const size_t limit = std::min(kLzssMaxMatch, n - pos);
            long cand = head[Hash3(&data[pos])];
            // A match may start up to a whole ring back and may overlap its output.
            for (int depth = 0; cand >= 0 && pos - size_t(cand) <= kLzssRingSize && depth < maxChain;
                 ++depth, cand = prev[size_t(cand)]) {
                size_t len = 0;
                while (len < limit && data[size_t(cand) + len] == data[pos + len]) ++len;
                if (len > bestLen) {
                    bestLen = len;
                    bestFrom = size_t(cand);
                    if (len == limit) break;
                }
            }
        }
        if (bestLen >= kLzssMinMatch) {
            out.Match(unsigned((kLzssFirstWrite + bestFrom) % kLzssRingSize), unsigned(bestLen));
            for (size_t k = 0; k < bestLen; ++k) insert(pos + k);
            pos += bestLen;
        } else {
            out.Literal(data[pos]);
            insert(pos);
            ++pos;
        }
    }
    return out.bytes();
}

std::vector<uint8_t> LzssStoreLiterals(std::span<const uint8_t> data) {
    LzssStreamBuilder out;
    for (uint8_t b : data) out.Literal(b);
    return out.bytes();
}

}  // namespace qen
