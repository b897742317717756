#include "core/structures/space_group_tables.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>

#include <gemmi/symmetry.hpp>

#include "core/structures/angles.hpp"
#include "core/structures/text_lines.hpp"

namespace morphalyst {
namespace {

SymmetryMatrix to_symmetry_matrix(const gemmi::Op& op) {
    constexpr double den = gemmi::Op::DEN;
    SymmetryMatrix matrix{};
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t k = 0; k < 3; ++k) matrix[row][k] = op.rot[row][k] / den;
        matrix[row][3] = op.tran[row] / den;
    }
    return matrix;
}

SpaceGroupOperators operators_of(const gemmi::GroupOps& group, std::string name) {
    SpaceGroupOperators result;
    result.name = std::move(name);
    for (const gemmi::Op op : group) result.matrices.push_back(to_symmetry_matrix(op));
    return result;
}

SpaceGroupOperators operators_of(const gemmi::SpaceGroup& group) { return operators_of(group.operations(), group.xhm()); }

std::string lower_case(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

std::string collapse_blanks(std::string_view text) {
    std::vector<std::string_view> fields;
    split_fields(text, fields);
    std::string result;
    for (const auto field : fields) {
        if (!result.empty()) result.push_back(' ');
        result.append(field);
    }
    return result;
}

// True when a rotation of a Hall symbol has a screw subscript ("2vw3") but no x, y or z axis,
// written or implied. gemmi reads such a symbol past the end of an array rather than refusing
// it, so it is refused here; it is no Hall symbol of any space group.
bool has_screw_without_axis(std::string_view symbol) {
    const auto is_separator = [](char c) { return c == ' ' || c == '\t' || c == '_'; };
    std::size_t i = 0;
    const auto skip_separators = [&] {
        while (i < symbol.size() && is_separator(symbol[i])) ++i;
    };
    skip_separators();
    if (i < symbol.size() && symbol[i] == '-') ++i;
    skip_separators();
    ++i;  // the lattice letter
    int position = 0;
    int previous_order = 0;
    for (skip_separators(); i < symbol.size() && symbol[i] != '('; skip_separators()) {
        const std::size_t start = i;
        while (i < symbol.size() && !is_separator(symbol[i])) ++i;
        std::string_view part = symbol.substr(start, i - start);
        ++position;
        if (part == "1") continue;  // the identity, passed over without counting as a rotation
        if (part.starts_with('-')) part.remove_prefix(1);
        if (part.empty()) return false;  // refused by gemmi itself
        const int order = part[0] - '0';
        bool screw = false, principal = false, diagonal = false;
        for (const char c : part.substr(1)) {
            screw = screw || (c >= '1' && c <= '5');
            principal = principal || c == 'x' || c == 'y' || c == 'z';
            diagonal = diagonal || c == '\'' || c == '"' || c == '*';
        }
        const bool implied_axis =
            !principal && !diagonal &&
            (position == 1 || (position == 2 && order == 2 && (previous_order == 2 || previous_order == 4)));
        if (screw && !principal && !implied_axis) return true;
        previous_order = order;
    }
    return false;
}

// The symbol without remarks: bracketed text and words such as "origin choice 2" or
// "hexagonal axes" go, and what they say about the setting becomes a ":2", ":H" or ":R".
std::string get_plain_symbol(std::string_view name) {
    // "P2_1/n": an underscore between digits marks a subscript (the screw 2_1 is 21);
    // elsewhere it stands for a blank. Blanks around the setting's colon go.
    std::string text;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool between_digits = i > 0 && i + 1 < name.size() && std::isdigit(static_cast<unsigned char>(name[i - 1])) &&
                                    std::isdigit(static_cast<unsigned char>(name[i + 1]));
        if (c == '_') {
            if (!between_digits) text.push_back(' ');
        } else if (c == ':') {
            while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
            text.push_back(c);
            while (i + 1 < name.size() && (name[i + 1] == ' ' || name[i + 1] == '\t')) ++i;
        } else {
            text.push_back(c);
        }
    }
    const std::string lower = lower_case(text);
    char setting = 0;
    if (lower.find("rhombohedral") != std::string::npos) setting = 'R';
    else if (lower.find("hexagonal") != std::string::npos) setting = 'H';
    for (const char* origin : {"origin choice 1", "origin 1", "origin choice 2", "origin 2"}) {
        const std::size_t at = lower.find(origin);
        if (at != std::string::npos) setting = lower[at + std::string_view(origin).size() - 1];
    }
    std::string symbol;
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '(' || c == '{' || c == '[') ++depth;
        if (depth == 0) {
            const std::string_view rest = std::string_view(lower).substr(i);
            if (rest.starts_with("origin") || rest.starts_with("hexagonal") || rest.starts_with("rhombohedral")) break;
            symbol.push_back(c);
        }
        if ((c == ')' || c == '}' || c == ']') && depth > 0) --depth;
    }
    symbol = collapse_blanks(symbol);
    // "R -3 m H" and "R 3 R": the axes written as a last word.
    if (!symbol.empty() && (symbol[0] == 'R' || symbol[0] == 'r') && symbol.size() > 2 &&
        symbol.find(':') == std::string::npos) {
        const char last = static_cast<char>(symbol.back() & ~0x20);
        if ((last == 'H' || last == 'R') && symbol[symbol.size() - 2] == ' ') {
            setting = last;
            symbol.resize(symbol.size() - 2);
        }
    }
    if (setting != 0 && symbol.find(':') == std::string::npos) symbol += std::string(":") + setting;
    return symbol;
}

// "P 21/c" for "p 21/C": the lattice letter upper case, the symbol lower case, the setting
// after the colon upper case (":H", ":R"; digits stay).
std::string with_usual_case(const std::string& symbol) {
    std::string result = lower_case(symbol);
    const std::size_t colon = result.find(':');
    for (std::size_t i = 0; i < result.size(); ++i) {
        const bool is_lattice = i == result.find_first_not_of(" \t");
        if (is_lattice || (colon != std::string::npos && i > colon)) {
            result[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(result[i])));
        }
    }
    return result;
}

// "P m 3 m" for "P m -3 m": a 3 right after a mirror or glide letter is the cubic -3.
std::string with_cubic_bar(const std::string& symbol) {
    std::string result;
    char previous = 0;
    for (std::size_t i = 0; i < symbol.size(); ++i) {
        const char c = symbol[i];
        if (c == '3' && i > 1 && std::string_view("mnabcde").find(previous) != std::string_view::npos) {
            result.push_back('-');
        }
        result.push_back(c);
        if (c != ' ') previous = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return result;
}

// The short symbol from a full one ("I 4/m -3 2/m" gives "I m -3 m"): the rotation part of
// "n/x" is dropped from every axis after the first, or from every axis.
std::string without_rotations(const std::string& symbol, bool keep_first_axis) {
    const std::size_t colon = symbol.find(':');
    std::vector<std::string_view> parts;
    split_fields(std::string_view(symbol).substr(0, colon), parts);
    std::string result;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        std::string_view part = parts[i];
        const std::size_t slash = part.find('/');
        if (i >= (keep_first_axis ? 2u : 1u) && slash != std::string_view::npos) part = part.substr(slash + 1);
        if (!result.empty()) result.push_back(' ');
        result.append(part);
    }
    if (colon != std::string::npos) result += symbol.substr(colon);
    return result;
}

struct Angles {
    double alpha;
    double gamma;
};

Angles angles_in_degrees(const CellParameters& cell) { return {deg(cell[3]), deg(cell[5])}; }

std::string origin_assumption(const gemmi::SpaceGroup& group, const std::string& written) {
    if (group.ext != '1') return "";
    return "'" + written + "' does not say which origin choice is meant; origin choice 1 (" + group.xhm() +
           ") was assumed";
}

}  // namespace

std::optional<SpaceGroupOperators> find_space_group_by_hall(std::string_view hall) {
    const std::string symbol = collapse_blanks(hall);
    if (symbol.empty() || has_screw_without_axis(symbol)) return std::nullopt;
    try {
        const gemmi::GroupOps group = gemmi::symops_from_hall(symbol.c_str());
        const gemmi::SpaceGroup* known = gemmi::find_spacegroup_by_ops(group);
        return operators_of(group, known != nullptr ? known->xhm() : symbol);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<SpaceGroupOperators> find_space_group_by_hm(std::string_view name, const CellParameters& cell) {
    const std::string plain = get_plain_symbol(name);
    if (plain.empty()) return std::nullopt;
    const Angles angles = angles_in_degrees(cell);
    // The symbol as written first: the table has a few settings with brackets, "P 21212(a)".
    for (const std::string& base : {collapse_blanks(name), plain, without_rotations(plain, true),
                                    without_rotations(plain, false)}) {
        for (const std::string& candidate :
             {base, with_cubic_bar(base), with_usual_case(base), with_cubic_bar(with_usual_case(base))}) {
            const gemmi::SpaceGroup* group = gemmi::find_spacegroup_by_name(candidate, angles.alpha, angles.gamma);
            if (group == nullptr) continue;
            SpaceGroupOperators result = operators_of(*group);
            if (candidate.find(':') == std::string::npos) result.assumption = origin_assumption(*group, collapse_blanks(name));
            return result;
        }
    }
    return std::nullopt;
}

std::optional<SpaceGroupOperators> find_space_group_by_number(int number, const CellParameters& cell) {
    if (number < 1 || number > 230) return std::nullopt;
    const Angles angles = angles_in_degrees(cell);
    const auto differs = [](double angle) { return std::fabs(angle - 90.0) > 1e-3; };
    // Monoclinic groups: the unique axis is the one whose angle is not 90 degrees.
    char axis = 'b';
    if (differs(angles.alpha) && !differs(deg(cell[4])) && !differs(angles.gamma)) axis = 'a';
    if (differs(angles.gamma) && !differs(angles.alpha) && !differs(deg(cell[4]))) axis = 'c';
    const gemmi::SpaceGroup* chosen = nullptr;
    for (const gemmi::SpaceGroup& group : gemmi::spacegroup_tables::main) {
        if (group.number != number) continue;
        if (chosen == nullptr) chosen = &group;
        if (number >= 3 && number <= 15 && group.qualifier[0] == axis) {
            chosen = &group;
            break;
        }
    }
    if (chosen == nullptr) return std::nullopt;
    // Rhombohedral groups on rhombohedral axes: the entry after the hexagonal one, as gemmi
    // decides for symbols without a setting.
    if (chosen->ext == 'H' && angles.gamma < 1.125 * angles.alpha) ++chosen;
    SpaceGroupOperators result = operators_of(*chosen);
    result.assumption = origin_assumption(*chosen, "space-group number " + std::to_string(number));
    return result;
}

}  // namespace morphalyst
