#pragma once
// A CIF file split into data blocks, data items and loops by the CIF grammar (gemmi's
// grammar, tokenised without copying): values are views into the document's own text and
// know their line, so messages can cite the line of any value.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace morphalyst {

// One value as written, quotes and text-field delimiters included; `line` counts from 0.
// Kept in 16 bytes: a large file has millions of them.
struct CifValue {
    CifValue() = default;
    CifValue(std::string_view text, std::size_t line_)
        : data(text.data()), size(static_cast<std::uint32_t>(text.size())), line(static_cast<std::uint32_t>(line_)) {}

    std::string_view raw() const { return {data, size}; }

    const char* data = nullptr;
    std::uint32_t size = 0;
    std::uint32_t line = 0;
};

// A loop, or the data items of one category gathered as a table of one row. Tags are in
// lower case, with the dot of the newer dictionaries ("_atom_site.fract_x") read as "_".
struct CifTable {
    std::vector<std::string> tags;
    std::vector<CifValue> values;  // row after row
    std::size_t line = 0;          // of the first tag

    std::size_t width() const { return tags.size(); }
    // Complete rows; a loop whose values do not fill its last row has `is_complete` false.
    std::size_t length() const { return tags.empty() ? 0 : values.size() / tags.size(); }
    bool is_complete() const { return !tags.empty() && values.size() % tags.size() == 0; }
    // The column of a tag, or npos.
    std::size_t find_column(std::string_view tag) const;
    const CifValue& at(std::size_t row, std::size_t column) const { return values[row * tags.size() + column]; }
};

struct CifPair {
    std::string tag;  // normalised like table tags
    CifValue value;   // a tag without value has an empty raw text
};

struct CifBlock {
    std::string name;  // after "data_"
    std::size_t line = 0;
    std::vector<CifPair> pairs;
    std::vector<CifTable> loops;

    const CifPair* find_pair(std::string_view tag) const;
    // The first loop holding the tag, or nullptr.
    const CifTable* find_loop(std::string_view tag) const;
};

class CifDocument {
public:
    // Tokenises the text; throws InputFileError naming the file and line where the text
    // leaves the CIF grammar (unterminated quote or text field, stray bytes, no data block).
    CifDocument(std::string text, const std::string& filename);

    CifDocument(const CifDocument&) = delete;
    CifDocument& operator=(const CifDocument&) = delete;

    const std::vector<CifBlock>& blocks() const { return blocks_; }
    // A line of the document without the whitespace at its ends.
    std::string_view line_text(std::size_t line) const;

private:
    std::unique_ptr<const std::string> text_;  // the views point into it
    std::vector<CifBlock> blocks_;
    mutable std::vector<std::size_t> line_starts_;  // built on the first line_text call
};

// The text a value stands for: without its quotes, or the lines of a text field.
std::string_view get_cif_value_text(std::string_view raw);
// "?" (unknown) and "." (inapplicable) as bare values, and a tag without value.
bool is_unknown_cif_value(std::string_view raw);
// A tag as tables keep it: lower case, "_category.item" read as "_category_item".
std::string normalise_cif_tag(std::string_view tag);

}  // namespace morphalyst
