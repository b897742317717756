#pragma once
// A set of pairings (equal-length index sequences) kept flat: the pairings one after another
// in one array and an open-addressing table of their positions. A pairing search inserts
// thousands of short pairings per arrangement; node-based sets spent most of that time in
// the allocator. The elements may be indices or wider words (a belt as a bit set of its atoms).

#include <cstdint>
#include <span>
#include <vector>

namespace morphalyst {

template <class T>
class BasicPairingSet {
public:
    // Empties the set for pairings of length n; the storage stays for the next use.
    void clear(std::size_t n) {
        length_ = n;
        count_ = 0;
        pairings_.clear();
        slots_.assign(slots_.empty() ? 64 : slots_.size(), 0);
    }

    // Adds the pairing; false when it was in the set. Pairings of another length than the
    // one cleared for are never in the set and are not added.
    bool insert(std::span<const T> pairing) {
        if (pairing.size() != length_) return false;
        if (2 * (count_ + 1) > slots_.size()) grow();
        const std::uint64_t hash = hash_of(pairing);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            const std::uint32_t slot = slots_[at];
            if (slot == 0) {
                pairings_.insert(pairings_.end(), pairing.begin(), pairing.end());
                slots_[at] = static_cast<std::uint32_t>(++count_);
                return true;
            }
            if (equals(slot - 1, pairing)) return false;
        }
    }

    bool contains(std::span<const T> pairing) const {
        if (pairing.size() != length_ || slots_.empty()) return false;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = hash_of(pairing) & mask;; at = (at + 1) & mask) {
            const std::uint32_t slot = slots_[at];
            if (slot == 0) return false;
            if (equals(slot - 1, pairing)) return true;
        }
    }

    std::size_t size() const { return count_; }

private:
    static std::uint64_t hash_of(std::span<const T> pairing) {
        std::uint64_t hash = 1469598103934665603ull;
        for (const T element : pairing) {
            const auto word = static_cast<std::uint64_t>(element);
            hash = (hash ^ (word & 0xffffffffull)) * 1099511628211ull;
            if constexpr (sizeof(T) > 4) hash = (hash ^ (word >> 32)) * 1099511628211ull;
        }
        return hash ^ (hash >> 29);
    }
    bool equals(std::size_t entry, std::span<const T> pairing) const {
        const T* stored = pairings_.data() + entry * length_;
        for (std::size_t i = 0; i < length_; ++i) {
            if (stored[i] != pairing[i]) return false;
        }
        return true;
    }
    void grow() {
        slots_.assign(slots_.size() * 2, 0);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t entry = 0; entry < count_; ++entry) {
            const std::span<const T> stored(pairings_.data() + entry * length_, length_);
            std::size_t at = hash_of(stored) & mask;
            while (slots_[at] != 0) at = (at + 1) & mask;
            slots_[at] = static_cast<std::uint32_t>(entry + 1);
        }
    }

    std::size_t length_ = 0;
    std::size_t count_ = 0;
    std::vector<T> pairings_;
    std::vector<std::uint32_t> slots_;  // 0: empty, else 1 + the pairing's entry
};

using PairingSet = BasicPairingSet<int>;

}  // namespace morphalyst
