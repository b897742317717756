/*
 * Writes a shape map in three forms: a fixed-width text table, CSV, and a JSON document. Each form
 * lists the mapped points first and then the gaps, which are arrangements lacking a fit of model
 * A, B or both. A point's interconversion coordinate is optional. count_on_path counts the points
 * that have one, and the table reports that count as those within deviation_max of the path.
 * Non-finite numbers print as nan or inf in the text and CSV, and become null in the JSON through
 * the number lambda.
 */
#include "cli/map_listing.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace morphalyst::cli {
namespace {

// For example, fixed(1.23456, 3) gives "1.235". Non-finite values get the fixed spellings nan, inf
// and -inf.
std::string fixed(double value, int decimals) {
    if (!std::isfinite(value)) return std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// A field containing a comma, quote, CR or LF is wrapped in quotes, and each inner quote is
// doubled. For example, a"b,c becomes "a""b,c".
std::string csv_field(const std::string& text) {
    if (text.find_first_of(",\"\n\r") == std::string::npos) return text;
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// With neither flag set, this returns "B".
std::string lacking_text(const ShapeMapGap& gap) {
    if (gap.lacks_a && gap.lacks_b) return "A B";
    return gap.lacks_a ? "A" : "B";
}

std::size_t count_on_path(const ShapeMap& map) {
    return static_cast<std::size_t>(
        std::count_if(map.points.begin(), map.points.end(), [](const ShapeMapPoint& p) { return p.coordinate.has_value(); }));
}

void pad(std::ostream& out, const std::string& text, std::size_t width, bool right) {
    // The text is never truncated: text longer than the width overflows the column.
    const std::size_t fill = width > text.size() ? width - text.size() : 0;
    if (right) out << std::string(fill, ' ') << text;
    else out << text << std::string(fill, ' ');
}

}  // namespace

void write_map_table(std::ostream& out, const ShapeMap& map) {
    out << "Shape map: A = " << map.model_a << ", B = " << map.model_b << ", S(A,B) = " << fixed(map.s_ab, 3) << "\n"
        << "Delta: deviation from the minimal distortion path (%); phi: interconversion coordinate A -> B (%),\n"
        << "given where Delta <= " << fixed(map.deviation_max, 1) << " %.\n\n";
    // The minimum widths are the lengths of the headers "file" and "arrangement", so the headers
    // always fit.
    std::size_t file_width = 4;
    std::size_t id_width = 11;
    for (const ShapeMapPoint& point : map.points) {
        file_width = std::max(file_width, point.filename.size());
        id_width = std::max(id_width, point.identifier.size());
    }
    // With no points, the table and its header are left out and only the summary lines follow.
    if (!map.points.empty()) {
        pad(out, "file", file_width, false);
        out << "  ";
        pad(out, "arrangement", id_width, false);
        out << "      S(A)      S(B)   Delta(%)   phi(%)\n";
        for (const ShapeMapPoint& point : map.points) {
            pad(out, point.filename, file_width, false);
            out << "  ";
            pad(out, point.identifier, id_width, false);
            // The widths 10, 10, 11 and 9 equal the lengths of the header cells "      S(A)", "
            // S(B)", "   Delta(%)" and "   phi(%)", so the values line up right-aligned under
            // them.
            pad(out, fixed(point.s_a, 3), 10, true);
            pad(out, fixed(point.s_b, 3), 10, true);
            pad(out, fixed(point.deviation, 2), 11, true);
            pad(out, point.coordinate ? fixed(*point.coordinate, 2) : "-", 9, true);
            out << "\n";
        }
        out << "\n";
    }
    out << map.points.size() << " arrangement" << (map.points.size() == 1 ? "" : "s") << " mapped, "
        << count_on_path(map) << " of them within " << fixed(map.deviation_max, 1) << " % of the path.\n";
    if (map.gaps.empty()) return;
    out << map.gaps.size() << " arrangement" << (map.gaps.size() == 1 ? " lacks" : "s lack")
        << " a fit of A or B and " << (map.gaps.size() == 1 ? "is" : "are") << " not mapped:\n";
    for (const ShapeMapGap& gap : map.gaps) {
        out << "  " << gap.filename << "  " << gap.identifier << "  no fit of ";
        if (gap.lacks_a && gap.lacks_b) out << map.model_a << " nor " << map.model_b;
        else out << (gap.lacks_a ? map.model_a : map.model_b);
        out << "\n";
    }
}

void write_map_csv(std::ostream& out, const ShapeMap& map) {
    // There are seven columns. Point rows end with an empty "lacking" field, and gap rows leave
    // the four numeric fields empty.
    out << "filename,identifier,S_A,S_B,path_deviation,interconversion_coordinate,lacking\n";
    for (const ShapeMapPoint& point : map.points) {
        out << csv_field(point.filename) << "," << csv_field(point.identifier) << "," << fixed(point.s_a, 6) << ","
            << fixed(point.s_b, 6) << "," << fixed(point.deviation, 4) << ","
            << (point.coordinate ? fixed(*point.coordinate, 4) : "") << ",\n";
    }
    for (const ShapeMapGap& gap : map.gaps) {
        // The five commas after the identifier leave S_A, S_B, path_deviation and
        // interconversion_coordinate empty before "lacking".
        out << csv_field(gap.filename) << "," << csv_field(gap.identifier) << ",,,,," << lacking_text(gap) << "\n";
    }
}

Json map_json(const ShapeMap& map) {
    // Non-finite values become null. path_deviation_max and the coordinate are added without this
    // check.
    const auto number = [](double value) { return std::isfinite(value) ? Json(value) : Json(); };
    Json document = Json::object();
    document.add("model_a", map.model_a);
    document.add("model_b", map.model_b);
    document.add("S_AB", number(map.s_ab));
    document.add("path_deviation_max", map.deviation_max);
    Json points = Json::array();
    for (const ShapeMapPoint& point : map.points) {
        Json entry = Json::object();
        entry.add("filename", point.filename);
        entry.add("identifier", point.identifier);
        entry.add("S_A", number(point.s_a));
        entry.add("S_B", number(point.s_b));
        entry.add("path_deviation", number(point.deviation));
        entry.add("interconversion_coordinate", point.coordinate ? Json(*point.coordinate) : Json());
        points.push_back(std::move(entry));
    }
    document.add("points", std::move(points));
    Json gaps = Json::array();
    for (const ShapeMapGap& gap : map.gaps) {
        Json entry = Json::object();
        entry.add("filename", gap.filename);
        entry.add("identifier", gap.identifier);
        Json lacking = Json::array();
        if (gap.lacks_a) lacking.push_back(map.model_a);
        if (gap.lacks_b) lacking.push_back(map.model_b);
        entry.add("lacking", std::move(lacking));
        gaps.push_back(std::move(entry));
    }
    // The gaps go under the key "lacking", and each gap's own "lacking" array names the models it
    // has no fit for.
    document.add("lacking", std::move(gaps));
    Json counts = Json::object();
    // The counts are cast to int64 so they are written as integers.
    counts.add("n_mapped", static_cast<std::int64_t>(map.points.size()));
    counts.add("n_near_path", static_cast<std::int64_t>(count_on_path(map)));
    counts.add("n_lacking", static_cast<std::int64_t>(map.gaps.size()));
    document.add("counts", std::move(counts));
    return document;
}

}  // namespace morphalyst::cli
