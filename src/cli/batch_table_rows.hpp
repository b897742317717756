#pragma once
// The rows of the two run tables as JSON, so that a merge of batch lines writes exactly the
// tables one run over the same files writes. Numbers keep every bit: finite ones as the
// shortest exact literal, others as the strings "nan", "inf" and "-inf".

#include <stdexcept>

#include "cli/json_writer.hpp"
#include "core/output/run_tables.hpp"

namespace morphalyst::cli {

// A batch line that does not hold what it should; the text is the complete message.
class BatchLineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

Json exact_number_json(double x);
Json arrangement_row_json(const ArrangementTableRow& row);
Json fit_row_json(const FitTableRow& row);

// Throw BatchLineError naming the missing or malformed member.
double read_exact_number(const Json& value, const char* member);
ArrangementTableRow read_arrangement_row(const Json& value);
FitTableRow read_fit_row(const Json& value);

// A member of an object, or BatchLineError naming it.
const Json& require_member(const Json& object, const char* member);
std::string read_string_member(const Json& object, const char* member);
std::int64_t read_integer_member(const Json& object, const char* member);

}  // namespace morphalyst::cli
