/*
 * Converts point-group symbols between Hermann–Mauguin and Schoenflies notation by plain text
 * substitution driven by one ordered table. point_group_symbol_map builds both directions once
 * from that table. rename_point_group and schoenflies_comment rewrite symbols found inside longer
 * names and comments.
 */
#include "core/models/point_group_notation.hpp"

#include <stdexcept>

namespace morphalyst {
namespace {

std::string replace_all(std::string text, std::string_view from, std::string_view to, std::size_t start = 0) {
    // The search resumes after the inserted text, so a replacement that contains the searched text
    // is not rewritten again.
    for (std::size_t at = text.find(from, start); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

}  // namespace

const std::array<std::pair<std::string_view, std::string_view>, 48> DICT_POINT_GROUP_TO_SCH{{
    {"m-3m", "Oh"},       {"m-3", "Th"},          {"-43m", "Td"},         {"432", "O"},
    {"23", "T"},          {"4/mmm", "D4h"},       {"4/m", "C4h"},         {"4mm", "C4v"},
    {"422", "D4"},        {"-42m", "D2d"},        {"4", "C4"},            {"-4", "S2"},
    {"6/mmm", "D6h"},     {"6/m", "C6h"},         {"6mm", "C6v"},         {"622", "D6"},
    {"-6m2", "D3h"},      {"6", "C6"},            {"-6", "C3h"},          {"-3m", "D3d"},
    {"3m", "C3v"},        {"32", "D3"},           {"-3", "S3"},           {"3", "C3"},
    {"mmm", "D2h"},       {"mm2", "C2v"},         {"222", "D2"},          {"2/m", "C2h"},
    {"m", "Cs"},          {"2", "C2"},            {"-1", "Ci"},           {"1", "C1"},
    {"-5m-3", "Ih"},      {"523", "I"},           {"-{18}m2", "D9h"},     {"-{16}2m", "D8d"},
    {"-{14}m2", "D7h"},   {"-{12}2m", "D6d"},     {"-{10}m2", "D5d"},     {"-9m", "D9d"},
    {"8/mmm", "D8h"},     {"-82m", "D4d"},        {"-7m", "D7d"},         {"-5m", "D5h"},
    {"5m", "C5v"},        {"52", "D5"},           {"{inf}", "C{inf}v"},   {"{inf}/m", "D{inf}h"},
}};

const std::map<std::string, std::string, std::less<>>& point_group_symbol_map(std::string_view target_notation) {
    // Built once on first use and shared by every later call. emplace keeps the first entry for a
    // key, so if a symbol were listed twice the earlier pair would win.
    static const auto maps = [] {
        std::pair<std::map<std::string, std::string, std::less<>>, std::map<std::string, std::string, std::less<>>> m;
        for (const auto& [hm, sch] : DICT_POINT_GROUP_TO_SCH) {
            m.first.emplace(hm, sch);
            m.second.emplace(sch, hm);
        }
        return m;
    }();
    if (target_notation == "sch") return maps.first;
    if (target_notation == "hm") return maps.second;
    throw std::invalid_argument("unknown point group notation '" + std::string(target_notation) + "'");
}

std::string rename_point_group(const std::string& name, const std::string& old_symbol, const std::string& new_symbol) {
    const std::size_t bracket = name.find('[');
    // Only text from the first "[" on is searched, so the same symbol earlier in the name stays.
    // For example, "4mm_4[4]" with old "4" and new "C4" gives "4mm_4[C4]". An empty old symbol
    // returns the name unchanged.
    if (bracket == std::string::npos || old_symbol.empty()) return name;
    return replace_all(name, old_symbol, new_symbol, bracket);
}

std::string schoenflies_comment(std::string comment) {
    for (const auto& [hm, sch] : DICT_POINT_GROUP_TO_SCH) {
        // Skipping one-character symbols leaves lone letters and digits such as "m" or "4"
        // untouched. Table order matters: "m-3m" becomes "Oh" before the later "-3m" could match
        // inside it.
        if (hm.size() > 1) comment = replace_all(std::move(comment), hm, sch);
    }
    return comment;
}

}  // namespace morphalyst
