/*
 * Keeps the first of identical atom rows written into a caller's list. rows_ stores indices, not
 * copies, and its functors read name, element and quantized position through a pointer to the
 * filter. So a record is pushed first, offered to the set by its index, and popped again when an
 * equal row is already there. positions_ follows atoms_ index for index.
 */
#include "core/structures/repeated_rows.hpp"

#include <algorithm>

namespace morphalyst {
namespace {

constexpr std::size_t MAX_LABELS_NAMED = 5;

}  // namespace

RepeatedRowFilter::RepeatedRowFilter(std::vector<RawAtomRecord>& atoms)
    : atoms_(atoms), rows_(16, RowHash{this}, RowEqual{this}) {}

std::size_t RepeatedRowFilter::RowHash::operator()(std::size_t index) const {
    const RawAtomRecord& row = filter->atoms_[index];
    const std::size_t h = std::hash<std::string>{}(row.name) * 31 + std::hash<std::string>{}(row.element);
    return h * 1000003 + PositionKeyHash{}(filter->positions_[index]);
}

bool RepeatedRowFilter::RowEqual::operator()(std::size_t a, std::size_t b) const {
    const RawAtomRecord& x = filter->atoms_[a];
    const RawAtomRecord& y = filter->atoms_[b];
    return x.name == y.name && x.element == y.element && filter->positions_[a] == filter->positions_[b];
}

void RepeatedRowFilter::append(RawAtomRecord record, const Vec3& written_position) {
    atoms_.push_back(std::move(record));
    positions_.push_back(quantize(written_position));
    if (rows_.insert(atoms_.size() - 1).second) return;
    ++n_repeated_;
    const std::string& label = atoms_.back().name;
    if (repeated_labels_.size() < MAX_LABELS_NAMED &&
        std::find(repeated_labels_.begin(), repeated_labels_.end(), label) == repeated_labels_.end()) {
        repeated_labels_.push_back(label);
    }
    // Undo the push in both vectors, so the duplicate leaves no trace in the caller's list.
    atoms_.pop_back();
    positions_.pop_back();
}

std::string RepeatedRowFilter::warning() const {
    if (n_repeated_ == 0) return {};
    std::string text = std::to_string(n_repeated_) + " repeated atom row" + (n_repeated_ == 1 ? "" : "s") +
                       " (same label, element and position) read once: ";
    for (std::size_t i = 0; i < repeated_labels_.size(); ++i) text += (i == 0 ? "" : ", ") + repeated_labels_[i];
    return text;
}

}  // namespace morphalyst
