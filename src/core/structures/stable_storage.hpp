#pragma once
// Storage that never moves what it holds: elements live in fixed blocks of many elements
// each, so that a structure can hand out plain pointers to its atoms while it grows. Unlike
// std::deque (a few large elements per block), a block holds enough elements that allocation
// is rare next to filling them.

#include <cstddef>
#include <memory>
#include <vector>

namespace morphalyst {

template <class T, std::size_t BLOCK_SIZE = 256>
class StableStorage {
public:
    // A default-constructed element at the end; its address stays valid as long as the storage.
    T& emplace_back() {
        if (size_ % BLOCK_SIZE == 0) blocks_.push_back(std::make_unique<T[]>(BLOCK_SIZE));
        T& element = blocks_.back()[size_ % BLOCK_SIZE];
        ++size_;
        return element;
    }
    std::size_t size() const { return size_; }
    T& operator[](std::size_t i) { return blocks_[i / BLOCK_SIZE][i % BLOCK_SIZE]; }
    const T& operator[](std::size_t i) const { return blocks_[i / BLOCK_SIZE][i % BLOCK_SIZE]; }

    // Calls f(element) for every element in the order of creation.
    template <class F>
    void for_each(F&& f) {
        for (std::size_t i = 0; i < size_; ++i) f((*this)[i]);
    }

private:
    std::vector<std::unique_ptr<T[]>> blocks_;
    std::size_t size_ = 0;
};

}  // namespace morphalyst
