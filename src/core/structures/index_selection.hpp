#pragma once
// What the combination generators hand to their visitor: a non-owning view of the chosen
// items, valid only during the visit (copy the items to keep them). Item i is read through
// an accessor from its position i and its chosen index, so no item is copied.

#include <cstddef>
#include <iterator>
#include <span>
#include <utility>
#include <vector>

namespace morphalyst {

template <class Accessor>
class IndexSelection {
public:
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using difference_type = std::ptrdiff_t;
        using reference = decltype(std::declval<const Accessor&>()(std::size_t{}, std::size_t{}));
        using value_type = std::remove_cvref_t<reference>;

        Iterator() = default;
        Iterator(const IndexSelection* selection, std::size_t position) : selection_(selection), position_(position) {}
        reference operator*() const { return (*selection_)[position_]; }
        Iterator& operator++() {
            ++position_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++position_;
            return before;
        }
        bool operator==(const Iterator& other) const { return position_ == other.position_; }

    private:
        const IndexSelection* selection_ = nullptr;
        std::size_t position_ = 0;
    };

    IndexSelection(Accessor accessor, std::span<const std::size_t> indices)
        : accessor_(std::move(accessor)), indices_(indices) {}

    std::size_t size() const { return indices_.size(); }
    decltype(auto) operator[](std::size_t i) const { return accessor_(i, indices_[i]); }
    // The chosen indices, one per position.
    std::span<const std::size_t> indices() const { return indices_; }
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, indices_.size()}; }

private:
    Accessor accessor_;
    std::span<const std::size_t> indices_;
};

namespace detail {

// Index storage for one generator call: inline for the usual small sizes, one heap block
// per call (never per item) beyond that.
class IndexBuffer {
public:
    explicit IndexBuffer(std::size_t size) : size_(size) {
        if (size > INLINE_SIZE) heap_.resize(size);
    }
    IndexBuffer(const IndexBuffer&) = delete;
    IndexBuffer& operator=(const IndexBuffer&) = delete;
    std::size_t* data() { return size_ > INLINE_SIZE ? heap_.data() : inline_; }
    std::span<std::size_t> span() { return {data(), size_}; }

private:
    static constexpr std::size_t INLINE_SIZE = 24;
    std::size_t inline_[INLINE_SIZE]{};
    std::vector<std::size_t> heap_;
    std::size_t size_;
};

}  // namespace detail
}  // namespace morphalyst
