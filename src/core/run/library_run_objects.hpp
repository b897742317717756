#pragma once
// The run objects built from this program's own subsystems: model precursors, the general
// relation tree, and structures whose coordination environments are atom arrangements with
// their fits, each behind the view the run driver reads.

#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/fitting/atom_arrangement.hpp"
#include "core/models/general_symmetree.hpp"
#include "core/models/model_precursor.hpp"
#include "core/run/run_objects.hpp"
#include "core/settings/run_settings.hpp"
#include "core/structures/structure.hpp"
#include "core/structures/structure_tracing.hpp"

namespace morphalyst {

class RunFit final : public FitView {
public:
    RunFit(const ModelFit& model_fit, const AtomArrangement& owner) : fit(&model_fit), arrangement(&owner) {}
    const std::string& name() const override { return fit->name(); }
    const std::string& full_name() const override { return fit->full_name(); }
    double delta() const override { return fit->delta(); }
    const std::vector<Warning>& warnings() const override { return fit->warnings(); }
    // With the model hull of the arrangement's last rounding out (none for a fit not written).
    FitReportData output_data() const override;

    const ModelFit* fit;
    const AtomArrangement* arrangement;
};

class RunArrangement final : public ArrangementView {
public:
    explicit RunArrangement(std::unique_ptr<AtomArrangement> atom_arrangement);
    ArrangementKey key() const override { return arrangement->key(); }
    const std::vector<std::string>& matching_model_names() const override { return arrangement->matching_model_names; }
    void fit_all_matching_models() override;
    void discard_fits() override;
    int n_fit_attempts() const override { return arrangement->n_fit_attempts; }
    int n_auxiliary_fits() const override { return arrangement->n_auxiliary_fits; }
    int n_discarded_fits() const override { return arrangement->n_discarded_fits; }
    int n_skipped_fits() const override { return arrangement->n_skipped_fits; }
    int n_refined_fits() const override { return arrangement->n_refined_fits; }
    std::vector<const FitView*> model_objects() const override;
    void sort_fit_tree_by_delta() override { arrangement->sort_fit_tree_by_delta(); }
    std::vector<const FitView*> fits_in_tree_order() const override;
    const std::vector<Warning>& warnings() const override { return arrangement->warnings; }
    void round_out_arrangement() override { arrangement->round_out_arrangement(); }
    std::vector<const FitView*> models_to_write_home_about() const override;
    ArrangementReportData output_data() const override;

    std::unique_ptr<AtomArrangement> arrangement;

private:
    const FitView* view_of(const ModelFit* fit) const;
    // One view per fit, made when first asked for: a cache that does not change what the
    // arrangement shows.
    mutable std::deque<RunFit> fit_views_;
    mutable std::unordered_map<const ModelFit*, const RunFit*> views_by_fit_;
};

class RunStructure final : public StructureView {
public:
    // Throws StructureError when the file's structure cannot be built.
    RunStructure(const RunSettings& settings, const std::string& filename, const InputFileData& data);
    const std::string& filename() const override { return structure.filename; }
    void create_coordination_environments() override;
    void create_molecules() override;
    std::vector<ArrangementView*> arrangement_objects() const override;
    const std::vector<Warning>& warnings() const override { return structure.warnings; }

private:
    // The run's settings with the central atoms the file suggests, when the user set none.
    std::unique_ptr<const RunSettings> suggested_settings_;

public:
    Structure structure;
    StructureTracingState tracing_state;  // ligand copies and substituents live as long as the structure
    ArrangementContext context;
    std::vector<std::unique_ptr<RunArrangement>> arrangements;

private:
    // Adds the arrangement. A coordination environment larger than any model is passed over
    // with a warning (its size comes from absurd radii or cells); molecules and framework
    // excerpts are kept whatever their size, to be listed, measured and shown as too large
    // to draw.
    void add_arrangement(ArrangementRecord record, std::vector<std::shared_ptr<const std::deque<Atom>>> owned,
                         bool skip_oversized);
    [[noreturn]] void throw_out_of_memory(const std::string& task);

    int largest_arrangement_size_;
};

// The arrangements' view of a run's settings: flags, tables and lookups into the driver's
// containers.
ArrangementContext make_arrangement_context(const RunSettings& settings);

}  // namespace morphalyst
