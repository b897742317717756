/*
 * Tests the MainProcess driver against test doubles for fits, arrangements, structures and the
 * components that build them, plus a small model library with parent relations. prepare builds
 * structures through the components and gathers model names, precursors and criteria; run fits the
 * arrangements not ignored, counts fits and builds the display list of all objects;
 * compile_warnings gathers the warnings of process, structures, arrangements and reported fits.
 * The doubles record which calls they received, so each test checks both the driver's counters and
 * what it asked the subsystems to do.
 */
#include "core/run/main_process.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <map>

using namespace morphalyst;

namespace {

// Test doubles standing for the subsystems the driver calls.

struct TestFit final : FitView {
    // Returns fixed values, so the driver's counts and ordering can be checked against known names
    // and deltas.
    TestFit(std::string n, std::string full, double d, std::vector<Warning> w = {})
        : name_(std::move(n)), full_name_(std::move(full)), delta_(d), warnings_(std::move(w)) {}
    const std::string& name() const override { return name_; }
    const std::string& full_name() const override { return full_name_; }
    double delta() const override { return delta_; }
    const std::vector<Warning>& warnings() const override { return warnings_; }
    std::string name_, full_name_;
    double delta_;
    std::vector<Warning> warnings_;
};

// Its counts and model list stay empty until fit_all_matching_models sets fitted, so a test can
// tell which arrangements the driver fitted.
struct TestArrangement final : ArrangementView {
    ArrangementKey key_;
    std::vector<std::string> matching_;
    std::vector<TestFit> fits;       // fitted on demand, ascending delta
    std::vector<int> tree_order;     // indices into fits, the tree walk below the root
    std::vector<Warning> warnings_;
    bool fitted = false;
    bool sorted = false;
    // Always listed first by fits_in_tree_order as the root of the walk, with an infinite delta.
    TestFit zero{"zero_model", "zero_model", std::numeric_limits<double>::infinity()};

    ArrangementKey key() const override { return key_; }
    const std::vector<std::string>& matching_model_names() const override { return matching_; }
    void fit_all_matching_models() override { fitted = true; }
    // The fixed counts 7, 1, 2 and 3 make the driver's summed totals easy to check against one
    // fitted arrangement.
    int n_fit_attempts() const override { return fitted ? 7 : 0; }
    int n_auxiliary_fits() const override { return fitted ? 1 : 0; }
    int n_discarded_fits() const override { return fitted ? 2 : 0; }
    int n_skipped_fits() const override { return fitted ? 3 : 0; }
    std::vector<const FitView*> model_objects() const override {
        std::vector<const FitView*> out;
        if (fitted) for (const auto& fit : fits) out.push_back(&fit);
        return out;
    }
    void sort_fit_tree_by_delta() override { sorted = true; }
    // The walk follows tree_order as given, so an index repeated there yields the same fit twice;
    // the driver must list it once.
    std::vector<const FitView*> fits_in_tree_order() const override {
        std::vector<const FitView*> out{&zero};
        if (fitted) for (int i : tree_order) out.push_back(&fits[static_cast<std::size_t>(i)]);
        return out;
    }
    const std::vector<Warning>& warnings() const override { return warnings_; }
};

// made_by records which creation method the driver chose, coordination environments or molecules.
struct TestStructure final : StructureView {
    std::string filename_;
    std::vector<std::unique_ptr<TestArrangement>> arrangements;
    std::vector<Warning> warnings_;
    std::string made_by;
    const std::string& filename() const override { return filename_; }
    void create_coordination_environments() override { made_by = "coordination"; }
    void create_molecules() override { made_by = "molecules"; }
    std::vector<ArrangementView*> arrangement_objects() const override {
        std::vector<ArrangementView*> out;
        for (const auto& a : arrangements) out.push_back(a.get());
        return out;
    }
    const std::vector<Warning>& warnings() const override { return warnings_; }
};

// Hands each prepared structure to the process and keeps a raw pointer in made, so the test can
// inspect it after the process owns it.
struct TestComponents final : RunComponents {
    // Structures to hand out, by file name; built by the test beforehand.
    mutable std::map<std::string, std::unique_ptr<TestStructure>> prepared;
    mutable std::vector<TestStructure*> made;
    std::set<std::string> metals{"Fe", "Co"};
    mutable int n_output_calls = 0;

    std::unique_ptr<StructureView> create_structure(const RunSettings&, const std::string& filename,
                                                    const InputFileData&) const override {
        // An unknown file name makes at throw std::out_of_range.
        auto structure = std::move(prepared.at(filename));
        made.push_back(structure.get());
        return structure;
    }
    // Only "*M" is a wildcard, standing for Fe and Co; any other text gets null and is kept as
    // written.
    const std::set<std::string>* find_element_wildcard(const std::string& text) const override {
        return text == "*M" ? &metals : nullptr;
    }
    // Returns 10 on the first call, 20 on the second, so n_output shows how often output was
    // written.
    int write_output_files(MainProcess&) const override { return ++n_output_calls * 10; }
};

InfoRecord info(std::string point_group, int n_variables, std::set<std::string> tags = {}) {
    InfoRecord record;
    record.point_group = std::move(point_group);
    record.n_variables = n_variables;
    record.tags = std::move(tags);
    return record;
}

// A small library: octahedron and hexagon are parents of the trigonal antiprism.
std::shared_ptr<const ModelTables> small_tables() {
    // Three vertex counts: 6 with four models, 8 with two, 12 with one; their variable counts are
    // 0 for the rigid models and 2 for the dynamic ones.
    auto tables = std::make_shared<ModelTables>();
    tables->dict_model_names_by_cn = {
        {6, {"octahedron[platonic]", "hexagon[regular]", "trigonal_prism[-6m2]", "trigonal_antiprism[-3m]"}},
        {8, {"cube[platonic]", "square_antiprism[-82m]"}},
        {12, {"icosahedron[platonic]"}},
    };
    const std::pair<const char*, InfoRecord> infos[] = {
        {"octahedron[platonic]", info("m-3m", 0, {"#platonic", "#rigid"})},
        {"hexagon[regular]", info("6/mmm", 0, {"#planar", "#rigid"})},
        {"trigonal_prism[-6m2]", info("-6m2", 2, {"#prism", "#dynamic"})},
        {"trigonal_antiprism[-3m]", info("-3m", 2, {"#antiprism", "#dynamic"})},
        {"cube[platonic]", info("m-3m", 0, {"#platonic", "#rigid"})},
        {"square_antiprism[-82m]", info("-82m", 2, {"#antiprism", "#dynamic"})},
        {"icosahedron[platonic]", info("m-3-5", 0, {"#platonic", "#rigid"})},
    };
    for (const auto& [name, record] : infos) {
        tables->dict_model_bits_n_bobs[name] = record;
        tables->dict_model_blueprints[name] = {};
    }
    // Gives the cube a synonym, so keyword matching can reach it by "hexahedron".
    tables->dict_model_synonyms["cube[platonic]"] = {"hexahedron"};
    // The trigonal antiprism has two parents and the square antiprism one; icosahedron, hexagon
    // and the others have none.
    tables->dict_model_relations.insert_or_assign(
        "trigonal_antiprism[-3m]", ParentRelations{{"octahedron[platonic]", {}}, {"hexagon[regular]", {}}});
    tables->dict_model_relations.insert_or_assign("square_antiprism[-82m]", ParentRelations{{"cube[platonic]", {}}});
    return tables;
}

// The index is copied from the tables, since filtering works on the settings' own index rather
// than on the shared tables.
RunSettings settings_with(const Value& model_criteria, int f_min = 0, int f_max = 1000) {
    RunSettings settings;
    settings.model_tables = small_tables();
    settings.dict_model_names_by_cn = settings.model_tables->dict_model_names_by_cn;
    settings.model_criteria = CriteriaRecord::from_value(model_criteria);
    settings.f_min = f_min;
    settings.f_max = f_max;
    return settings;
}

// Flattens the index in vertex-count order, then list order, so expectations compare as one
// ordered list.
std::vector<std::string> all_names(const NamesByCount& index) {
    std::vector<std::string> names;
    for (const auto& [count, list] : index) names.insert(names.end(), list.begin(), list.end());
    return names;
}

}  // namespace

// With default settings and no input files, preparing and running must leave every counter at zero
// and compile no warnings for any registry key.
TEST(MainProcess, DefaultsAlonePrepareAndRunWithZeroCountsAndAnEmptyRegistry) {
    MainProcess process(DICT_INPUT_DEFAULT());
    EXPECT_EQ(process.output_dir, "morphalyst_output/");
    process.prepare();
    EXPECT_TRUE(process.structures.empty());
    EXPECT_NE(process.dict_general_symmetree_nodes(), nullptr);
    // Without model criteria every model stays.
    EXPECT_EQ(process.dict_process.dict_model_names_by_cn, DICT_MODEL_NAMES_BY_CN());
    process.run();
    for (int n : {process.n_structures, process.n_arrangements, process.n_models, process.n_unique_models,
                  process.n_fit_attempts, process.n_auxiliary_fits, process.n_discarded_fits, process.n_skipped_fits,
                  process.n_output}) {
        EXPECT_EQ(n, 0);
    }
    EXPECT_TRUE(process.all_objects.empty());
    EXPECT_TRUE(process.set_all_model_names().empty());
    EXPECT_TRUE(process.dict_model_precursors().empty());
    process.compile_warnings();
    EXPECT_EQ(process.n_warnings, 0);
    EXPECT_TRUE(process.dict_warnings.empty());
    for (const auto& entry : WARNING_REGISTRY) EXPECT_TRUE(process.dict_warnings.details(entry.key).empty());

    const MainProcess& zero = ZERO_PROCESS();
    EXPECT_TRUE(zero.structures.empty());
    EXPECT_EQ(zero.n_structures, 0);
    EXPECT_EQ(zero.dict_process.connectivity, "radii");
}

// Construction appends "morphalyst_output/" to input_dir, clears model names left in the settings,
// and works on a copy: changing d_min in the process leaves the caller's 0.5 unchanged.
TEST(MainProcess, ConstructionCopiesTheRecordAndEmptiesTheDriverEntries) {
    RunSettings settings;
    settings.input_dir = "/data/";
    settings.set_all_model_names = {"left over"};
    settings.model_criteria = CriteriaRecord::from_value(Value::map({{"or", Value::list({"cube"})}}));
    MainProcess process(settings);
    EXPECT_EQ(process.output_dir, "/data/morphalyst_output/");
    EXPECT_TRUE(process.set_all_model_names().empty());
    process.dict_process.d_min = 1.0;
    EXPECT_EQ(settings.d_min, 0.5);
}

// Bounds apply to the models' variable counts: with 1 to 5 the icosahedron (0 variables, no
// children) drops, while octahedron, hexagon and cube return only as auxiliary parents. Matching
// is by substring and case-sensitive: '3m' hits the point group m-3m of octahedron and cube and
// the name trigonal_antiprism[-3m], which brings its parent hexagon in as auxiliary; 'Octahedron'
// hits nothing.
TEST(MainProcess, ModelFilterSelectsByKeywordsBoundsAndAncestors) {
    const auto list = [](std::initializer_list<Value> items) { return Value::list(items); };
    struct Case {
        const char* what;
        Value criteria;
        int f_min, f_max;
        std::vector<std::string> kept;  // index order
        std::set<std::string> auxiliary;
    };
    const Case cases[] = {
        {"an empty map switches the filter off, bounds included", Value::map({}), 1, 1,
         all_names(small_tables()->dict_model_names_by_cn), {}},
        {"empty lists keep every model within the bounds (and their parents)",
         Value::map({{"and", list({})}, {"or", list({})}}), 1, 5,
         {"octahedron[platonic]", "hexagon[regular]", "trigonal_prism[-6m2]", "trigonal_antiprism[-3m]",
          "cube[platonic]", "square_antiprism[-82m]"},
         {"octahedron[platonic]", "hexagon[regular]", "cube[platonic]"}},
        {"'3m' matches names and point groups containing it", Value::map({{"or", list({"3m"})}}), 0, 1000,
         {"octahedron[platonic]", "hexagon[regular]", "trigonal_antiprism[-3m]", "cube[platonic]"},
         {"hexagon[regular]"}},
        {"tags and synonyms are keywords", Value::map({{"or", list({"hexahedron", "#prism"})}}), 0, 1000,
         {"trigonal_prism[-6m2]", "cube[platonic]"}, {}},
        {"'not' removes", Value::map({{"or", list({"#platonic"})}, {"not", list({"cube"})}}), 0, 1000,
         {"octahedron[platonic]", "icosahedron[platonic]"}, {}},
        {"only 'not' starts from every model", Value::map({{"not", list({"#rigid"})}}), 0, 1000,
         {"octahedron[platonic]", "hexagon[regular]", "trigonal_prism[-6m2]", "trigonal_antiprism[-3m]",
          "cube[platonic]", "square_antiprism[-82m]"},
         {"octahedron[platonic]", "hexagon[regular]", "cube[platonic]"}},
        {"with 'and' criteria, 'or' criteria change nothing",
         Value::map({{"and", list({"#dynamic", "anti"})}, {"or", list({"icosahedron", "prism"})}}), 0, 1000,
         {"octahedron[platonic]", "hexagon[regular]", "trigonal_antiprism[-3m]", "cube[platonic]",
          "square_antiprism[-82m]"},
         {"octahedron[platonic]", "hexagon[regular]", "cube[platonic]"}},
        {"a parent outside the bounds still comes in", Value::map({{"or", list({"trigonal_antiprism"})}}), 1, 1000,
         {"octahedron[platonic]", "hexagon[regular]", "trigonal_antiprism[-3m]"},
         {"octahedron[platonic]", "hexagon[regular]"}},
        {"a criterion matching nothing empties the index", Value::map({{"or", list({"Octahedron"})}}), 0, 1000, {},
         {}},
    };
    // Each case uses fresh components and a fresh process, building the symmetrees before
    // filtering as the driver needs for the parent relations.
    for (const auto& c : cases) {
        const TestComponents components;
        MainProcess process(settings_with(c.criteria, c.f_min, c.f_max), components);
        process.construct_symmetrees();
        process.filter_model_names();
        EXPECT_EQ(all_names(process.dict_process.dict_model_names_by_cn), c.kept) << c.what;
        EXPECT_EQ(process.set_auxiliary_model_names(), c.auxiliary) << c.what;
        // Filtering must drop a vertex count whose list ends up empty rather than keep it with no
        // models.
        for (const auto& [count, names] : process.dict_process.dict_model_names_by_cn) {
            EXPECT_FALSE(names.empty()) << c.what << ": vertex count " << count << " kept without models";
        }
    }
}

// Drives a whole preparation and run over two structures, one ignored arrangement and a fit tree
// with a repeated node, then checks counters, display order, warnings and automatic output.
TEST(MainProcess, PrepareAndRunOverStructures) {
    TestComponents components;
    const auto make_arrangement = [](std::string file, std::string id, std::vector<std::string> matching) {
        auto a = std::make_unique<TestArrangement>();
        a->key_ = {std::move(file), std::move(id), 10.0};
        a->matching_ = std::move(matching);
        return a;
    };
    auto first = std::make_unique<TestStructure>();
    first->filename_ = "a.cif";
    first->warnings_ = {{WarningKey::graph_overload, "    s1"}};
    first->arrangements.push_back(make_arrangement("a.cif", "Fe1_FeO6", {"octahedron[platonic]", "trigonal_antiprism[-3m]"}));
    auto& fitted = *first->arrangements.back();
    fitted.fits = {TestFit("trigonal_antiprism[-3m]", "trigonal_antiprism[-3m]", 0.5, {{WarningKey::slow_convergence, "    f1"}}),
                   TestFit("octahedron[platonic]", "octahedron[platonic]", 1.0),
                   TestFit("cube[platonic]", "cube[platonic][dextro]", 2.0),
                   TestFit("cube[platonic]", "cube[platonic][laevo]", 2.0)};
    // Index 0 (the antiprism) is reached twice, yet it must appear once in the display list.
    fitted.tree_order = {1, 0, 2, 3, 0};  // the antiprism reached twice
    fitted.warnings_ = {{WarningKey::convex_hull_arrangement, "    a1"}};
    // This arrangement is named in set_ignored_arrangements by file, identifier and the same 10.0
    // as its key, so run must not fit it.
    first->arrangements.push_back(make_arrangement("a.cif", "Co1_CoO6", {"hexagon[regular]", "bailar_twist[dynamic]"}));
    first->arrangements.back()->fits = {TestFit("hexagon[regular]", "hexagon[regular]", 3.0, {{WarningKey::worse_than_parent, "    f2"}})};
    first->arrangements.back()->tree_order = {0};
    first->arrangements.back()->warnings_ = {{WarningKey::convex_hull_arrangement, "    a2"}};
    auto second = std::make_unique<TestStructure>();
    second->filename_ = "b.xyz";
    components.prepared["a.cif"] = std::move(first);
    components.prepared["b.xyz"] = std::move(second);

    // Default settings use the built-in model tables, where every name matched here must have a
    // precursor.
    RunSettings settings;  // the built-in model tables
    settings.input_filenames = {"a.cif", "b.xyz"};
    settings.dict_input_file_data["a.cif"] = InputFileData{};
    settings.dict_input_file_data["b.xyz"] = InputFileData{};
    // "*M" expands to the set {Fe, Co}, while "Ge" stays a one-element set.
    settings.central_atom_criteria = CriteriaRecord::from_value(Value::map({{"and", Value::list({"*M", "Ge"})}}));
    settings.set_ignored_arrangements = {{"a.cif", "Co1_CoO6", 10.0}};
    settings.create_molecules = true;
    MainProcess process(settings, components);

    process.prepare();
    ASSERT_EQ(components.made.size(), 2u);
    EXPECT_EQ(components.made[0]->made_by, "molecules");
    EXPECT_EQ(process.dict_process.central_and_criteria,
              (std::vector<std::set<std::string>>{{"Fe", "Co"}, {"Ge"}}));
    EXPECT_TRUE(process.dict_process.ligand_and_criteria.empty());
    // Names come from every arrangement, the ignored one included.
    EXPECT_EQ(process.set_all_model_names(), (std::set<std::string>{"octahedron[platonic]", "trigonal_antiprism[-3m]",
                                                                    "hexagon[regular]", "bailar_twist[dynamic]"}));
    ASSERT_EQ(process.dict_model_precursors().size(), 4u);
    const auto& antiprism = *process.dict_model_precursors().at("trigonal_antiprism[-3m]");
    EXPECT_EQ(antiprism.name, "trigonal_antiprism[-3m]");
    for (const auto& [type, names] : antiprism.dict_parameters_by_type) {
        for (const auto& name : names) EXPECT_TRUE(process.set_all_free_parameters.contains(name)) << name;
    }
    // The bundle variable counts among the free parameters, the parameters tied to it among the constrained ones.
    EXPECT_EQ(process.set_all_free_parameters, (std::set<std::string>{"h1", "sc1", "v1", "w1"}));
    EXPECT_EQ(process.set_all_constrained_parameters, (std::set<std::string>{"h1", "phi1", "w1"}));
    EXPECT_EQ(process.n_structures, 2);
    EXPECT_EQ(process.n_arrangements, 2);
    // Nothing is fitted before run, so no models are counted yet.
    EXPECT_EQ(process.n_models, 0);

    process.run();
    auto* structure = components.made[0];
    EXPECT_TRUE(structure->arrangements[0]->fitted);
    EXPECT_FALSE(structure->arrangements[1]->fitted);  // ignored
    EXPECT_EQ(process.n_structures, 2);
    EXPECT_EQ(process.n_arrangements, 2);  // the ignored one counts
    EXPECT_EQ(process.n_models, 4);
    // Four fits are counted, but the two hands of the cube share the name cube[platonic], which
    // gives three unique models; the ignored arrangement adds nothing.
    EXPECT_EQ(process.n_unique_models, 3);  // both hands of the cube are one model
    EXPECT_EQ(process.n_fit_attempts, 7);
    EXPECT_EQ(process.n_auxiliary_fits, 1);
    EXPECT_EQ(process.n_discarded_fits, 2);
    EXPECT_EQ(process.n_skipped_fits, 3);
    process.count_objects();  // counting again does not count fits twice
    EXPECT_EQ(process.n_fit_attempts, 7);
    EXPECT_EQ(process.n_output, 0);

    // Display list: structure, its arrangements, each followed by its fits in tree order, once each.
    std::vector<std::string> listed;
    // Each display entry holds one of three pointer kinds; the zero model of the tree walk is left
    // out.
    for (const RunObject& object : process.all_objects) {
        if (auto s = std::get_if<const StructureView*>(&object)) listed.push_back("S " + (*s)->filename());
        if (auto a = std::get_if<const ArrangementView*>(&object)) listed.push_back("A " + (*a)->key().identifier);
        if (auto f = std::get_if<const FitView*>(&object)) listed.push_back("F " + (*f)->full_name());
    }
    // Fits follow tree_order, octahedron before antiprism, and the ignored arrangement is listed
    // without fits.
    EXPECT_EQ(listed, (std::vector<std::string>{"S a.cif", "A Fe1_FeO6", "F octahedron[platonic]",
                                                "F trigonal_antiprism[-3m]", "F cube[platonic][dextro]",
                                                "F cube[platonic][laevo]", "A Co1_CoO6", "S b.xyz"}));
    EXPECT_TRUE(structure->arrangements[0]->sorted);

    process.warnings.push_back({WarningKey::writing_permission_denied, "    d1"});
    process.compile_warnings();
    process.compile_warnings();  // repeatable
    // Five warnings: d1 from the process, s1 from the structure, a1 and a2 from both arrangements,
    // f1 from a reported fit; compiling twice must not double them.
    EXPECT_EQ(process.n_warnings, 5);
    EXPECT_EQ(process.dict_warnings.details(WarningKey::writing_permission_denied), std::vector<std::string>{"    d1"});
    EXPECT_EQ(process.dict_warnings.details(WarningKey::graph_overload), std::vector<std::string>{"    s1"});
    EXPECT_EQ(process.dict_warnings.details(WarningKey::convex_hull_arrangement),
              (std::vector<std::string>{"    a1", "    a2"}));
    EXPECT_EQ(process.dict_warnings.details(WarningKey::slow_convergence), std::vector<std::string>{"    f1"});
    // The ignored arrangement has no reported fits, so its fit's warning is not compiled.
    EXPECT_TRUE(process.dict_warnings.details(WarningKey::worse_than_parent).empty());

    // With automatic_output set, run calls write_output_files, whose first call returns 10.
    process.dict_process.automatic_output = true;
    // Structures already exist, so run must not call create_structure again; the prepared entries
    // were already moved out.
    process.run();  // structures exist: no second preparation
    EXPECT_EQ(components.made.size(), 2u);
    EXPECT_EQ(process.n_output, 10);
}

// Each block checks that a bad input throws std::out_of_range from the driver instead of being
// skipped.
TEST(MainProcess, CallerErrorsAbortTheOperation) {
    {
        RunSettings settings;
        settings.input_filenames = {"missing.cif"};
        MainProcess process(settings);
        // The file has no entry in dict_input_file_data, so the lookup throws.
        EXPECT_THROW(process.create_structures(), std::out_of_range);
    }
    {
        TestComponents components;
        auto structure = std::make_unique<TestStructure>();
        structure->filename_ = "a.cif";
        structure->arrangements.push_back(std::make_unique<TestArrangement>());
        structure->arrangements.back()->matching_ = {"no_such_model[rigid]"};
        components.prepared["a.cif"] = std::move(structure);
        RunSettings settings = settings_with(Value::map({}));
        settings.input_filenames = {"a.cif"};
        settings.dict_input_file_data["a.cif"] = InputFileData{};
        MainProcess process(settings, components);
        // A matched model name absent from the tables makes preparation throw when gathering
        // precursors.
        EXPECT_THROW(process.prepare(), std::out_of_range);
    }
    {
        // The program's own components build a structure of an empty file: no arrangements.
        RunSettings settings;
        settings.input_filenames = {"a.cif"};
        settings.dict_input_file_data["a.cif"] = InputFileData{};
        MainProcess process(settings);
        process.prepare();
        EXPECT_EQ(process.n_structures, 1);
        EXPECT_EQ(process.n_arrangements, 0);
    }
}
