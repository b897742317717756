#include "core/structures/element_from_label.hpp"

#include <gemmi/elem.hpp>

namespace morphalyst {
namespace {

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// gemmi's table of the elements, letter case ignored; X (unknown) is no element.
gemmi::El find_element(std::string_view symbol) {
    const std::string text(symbol);
    return gemmi::find_element(text.c_str());
}

}  // namespace

std::string get_element_from_label(std::string_view label) {
    for (const std::size_t length : {2u, 1u}) {
        if (label.size() < length || !is_letter(label[0]) || (length == 2 && !is_letter(label[1]))) continue;
        const gemmi::El element = find_element(label.substr(0, length));
        if (element != gemmi::El::X) return gemmi::element_name(element);
    }
    return "";
}

}  // namespace morphalyst
