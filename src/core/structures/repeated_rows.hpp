#pragma once
// Atom rows written more than once: rows of one label and element at one position are one
// atom, however often a file lists it. The readers keep the first and count the others, so
// a file repeating a row millions of times costs memory for one atom and gives one warning.

#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/base/numeric_conventions.hpp"
#include "core/structures/raw_atom_record.hpp"

namespace morphalyst {

class RepeatedRowFilter {
public:
    // `atoms` is the list the rows go to.
    explicit RepeatedRowFilter(std::vector<RawAtomRecord>& atoms);
    RepeatedRowFilter(const RepeatedRowFilter&) = delete;
    RepeatedRowFilter& operator=(const RepeatedRowFilter&) = delete;

    // Appends the record unless a row of its label and element was written at the same
    // position (as written: 0 and 1 are two rows, which a crystal merges as one site).
    void append(RawAtomRecord record, const Vec3& written_position);
    // "2 repeated atom rows (same label, element and position) read once: Na1, O2", or an
    // empty text when no row repeated.
    std::string warning() const;

private:
    struct RowHash {
        const RepeatedRowFilter* filter;
        std::size_t operator()(std::size_t index) const;
    };
    struct RowEqual {
        const RepeatedRowFilter* filter;
        bool operator()(std::size_t a, std::size_t b) const;
    };

    std::vector<RawAtomRecord>& atoms_;
    std::vector<PositionKey> positions_;  // of the rows in atoms_, as written
    std::unordered_set<std::size_t, RowHash, RowEqual> rows_;  // indices into atoms_
    std::size_t n_repeated_ = 0;
    std::vector<std::string> repeated_labels_;  // the first few
};

}  // namespace morphalyst
