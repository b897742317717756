#pragma once
// What the run driver requires of the objects a run builds: structures own arrangements,
// arrangements own fits. The classes of those subsystems implement these views; the driver
// never owns more than the structures.

#include <string>
#include <vector>

#include "core/output/report_data.hpp"
#include "core/settings/arrangement_key.hpp"
#include "core/base/warnings.hpp"

namespace morphalyst {

class FitView {
public:
    virtual ~FitView() = default;
    virtual const std::string& name() const = 0;       // the plain model name
    virtual const std::string& full_name() const = 0;  // with "[dextro]", "[laevo]" or "[racemic]"
    virtual double delta() const = 0;
    virtual const std::vector<Warning>& warnings() const = 0;
    // The fit's results as the output files show them. Fits that cannot be written throw
    // std::logic_error.
    virtual FitReportData output_data() const;
};

class ArrangementView {
public:
    virtual ~ArrangementView() = default;
    // Equality with the entries of set_ignored_arrangements.
    virtual ArrangementKey key() const = 0;
    virtual const std::vector<std::string>& matching_model_names() const = 0;
    virtual void fit_all_matching_models() = 0;
    // Drops every fit and resets the fit counters, so that the arrangement can be fitted
    // anew as if just built. Arrangements that keep no fits have nothing to drop.
    virtual void discard_fits() {}
    // Counters covering all fits made since the arrangement was built.
    virtual int n_fit_attempts() const = 0;
    virtual int n_auxiliary_fits() const = 0;
    virtual int n_discarded_fits() const = 0;
    virtual int n_skipped_fits() const = 0;
    // Fits whose delta the assignment refinement lowered.
    virtual int n_refined_fits() const { return 0; }
    // The reported fits, ascending in delta.
    virtual std::vector<const FitView*> model_objects() const = 0;
    // Sorts the tree of fits from its root by delta (children before parents).
    virtual void sort_fit_tree_by_delta() = 0;
    // The contents of the fit tree in depth-first order from the root, the root's own
    // content ("zero_model") first, a fit reachable along several paths once per path.
    virtual std::vector<const FitView*> fits_in_tree_order() const = 0;
    virtual const std::vector<Warning>& warnings() const = 0;

    // Output files. Before writing: choose the fits to write and build their model hulls.
    virtual void round_out_arrangement() {}
    // The fits chosen by the last round_out_arrangement.
    virtual std::vector<const FitView*> models_to_write_home_about() const { return model_objects(); }
    // The atoms and geometry as the output files show them. Arrangements that cannot be
    // written throw std::logic_error.
    virtual ArrangementReportData output_data() const;
};

class StructureView {
public:
    virtual ~StructureView() = default;
    virtual const std::string& filename() const = 0;
    // Fill the structure's arrangements: one per central atom and coordination sphere,
    // or molecules and framework excerpts.
    virtual void create_coordination_environments() = 0;
    virtual void create_molecules() = 0;
    virtual std::vector<ArrangementView*> arrangement_objects() const = 0;
    virtual const std::vector<Warning>& warnings() const = 0;
};

}  // namespace morphalyst
