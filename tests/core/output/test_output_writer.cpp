/*
 * Drives the real output writer through MainProcess on hand-built fakes, so file names, counts and
 * table rows can be checked without any fitting. FakeStructure owns FakeArrangements, which own
 * FakeFits. FakeComponents hands the prepared structure to the process and forwards writing to
 * morphalyst::write_output_files. Each fit reports a model hull volume only after its
 * arrangement's round_out_arrangement has marked it built. The tests then show whether the writer
 * rounds out the fits it writes before it builds the fit table. WriterRun bundles settings,
 * components and process, and calls run() so that every test starts with the structure in place.
 */
#include "core/output/output_writer.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "core/output/output_folder.hpp"
#include "core/run/main_process.hpp"
#include "output_test_folder.hpp"
#include "report_fixtures.hpp"

using namespace morphalyst;
using namespace morphalyst::testing;

namespace fs = std::filesystem;

namespace {

// Fit whose report data is fixed by the test; name() and full_name() both return name_.
struct FakeFit final : FitView {
    FitReportData data;
    std::string name_;
    double built_hull_volume = 0.0;
    bool hull_built = false;

    const std::string& name() const override { return name_; }
    const std::string& full_name() const override { return name_; }
    double delta() const override { return data.delta; }
    const std::vector<Warning>& warnings() const override { return data.warnings; }
    FitReportData output_data() const override {
        FitReportData out = data;
        // Until round_out_arrangement marks this fit built, its model volume reads 0.0, which the
        // fit table prints as 0.000.
        out.hull_volume = hull_built ? built_hull_volume : 0.0;
        return out;
    }
};

// Arrangement with fixed counts (3 fit attempts, 1 discarded) whose only_best flag both cuts the
// written fits to the first one and limits which fits get a hull.
struct FakeArrangement final : ArrangementView {
    ArrangementReportData data;
    std::vector<std::unique_ptr<FakeFit>> fits;
    std::vector<Warning> warnings_;
    bool only_best = false;
    int n_round_outs = 0;

    ArrangementKey key() const override { return {data.filename, data.identifier, 0.0}; }
    // The function-local static keeps the returned reference valid after the call returns.
    const std::vector<std::string>& matching_model_names() const override {
        static const std::vector<std::string> none;
        return none;
    }
    void fit_all_matching_models() override {}
    int n_fit_attempts() const override { return 3; }
    int n_auxiliary_fits() const override { return 0; }
    int n_discarded_fits() const override { return 1; }
    int n_skipped_fits() const override { return 0; }
    std::vector<const FitView*> model_objects() const override {
        std::vector<const FitView*> out;
        for (const auto& fit : fits) out.push_back(fit.get());
        return out;
    }
    void sort_fit_tree_by_delta() override {}
    std::vector<const FitView*> fits_in_tree_order() const override { return model_objects(); }
    const std::vector<Warning>& warnings() const override { return warnings_; }
    // n_round_outs counts calls; min keeps an arrangement without fits, such as the lone Fe atom,
    // from indexing fits[0].
    void round_out_arrangement() override {
        ++n_round_outs;
        const std::size_t n_written = only_best ? std::min<std::size_t>(1, fits.size()) : fits.size();
        for (std::size_t i = 0; i < n_written; ++i) fits[i]->hull_built = true;
    }
    // Same cut as round_out_arrangement, so exactly the fits that get a hull are the ones written.
    std::vector<const FitView*> models_to_write_home_about() const override {
        auto all = model_objects();
        if (only_best && !all.empty()) all.resize(1);
        return all;
    }
    ArrangementReportData output_data() const override { return data; }
};

// The default filename matches the single input filename set in WriterRun.
struct FakeStructure final : StructureView {
    std::string filename_ = "square.cif";
    std::vector<std::unique_ptr<FakeArrangement>> arrangements;
    std::vector<Warning> warnings_;
    const std::string& filename() const override { return filename_; }
    void create_coordination_environments() override {}
    void create_molecules() override {}
    std::vector<ArrangementView*> arrangement_objects() const override {
        std::vector<ArrangementView*> out;
        for (const auto& a : arrangements) out.push_back(a.get());
        return out;
    }
    const std::vector<Warning>& warnings() const override { return warnings_; }
};

// Hands out one prepared structure and writes with the real output writer.
struct FakeComponents final : RunComponents {
    // mutable because create_structure is const. Moving out of it leaves prepared null, so only
    // the first call gets the structure.
    mutable std::unique_ptr<FakeStructure> prepared;
    std::unique_ptr<StructureView> create_structure(const RunSettings&, const std::string&,
                                                    const InputFileData&) const override {
        return std::move(prepared);
    }
    const std::set<std::string>* find_element_wildcard(const std::string&) const override { return nullptr; }
    // Uses the real writer, so the tests below exercise the production file writing on fake data.
    int write_output_files(MainProcess& process) const override { return morphalyst::write_output_files(process); }
};

// One structure with the square environment and two fits of it (the second one poor and
// renamed with a slash), and a lone atom that has nothing to write.
std::unique_ptr<FakeStructure> make_structure(bool only_best) {
    // The good fit keeps the delta from square_fit, and the poor one gets 3.5. The slash in the
    // poor fit's name shows up as an underscore in its file names (squ_are).
    auto structure = std::make_unique<FakeStructure>();
    auto square = std::make_unique<FakeArrangement>();
    square->data = square_environment();
    square->only_best = only_best;
    auto good = std::make_unique<FakeFit>();
    good->data = square_fit(square->data);
    good->name_ = "square[test]";
    good->built_hull_volume = 1.5;
    auto poor = std::make_unique<FakeFit>();
    poor->data = square_fit(square->data);
    poor->data.adjusted_name = "squ/are[test]";
    poor->data.delta = 3.5;
    poor->name_ = "squ/are[test]";
    poor->built_hull_volume = 2.5;
    square->fits.push_back(std::move(good));
    square->fits.push_back(std::move(poor));
    // The lone arrangement has no fits: it adds a row to the arrangement table but no report or
    // mini-CIF files.
    auto lone = std::make_unique<FakeArrangement>();
    lone->data.identifier = "Fe2_Fe";
    lone->data.composition = "Fe";
    lone->data.abbreviated_filename = "square";
    lone->data.fitted_atoms = {atom("Fe2", "Fe", {0.0, 0.0, 0.0}, 10.0)};
    structure->arrangements.push_back(std::move(square));
    structure->arrangements.push_back(std::move(lone));
    return structure;
}

// Member order matters: components is declared before process, so it is destroyed after the
// process that holds a reference to it.
struct WriterRun {
    FakeComponents components;
    std::unique_ptr<MainProcess> process;
    FakeStructure* structure = nullptr;

    WriterRun(const std::string& input_dir, bool only_best = false, bool overwrite = true) {
        components.prepared = make_structure(only_best);
        // The raw pointer is taken before ownership leaves components.prepared through
        // create_structure.
        structure = components.prepared.get();
        RunSettings settings;
        settings.input_dir = input_dir;
        settings.input_filenames = {"square.cif"};
        // An empty input-file data entry for the one filename.
        settings.dict_input_file_data["square.cif"] = {};
        settings.output_atom_specific = true;
        settings.output_minifract = true;
        settings.output_only_best_model = only_best;
        settings.overwrite_output = overwrite;
        process = std::make_unique<MainProcess>(settings, components);
        process->run();
    }
};

// Collects file names into a sorted set, so folder contents compare regardless of directory order.
std::set<std::string> folder_entries(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

}  // namespace

// 9 files: two mini-CIFs for each of the two fits, .out and .aso for the square arrangement only,
// the two tables and the log.
TEST(OutputWriter, WritesEveryFileOnceAndEnumeratesASecondWriting) {
    TemporaryFolder temporary;
    WriterRun run(temporary.text());
    run.process->write_output_files();
    EXPECT_EQ(run.process->n_output, 9);
    const fs::path folder = temporary.path() / "morphalyst_output";
    const std::set<std::string> first{"square_minicart_Fe1_FeO4_square[test]_5.cif",
                                      "square_minifract_Fe1_FeO4_square[test]_5.cif",
                                      "square_minicart_Fe1_FeO4_squ_are[test]_4.cif",
                                      "square_minifract_Fe1_FeO4_squ_are[test]_4.cif",
                                      "square_Fe1_FeO4.out",
                                      "square_Fe1_FeO4.aso",
                                      "real_atom_arrangements.csv",
                                      "model_fits.csv",
                                      "morphalyst_report.log"};
    EXPECT_EQ(folder_entries(folder), first);
    EXPECT_TRUE(read_file(folder / "morphalyst_report.log")
                    .starts_with("Fitted 2 different models to 2 atom arrangements found in 1 crystal structure\n"));
    EXPECT_TRUE(read_file(folder / "square_Fe1_FeO4.out").starts_with("central atom: Fe1 | overall composition: FeO4\n"));

    // A second write into the same folder adds a copy of every file with _1 before the extension.
    // n_output stays 9 because it counts the current writing only.
    run.process->write_output_files();
    EXPECT_EQ(run.process->n_output, 9);
    const std::set<std::string> entries = folder_entries(folder);
    EXPECT_EQ(entries.size(), 18u);
    for (const char* name : {"square_Fe1_FeO4_1.out", "square_Fe1_FeO4_1.aso", "model_fits_1.csv",
                             "morphalyst_report_1.log", "square_minicart_Fe1_FeO4_square[test]_5_1.cif"}) {
        EXPECT_TRUE(entries.contains(name)) << name;
    }
    EXPECT_TRUE(run.process->warnings.empty());
}

// With only_best, 7 files: two mini-CIFs of the first fit, the two reports, two tables and the
// log.
TEST(OutputWriter, OnlyTheBestFitIsWrittenButTheFitTableListsEveryFit) {
    TemporaryFolder temporary;
    WriterRun run(temporary.text(), /*only_best=*/true);
    // Requests an sc1 column among the free parameters of the fit table.
    run.process->set_all_free_parameters = {"sc1"};
    run.process->write_output_files();
    EXPECT_EQ(run.process->n_output, 7);
    const fs::path folder = temporary.path() / "morphalyst_output";
    EXPECT_FALSE(fs::exists(folder / "square_minicart_Fe1_FeO4_squ_are[test]_4.cif"));
    const std::string table = read_file(folder / "model_fits.csv");
    EXPECT_NE(table.find("\nsquare.cif,Fe1_FeO4,square[test],5,4.57800,1,0.133,1.500,yes,,0.99000,,"),
              std::string::npos);
    // The unwritten poor fit is still listed, but its model volume is 0.000 because it was never
    // rounded out.
    EXPECT_NE(table.find("\nsquare.cif,Fe1_FeO4,squ/are[test],5,3.50000,1,0.133,0.000,yes,,0.99000,,"),
              std::string::npos);
    const std::string arrangements = read_file(folder / "real_atom_arrangements.csv");
    // The lone Fe2 arrangement gets a row of zeros with a vertex count of 1.
    EXPECT_NE(arrangements.find("\nsquare.cif,Fe1_FeO4,5,0.133,0.5,70.0,3.0,8.000\nsquare.cif,Fe2_Fe,1,0.000,0.0,0.0,"
                                "0.0,0.000"),
              std::string::npos);
}

// With overwrite_output off, a file already in the folder is left as it is, and the new report
// goes to the enumerated name.
TEST(OutputWriter, ExistingFilesAreKeptWhenNotOverwriting) {
    TemporaryFolder temporary;
    fs::create_directory(temporary.path() / "morphalyst_output");
    write_file(temporary.path() / "morphalyst_output" / "square_Fe1_FeO4.out", "mine");
    WriterRun run(temporary.text(), false, /*overwrite=*/false);
    run.process->write_output_files();
    EXPECT_EQ(read_file(temporary.path() / "morphalyst_output" / "square_Fe1_FeO4.out"), "mine");
    EXPECT_TRUE(fs::exists(temporary.path() / "morphalyst_output" / "square_Fe1_FeO4_1.out"));
}

// A directory named like an output file makes that one file fail. The failure becomes a single
// warning and n_output is still 9.
TEST(OutputWriter, AFileInTheWayIsReportedAndTheRestIsWritten) {
    TemporaryFolder temporary;
    fs::create_directories(temporary.path() / "morphalyst_output" / "model_fits.csv");
    WriterRun run(temporary.text());
    run.process->write_output_files();
    EXPECT_EQ(run.process->n_output, 9);
    ASSERT_EQ(run.process->warnings.size(), 1u);
    EXPECT_EQ(run.process->warnings[0].detail,
              "    name output file: model_fits.csv | directory: " + temporary.text() +
                  "morphalyst_output/ | reason: Is a directory");
    EXPECT_TRUE(fs::exists(temporary.path() / "morphalyst_output" / "morphalyst_report.log"));
    // compile_warnings turns the process's warning list into the count n_warnings.
    run.process->compile_warnings();
    EXPECT_EQ(run.process->n_warnings, 1);
}

// A missing input folder throws OutputFolderError before any output folder is created or any file
// is counted.
TEST(OutputWriter, AMissingInputFolderStopsBeforeWritingAnything) {
    TemporaryFolder temporary;
    WriterRun run(temporary.text() + "missing/");
    EXPECT_THROW(run.process->write_output_files(), OutputFolderError);
    EXPECT_FALSE(fs::exists(temporary.path() / "missing"));
    EXPECT_EQ(run.process->n_output, 0);
}
