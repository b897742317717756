#pragma once
// The builders a run driver calls for the work of other subsystems: the structures, the
// element wildcards and the output files.
// Tests hand a driver their own components; the program uses default_run_components().

#include <memory>
#include <set>
#include <string>

#include "core/run/run_objects.hpp"
#include "core/settings/run_settings.hpp"

namespace morphalyst {

class MainProcess;

class RunComponents {
public:
    virtual ~RunComponents() = default;
    // A structure of one parsed file; it keeps a reference to the settings.
    virtual std::unique_ptr<StructureView> create_structure(const RunSettings& settings, const std::string& filename,
                                                            const InputFileData& data) const = 0;
    // The members of an element wildcard key such as "*M", or nullptr when the text is no
    // wildcard key.
    virtual const std::set<std::string>* find_element_wildcard(const std::string& text) const = 0;
    // Writes the output files of a run; returns the number of files written.
    virtual int write_output_files(MainProcess& process) const = 0;
};

// The components of the program as built so far. Work that no subsystem of this build can
// do yet fails with a std::logic_error saying so, and only when it is actually asked for:
// a run over no files needs none of it.
const RunComponents& default_run_components();

}  // namespace morphalyst
