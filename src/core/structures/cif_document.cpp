/*
 * Splits CIF text into data blocks by running gemmi's PEGTL grammar with actions that record each
 * tag and value as a view into the document's own stored text, together with its line counted from
 * 0. Tags are normalised as they are read, so find_pair, find_loop and find_column can compare
 * exact strings. The constructor rewrites the text (byte-order mark, lone carriage returns) before
 * storing it, because every value points into that stored copy. Grammar failures become
 * InputFileError messages that quote the offending line through line_text, whose index of line
 * starts is built on its first call. Free helpers strip quoting from a value, recognise unknown
 * values and normalise tags.
 */
#include "core/structures/cif_document.hpp"

#include <algorithm>

#include <gemmi/cif.hpp>

#include "core/structures/input_file_parser.hpp"
#include "core/structures/text_lines.hpp"

namespace morphalyst {
namespace {

namespace pegtl = tao::pegtl;
namespace rules = gemmi::cif::rules;

// What the grammar's actions fill. Items of save frames (dictionary definitions) go to a
// scratch block that is thrown away.
struct DocumentState {
    // The document's own block list; a new block is appended each time a data_ or global_ heading
    // is matched.
    std::vector<CifBlock>& blocks;
    // Emptied at each save_ heading; the items and loops of a save frame land here and are never
    // copied into blocks.
    CifBlock frame_items;
    // Where item and loop actions write: the newest block, or frame_items inside a save frame.
    // block() dereferences it, so a heading must have set it first.
    CifBlock* current = nullptr;
    // The pair whose tag was just read; the item_value action fills its value. It points into the
    // pairs vector, so it is only used before that vector grows again.
    CifPair* open_pair = nullptr;

    CifBlock& block() { return *current; }
};

template <typename Input>
std::size_t line_of(const Input& in) {
    return in.iterator().line - 1;
}

template <typename Rule>
struct DocumentAction : pegtl::nothing<Rule> {};

template <>
struct DocumentAction<rules::datablockname> {
    template <typename Input>
    static void apply(const Input& in, DocumentState& state) {
        CifBlock& block = state.blocks.emplace_back();
        block.name = in.string();
        block.line = line_of(in);
        state.current = &block;
    }
};
template <>
struct DocumentAction<rules::str_global> {
    template <typename Input>
    static void apply(const Input& in, DocumentState& state) {
        CifBlock& block = state.blocks.emplace_back();
        // A global_ section gets a block of its own, so its items do not merge into the preceding
        // data block.
        block.name = "global_";
        block.line = line_of(in);
        state.current = &block;
    }
};
template <>
struct DocumentAction<rules::framename> {
    template <typename Input>
    static void apply(const Input&, DocumentState& state) {
        // Reset at each frame, so items never pile up across several save frames.
        state.frame_items = CifBlock{};
        state.current = &state.frame_items;
    }
};
template <>
struct DocumentAction<rules::endframe> {
    template <typename Input>
    static void apply(const Input&, DocumentState& state) {
        // After a frame closes, items go again to the enclosing data block, which is the last one
        // appended.
        state.current = &state.blocks.back();
    }
};
template <>
struct DocumentAction<rules::item_tag> {
    template <typename Input>
    static void apply(const Input& in, DocumentState& state) {
        CifPair& pair = state.block().pairs.emplace_back();
        pair.tag = normalise_cif_tag(in.string_view());
        // Set from the tag here, so a tag left without a value (empty raw text) still has a line
        // for messages; item_value overwrites both.
        pair.value.line = line_of(in);
        state.open_pair = &pair;
    }
};
template <>
struct DocumentAction<rules::item_value> {
    template <typename Input>
    static void apply(const Input& in, DocumentState& state) {
        state.open_pair->value = {in.string_view(), line_of(in)};
    }
};
template <>
struct DocumentAction<rules::str_loop> {
    template <typename Input>
    static void apply(const Input&, DocumentState& state) {
        // Each loop_ keyword opens an empty table; the loop_tag and loop_value actions then fill
        // the block's last table.
        state.block().loops.emplace_back();
    }
};
template <>
struct DocumentAction<rules::loop_tag> {
    template <typename Input>
    static void apply(const Input& in, DocumentState& state) {
        CifTable& loop = state.block().loops.back();
        // The table's line is that of its first tag, not that of the loop_ keyword.
        if (loop.tags.empty()) loop.line = line_of(in);
        loop.tags.push_back(normalise_cif_tag(in.string_view()));
    }
};
template <>
struct DocumentAction<rules::loop_value> {
    template <typename Input>
    static void apply(const Input& in, DocumentState& state) {
        // Values are stored flat; rows exist only through the tag count, as in CifTable::at.
        state.block().loops.back().values.push_back({in.string_view(), line_of(in)});
    }
};

// The grammar's own words for the faults it names; anything else is text outside the grammar.
std::string describe_parse_error(std::string_view message) {
    if (message == "parse error") return "text that is no CIF value, tag or keyword";
    return std::string(message);
}

}  // namespace

std::size_t CifTable::find_column(std::string_view tag) const {
    // The first matching tag wins; its position is the column index.
    const auto found = std::find(tags.begin(), tags.end(), tag);
    return found == tags.end() ? std::string::npos : static_cast<std::size_t>(found - tags.begin());
}

const CifPair* CifBlock::find_pair(std::string_view tag) const {
    for (const CifPair& pair : pairs) {
        // Linear scan that returns the first pair with the tag, so an item given twice yields its
        // earlier occurrence.
        if (pair.tag == tag) return &pair;
    }
    return nullptr;
}

const CifTable* CifBlock::find_loop(std::string_view tag) const {
    for (const CifTable& loop : loops) {
        if (loop.find_column(tag) != std::string::npos) return &loop;
    }
    return nullptr;
}

CifDocument::CifDocument(std::string text, const std::string& filename) {
    // A byte-order mark is no CIF text; lone carriage returns (old Mac files) end lines
    // like line feeds, so that text fields and line numbers come out right.
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    // Only a carriage return not followed by a line feed is rewritten, in place, so the text keeps
    // its length; in a CRLF pair the line feed ends the line. Example: "a\rb\r\n" becomes
    // "a\nb\r\n".
    for (std::size_t i = text.find('\r'); i != std::string::npos; i = text.find('\r', i + 1)) {
        if (i + 1 == text.size() || text[i + 1] != '\n') text[i] = '\n';
    }
    // Stored on the heap before parsing, so every CifValue view points into this string for as
    // long as the document lives.
    text_ = std::make_unique<const std::string>(std::move(text));
    DocumentState state{blocks_, {}, nullptr, nullptr};
    pegtl::memory_input<> input(text_->data(), text_->size(), filename);
    bool matched = false;
    try {
        // gemmi's Errors control turns grammar failures into pegtl::parse_error carrying its own
        // messages; a false return means the grammar did not match.
        matched = pegtl::parse<rules::file, DocumentAction, gemmi::cif::Errors>(input, state);
    } catch (const pegtl::parse_error& error) {
        std::size_t line = error.positions().empty() ? 0 : error.positions().front().line - 1;
        // The grammar reports an unterminated text field at the end of the file; the line to
        // cite is its opening ";", the last line that begins with one.
        if (error.message() == "unterminated text field") {
            const std::size_t opening = text_->rfind("\n;");
            line = opening == std::string::npos ? 0 : static_cast<std::size_t>(std::count(text_->begin(), text_->begin() + static_cast<std::ptrdiff_t>(opening) + 1, '\n'));
        }
        throw InputFileError("Could not read the input file " + filename + " as CIF: " +
                             describe_parse_error(error.message()) + " at line " + line_number_text(line) +
                             ". Got the following line: " + quote_for_message(line_text(line)));
    }
    // Both a failed match and text without any data_ heading end with this message.
    if (!matched || blocks_.empty()) {
        throw InputFileError("Could not read the input file " + filename +
                             " as CIF: it holds no data block (a line starting with data_).");
    }
}

std::string_view CifDocument::line_text(std::size_t line) const {
    if (line_starts_.empty()) {
        line_starts_.push_back(0);
        for (std::size_t i = 0; i < text_->size(); ++i) {
            if ((*text_)[i] == '\n') line_starts_.push_back(i + 1);
        }
    }
    // A line beyond the text gives an empty view rather than an exception.
    if (line >= line_starts_.size()) return {};
    const std::size_t start = line_starts_[line];
    const std::size_t end = line + 1 < line_starts_.size() ? line_starts_[line + 1] : text_->size();
    return trim(std::string_view(*text_).substr(start, end - start));
}

std::string_view get_cif_value_text(std::string_view raw) {
    // Only the first character is checked; the last one is dropped as its closing quote, so "'P
    // 1'" gives "P 1".
    if (raw.size() >= 2 && (raw.front() == '\'' || raw.front() == '"')) return raw.substr(1, raw.size() - 2);
    if (!raw.empty() && raw.front() == ';') {
        // ";" text "\n;": the text between the delimiters, without the line breaks after the
        // first and before the last.
        std::string_view body = raw.substr(1, raw.size() - 2);
        if (body.starts_with("\r\n")) body.remove_prefix(2);
        else if (body.starts_with('\n')) body.remove_prefix(1);
        if (body.ends_with('\n')) body.remove_suffix(1);
        if (body.ends_with('\r')) body.remove_suffix(1);
        return body;
    }
    return raw;
}

bool is_unknown_cif_value(std::string_view raw) { return raw.empty() || raw == "?" || raw == "."; }

std::string normalise_cif_tag(std::string_view tag) {
    std::string normalised(tag);
    bool dot_seen = false;
    for (char& c : normalised) {
        // Only ASCII letters change case.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        // Only the first dot becomes an underscore: "_Atom_Site.Fract_X" gives
        // "_atom_site_fract_x"; any later dot stays.
        if (c == '.' && !dot_seen) {
            c = '_';
            dot_seen = true;
        }
    }
    return normalised;
}

}  // namespace morphalyst
