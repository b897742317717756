/*
 * Supplies the program's RunComponents as one private implementation that forwards each request to
 * another subsystem: structures become RunStructure objects, wildcard lookups go to the element
 * wildcard table and output goes to the output writer.
 */
#include "core/run/run_components.hpp"

#include "core/output/output_writer.hpp"
#include "core/run/library_run_objects.hpp"
#include "core/structures/element_wildcards.hpp"

namespace morphalyst {
namespace {

class DefaultRunComponents final : public RunComponents {
public:
    std::unique_ptr<StructureView> create_structure(const RunSettings& settings, const std::string& filename,
                                                    const InputFileData& data) const override {
        return std::make_unique<RunStructure>(settings, filename, data);
    }
    const std::set<std::string>* find_element_wildcard(const std::string& text) const override {
        // Qualified, because inside the class the unqualified name would find this member and call
        // it again.
        return morphalyst::find_element_wildcard(text);
    }
    int write_output_files(MainProcess& process) const override { return morphalyst::write_output_files(process); }
};

}  // namespace

const RunComponents& default_run_components() {
    // A function-local static, built once on the first call and shared by every caller.
    static const DefaultRunComponents components;
    return components;
}

}  // namespace morphalyst
