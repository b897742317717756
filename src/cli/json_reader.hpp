#pragma once
// Reads JSON text back into the command line's JSON document type: the lines of a batch's
// JSON Lines file, for resuming and merging.

#include <stdexcept>
#include <string_view>

#include "cli/json_writer.hpp"

namespace morphalyst::cli {

// Text that is no complete JSON document; the message names the byte offset.
class JsonSyntaxError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses one document (surrounding white space allowed). Whole numbers that fit 64 bits are
// read as integers, every other number as a double. Nesting deeper than 200 levels is refused
// rather than recursed into.
Json parse_json(std::string_view text);

}  // namespace morphalyst::cli
