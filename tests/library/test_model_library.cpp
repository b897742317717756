// Checks over the whole built-in model library.  Models are checked as far as they exist;
// the counts that need every model run once all 223 are defined.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <regex>
#include <set>

#include "core/models/model_variables.hpp"
#include "library/model_tables.hpp"
#include "prototype_for_tests.hpp"

namespace morphalyst {
namespace {

// Every tag an info record may carry. Each model's tags must come from this set, and once the
// library is complete every entry must be used by at least one model. The default tag list is this
// set minus #monoclinic and #orthorhombic.
const std::set<std::string> TAG_VOCABULARY{
    "#antifrustum", "#antiprism", "#archimedean", "#atom_centered", "#axis-capped_prism", "#bipyramid", "#cage",
    "#capped_antifrustum", "#capped_cube", "#capped_frustum", "#catalan", "#chiral", "#constrained_parameters",
    "#cubic", "#deltahedron", "#dynamic", "#equator-capped_prism", "#equidistant", "#equilateral", "#essential",
    "#frank_kasper", "#frustum", "#fullerene", "#fully_capped_prism", "#heterobipyramid", "#hexagonal", "#johnson",
    "#molecule", "#monoclinic", "#non-crystallographic_symmetry", "#oblate", "#occupied", "#orthorhombic",
    "#planar", "#platonic", "#prism", "#prolate", "#pseudopolyhedron", "#pyramid", "#regular_polygon",
    "#represents_point_group", "#rigid", "#scalenohedron", "#tetragonal", "#trigonal", "#twisted_prism",
    "#uniform"};

// Allowed values of an info record's shape_type, checked for every defined model.
const std::set<std::string> SHAPE_TYPES{"",       "spherical", "regular", "planar", "planar_on_edge",
                                        "linear", "prolate",   "oblate"};

// Size of the finished library. library_is_complete compares against it, while several tests below
// write 223 out directly.
constexpr int N_BUILTIN_MODELS = 223;

// Blueprint count is the measure of completeness, so the count-based test runs only once exactly
// 223 blueprints exist.
bool library_is_complete() { return DICT_MODEL_BLUEPRINTS().size() == N_BUILTIN_MODELS; }

// Concatenates the name lists in the index's own iteration order. A name's position in the result
// is what the relation test treats as "earlier", so parents must sit before children in this
// flattened order.
std::vector<std::string> all_indexed_names() {
    std::vector<std::string> names;
    for (const auto& [count, list] : DICT_MODEL_NAMES_BY_CN()) names.insert(names.end(), list.begin(), list.end());
    return names;
}

// Pins the index's shape: the (vertex count, list size) pairs in stored order, 223 names in total,
// no name twice, and no list for counts the library lacks.
TEST(ModelLibraryIndex, CountsAndSizesInOrder) {
    const std::vector<std::pair<int, std::size_t>> expected = {
        {3, 8},   {4, 15},  {5, 14},  {6, 21},  {7, 13},  {8, 28},  {9, 9},  {10, 17}, {11, 10},
        {12, 31}, {13, 3},  {14, 7},  {15, 2},  {16, 6},  {17, 1},  {18, 8}, {20, 4},  {24, 12},
        {26, 2},  {28, 2},  {30, 3},  {32, 3},  {38, 1},  {48, 2},  {60, 1}};
    std::vector<std::pair<int, std::size_t>> actual;
    for (const auto& [count, names] : DICT_MODEL_NAMES_BY_CN()) actual.emplace_back(count, names.size());
    EXPECT_EQ(actual, expected);

    const auto names = all_indexed_names();
    EXPECT_EQ(names.size(), 223u);
    // Deduplicating through a set shrinks the size only if some name occurs twice, possibly under
    // two different counts.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << "a name stands twice";

    // Lookups for counts with no list, including gaps between present counts such as 19 and 21,
    // must return nullptr rather than throw.
    for (int absent : {1, 2, 19, 21, 22, 23, 25, 27, 29, 31, 33, 37, 39, 47, 49, 59, 61, 100})
        EXPECT_EQ(find_model_names_by_cn(DICT_MODEL_NAMES_BY_CN(), absent), nullptr) << absent;
}

TEST(ModelLibraryIndex, NamesAtTellingPositions) {
    const auto& index = DICT_MODEL_NAMES_BY_CN();
    // Each case fixes a name at an exact position within its count's list, so reordering a list
    // breaks this test as well as adding or removing a name.
    struct Case { int count; std::size_t position; const char* name; };
    const std::vector<Case> cases = {
        {3, 0, "triangle[regular]"},          {3, 7, "linear_molecule[{inf}]"},
        {4, 5, "T_shape[rigid]"},             {4, 14, "trapezoid[mm2]"},
        {5, 13, "berry_pseudorotation[dynamic]"}, {6, 8, "bailar_twist[dynamic]"},
        {6, 20, "isosceles_wedge[mm2]"},      {8, 27, "parallelogrammic_prism[dynamic]"},
        {12, 18, "cuboctahedron[-42m_a]"},    {12, 19, "cuboctahedron[-42m_b]"},
        {12, 30, "twisted_biphenyl_skeleton[dynamic]"}, {18, 6, "18-crown-6_skeleton[-3m]"},
        {24, 9, "twisted_rhombicuboctahedron[432]"}, {48, 1, "faujasite_supercage[rigid]"},
        {60, 0, "truncated_icosahedron[archimedean]"}};
    // at() throws if a count or position is missing, and gtest reports that as a failure of this
    // test.
    for (const auto& c : cases) EXPECT_EQ(index.at(c.count).at(c.position), c.name) << c.count << "/" << c.position;
}

// Names have the form base[kind]: exactly one '[' that is not first, a closing ']' at the end, and
// a base of lowercase letters, digits, '_' and '-'. For example "18-crown-6_skeleton[-3m]" passes
// on digits and hyphens. Names starting with "T_shape" are let through the character check because
// of their capital T.
TEST(ModelLibraryIndex, EveryNameIsWellFormed) {
    for (const std::string& name : all_indexed_names()) {
        const auto open = name.find('[');
        ASSERT_NE(open, std::string::npos) << name;
        EXPECT_GT(open, 0u) << name;
        EXPECT_TRUE(name.ends_with("]")) << name;
        // Searching again after the first '[' rejects names like "a[b][c]".
        EXPECT_EQ(name.find('[', open + 1), std::string::npos) << name;
        // Only the base before '[' is checked character by character; kinds such as "-42m_a" or
        // "{inf}" may hold any characters.
        for (char c : name.substr(0, open))
            EXPECT_TRUE(std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) ||
                        c == '_' || c == '-' || name.starts_with("T_shape"))
                << name;
    }
}

// Types of the stored belt values: counts are integers, other numbers doubles, parameters texts.
void check_belt_value_kinds(const std::string& model, const BeltRecord& belt) {
    // The classes get_parameter_class may return for a key whose value is a parameter name.
    static const std::set<std::string> parameter_keys{"h", "w", "phi", "sc"};
    // ASSERT here returns only from this helper, so the calling test carries on with the next
    // belt.
    ASSERT_TRUE(belt.has("n")) << model;
    EXPECT_TRUE(belt.at("n").is_int()) << model;
    EXPECT_GE(belt.at("n").as_int(), 1) << model;
    for (const auto& [key, value] : belt) {
        if (key == "n") continue;
        // Keys are dispatched by suffix, and the order matters: "phi_init" is tested before the
        // general "_init" branch so that its text value "staggered" is accepted.
        if (key.ends_with("_frq")) {
            EXPECT_TRUE(value.is_int() && value.as_int() >= 1) << model << " " << key;
        } else if (key == "phi_init") {
            EXPECT_TRUE(value.is_double() || (value.is_text() && value.as_text() == "staggered")) << model;
        } else if (key.ends_with("_init") || key.ends_with("_off") || key.ends_with("_factor")) {
            EXPECT_TRUE(value.is_double()) << model << " " << key;
        } else {
            // Any key matching none of the suffixes must be a parameter key whose class is one of
            // the four, and its value must be a non-empty parameter name.
            EXPECT_TRUE(parameter_keys.contains(get_parameter_class(key))) << model << " unknown key " << key;
            EXPECT_TRUE(value.is_text() && !value.as_text().empty()) << model << " " << key;
            // Other keys may map to classes h, w and phi, but the sc class is reachable only
            // through the bare key "sc".
            if (get_parameter_class(key) == "sc") {
                EXPECT_EQ(key, "sc") << model;
            }
        }
    }
}

// Runs over whatever models are defined now, so it works on a partial library.
TEST(ModelLibraryModels, InvariantsOfEveryModelPresent) {
    const auto& blueprints = DICT_MODEL_BLUEPRINTS();
    const auto& infos = DICT_MODEL_BITS_N_BOBS();
    // Together with the contains check below, equal sizes mean the blueprint and info tables have
    // the same key set.
    EXPECT_EQ(blueprints.size(), infos.size());
    for (const auto& [name, belts] : blueprints) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(infos.contains(name));
        const InfoRecord& info = infos.at(name);
        ASSERT_FALSE(belts.empty());
        for (const BeltRecord& belt : belts) check_belt_value_kinds(name, belt);

        // Invariant 4: vertex count and its place in the index.
        int n_vertices = 0;
        // The model's vertex count is the sum of its belt sizes. For example, belts with n = 4, 4
        // and 1 give 9, and the name must then appear in the index list for 9.
        for (const BeltRecord& belt : belts) n_vertices += belt.n();
        EXPECT_EQ(info.n_vertices, n_vertices);
        const auto* listed = find_model_names_by_cn(DICT_MODEL_NAMES_BY_CN(), n_vertices);
        ASSERT_NE(listed, nullptr);
        EXPECT_NE(std::find(listed->begin(), listed->end(), name), listed->end());

        // Invariant 3: stored degrees of freedom.
        EXPECT_EQ(info.n_variables, count_model_variables(info, belts));

        // Invariant 1: the prototype's centroid is the origin.
        const auto prototype = testing_support::build_prototype(belts);
        // The mean of all prototype vertices must lie within 1e-5 of the origin, since a squared
        // length of at most 1e-10 means a length of at most 1e-5.
        Vec3 sum = ZERO_VEC;
        for (const auto& ring : prototype)
            for (const Vec3& v : ring) sum = add_vec(sum, v);
        // n_vertices is at least 1 whenever the belts passed their n ≥ 1 check above.
        EXPECT_LE(get_squared_length(scale(sum, 1.0 / n_vertices)), 1e-10);

        // Invariant 2: every sc parameter's belts have mean vertex distance 1.
        std::map<std::string, std::pair<double, int>> distances;
        // prototype[b] is taken to be the ring built for belt b, in the same order as the belts.
        for (std::size_t b = 0; b < belts.size(); ++b) {
            const BeltValue* sc = belts[b].find("sc");
            if (sc == nullptr) continue;
            for (const Vec3& v : prototype[b]) {
                // Lengths are pooled per sc label. All belts sharing a label contribute to one sum
                // and one count, so it is the label's mean distance that must be 1 within 1e-5,
                // not each belt's.
                distances[sc->as_text()].first += get_length(v);
                distances[sc->as_text()].second += 1;
            }
        }
        for (const auto& [sc, total] : distances) {
            EXPECT_GE(total.first / total.second, 0.99999) << sc;
            EXPECT_LE(total.first / total.second, 1.00001) << sc;
        }

        // Info record vocabulary.
        EXPECT_FALSE(info.point_group.empty());
        // The point group and the axis must both be set.
        EXPECT_FALSE(info.axis.empty());
        EXPECT_TRUE(SHAPE_TYPES.contains(info.shape_type)) << info.shape_type;
        for (const std::string& tag : info.tags) EXPECT_TRUE(TAG_VOCABULARY.contains(tag)) << tag;
        // Exactly one of #rigid and #dynamic must be present.
        EXPECT_NE(info.tags.contains("#rigid"), info.tags.contains("#dynamic"));
        // #rigid holds exactly when the model has one degree of freedom.
        EXPECT_EQ(info.tags.contains("#rigid"), info.n_variables == 1);
        EXPECT_EQ(info.tags.contains("#chiral"), info.chiral);
        // Equal sizes, plus the contains check in the loop, give every bundled variable exactly
        // one domain, and every domain must satisfy minimum ≤ initial ≤ maximum.
        EXPECT_EQ(info.parameter_bundles.size(), info.bundle_domains.size());
        for (const auto& [variable, formulas] : info.parameter_bundles) {
            ASSERT_TRUE(info.bundle_domains.contains(variable)) << variable;
            const BundleDomain& domain = info.bundle_domains.at(variable);
            EXPECT_LE(domain.minimum, domain.initial) << variable;
            EXPECT_LE(domain.initial, domain.maximum) << variable;
        }
        // The kind includes its brackets, such as "[johnson]".
        const std::string kind = name.substr(name.find('['));
        static const std::set<std::string> rigid_kinds{"[platonic]", "[archimedean]", "[catalan]", "[johnson]",
                                                       "[uniform]",  "[equidistant]", "[rigid]"};
        // Models of these kinds may hold no free parameter names in their belts. The only text
        // values allowed are phi_init's and an sc key set to "sc1".
        if (rigid_kinds.contains(kind)) {
            for (const BeltRecord& belt : belts) {
                for (const auto& [key, value] : belt) {
                    if (value.is_text() && key != "phi_init") {
                        EXPECT_TRUE(key == "sc" && value.as_text() == "sc1") << key;
                    }
                }
            }
        }
    }
}

// Totals over the whole library make sense only when it is complete, so the test is skipped until
// then and reports how many models exist.
TEST(ModelLibraryModels, CountsOnceEveryModelExists) {
    if (!library_is_complete()) GTEST_SKIP() << DICT_MODEL_BLUEPRINTS().size() << " of 223 models defined so far";
    std::set<std::string> used_tags;
    int n_rigid = 0, n_dynamic = 0, n_chiral = 0, n_bundles = 0, n_aux = 0, n_proportional = 0, n_phi_star = 0;
    for (const auto& [name, info] : DICT_MODEL_BITS_N_BOBS()) {
        used_tags.insert(info.tags.begin(), info.tags.end());
        // A model counts as rigid only if it is tagged #rigid and also has one variable.
        n_rigid += info.tags.contains("#rigid") && info.n_variables == 1;
        n_dynamic += info.tags.contains("#dynamic");
        n_chiral += info.chiral;
        n_bundles += !info.parameter_bundles.empty();
        n_aux += !info.bundle_aux.empty();
        bool proportional = false, phi_star = false;
        for (const BeltRecord& belt : DICT_MODEL_BLUEPRINTS().at(name)) {
            // A model counts once if any of its belts has a ">h" or ">w" key.
            proportional = proportional || belt.has(">h") || belt.has(">w");
            const BeltValue* phi = belt.find("phi");
            // A model counts once if any of its belts sets phi to the text "phi*".
            phi_star = phi_star || (phi != nullptr && phi->as_text() == "phi*");
        }
        n_proportional += proportional;
        n_phi_star += phi_star;
    }
    // Every vocabulary tag must occur on some model, and no model may use a tag outside the
    // vocabulary.
    EXPECT_EQ(used_tags, TAG_VOCABULARY);
    EXPECT_EQ(n_rigid, 92);
    EXPECT_EQ(n_dynamic, 131);
    EXPECT_EQ(n_chiral, 3);
    EXPECT_EQ(n_bundles, 21);
    EXPECT_EQ(n_aux, 3);
    EXPECT_EQ(n_proportional, 8);
    EXPECT_EQ(n_phi_star, 2);
    // Every indexed name must have a blueprint, the reverse of the index check done per model.
    for (const std::string& name : all_indexed_names()) EXPECT_TRUE(DICT_MODEL_BLUEPRINTS().contains(name)) << name;
}

// Every synonym key must be an indexed model with a non-empty list. The totals and selected lists
// are fixed, with the lists compared in order.
TEST(ModelLibrarySideTables, SynonymsOfEveryListedModel) {
    const auto& synonyms = DICT_MODEL_SYNONYMS();
    const auto names = all_indexed_names();
    std::size_t n_synonyms = 0;
    for (const auto& [name, list] : synonyms) {
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
        EXPECT_FALSE(list.empty()) << name;
        n_synonyms += list.size();
    }
    EXPECT_EQ(synonyms.size(), 114u);
    EXPECT_EQ(n_synonyms, 190u);
    struct Case { const char* model; std::vector<std::string> synonyms; };
    const std::vector<Case> cases = {
        {"triangle[regular]", {"triangle[-6m2]", "planar_triangle[regular]", "triangle[equilateral]", "triangle[planar]"}},
        {"T_shape[rigid]", {"psi-1_square", "mer-psi-3_octahedron"}},
        {"octahedron[platonic]", {"octahedron[m-3m]"}},
        {"fully_capped_cube[m-3m]",
         {"fully_capped_cube[dynamic]", "hexacapped_cube[m-3m]", "tetrakis_hexahedron[m-3m]", "triakis_octahedron[m-3m]"}},
        {"hexakis_truncated_tetrahedron[rigid]",
         {"tetracapped_friauf_polyhedron[rigid]", "hexakis_truncated_tetrahedron[rigid]"}},
        {"truncated_icosahedron[archimedean]", {"buckminsterfullerene[archimedean]", "buckyball[archimedean]", "C60"}},
    };
    for (const auto& c : cases) EXPECT_EQ(synonyms.at(c.model), c.synonyms) << c.model;
    // This model has no synonym entry at all; an empty list would already fail above.
    EXPECT_FALSE(synonyms.contains("tetragonal_prism[uniform]"));
}

// Every indexed model has a comment entry, 71 of them empty. Selected texts must match exactly,
// and every Johnson solid's comment must carry its number.
TEST(ModelLibrarySideTables, CommentsFollowTheirPatterns) {
    const auto& comments = DICT_MODEL_COMMENTS();
    const auto names = all_indexed_names();
    EXPECT_EQ(comments.size(), 223u);
    int n_empty = 0;
    for (const std::string& name : names) {
        ASSERT_TRUE(comments.contains(name)) << name;
        n_empty += comments.at(name).empty();
    }
    // Counting empties over the indexed names assumes the index and the comment table hold the
    // same 223 names.
    EXPECT_EQ(n_empty, 71);

    const std::map<std::string, std::string> quoted = {
        {"trigonal_bipyramid[johnson]", "all edges of equal length - Johnson polyhedron #12."},
        {"disphenoid[-42m]",
         "a tetrahedron stretched or compressed along a -4 axis. this is equivalent to a square at h1 = 0 and "
         "equivalent to a platonic tetrahedron at h1 / w1 = sqrt(1/2)."},
        {"bailar_twist[dynamic]",
         "vertex figure of six hard spheres of equal size, with three spheres forming a regular triangle and "
         "twisting on top of the regular triangle formed by the remaining three while keeping direct contact."},
        {"berry_pseudorotation[dynamic]",
         "covers the path between the equidistant trigonal bipyramid and the equidistant tetragonal pyramid "
         "(always maintaining equal distances of all ligand vertices to the central vertex)."},
        {"icosahedron[m-3]", "includes the shortest path between platonic icosahedron and archimedean cuboctahedron."},
        {"pyritohedron[dynamic]",
         "does not have all degrees of freedom allowed by the m-3 group, since face planarity is maintained."},
        {"cuboctahedron[-3m]", "a cuboctahedron allowed all degrees of freedom of the -3m group."},
        {"tetragonal_pyramid[equidistant]", "all ligand vertices have an equal distance to the central vertex."},
        {"gyroelongated_trigonal_bicupola[johnson]", "all edges of equal length - Johnson polyhedron #44."},
    };
    // Each selected comment is compared character for character, final period included.
    for (const auto& [name, text] : quoted) EXPECT_EQ(comments.at(name), text) << name;

    // Every Johnson solid names its number, the same one its "J" synonym gives.
    const std::regex johnson("all edges of equal length - Johnson polyhedron #([0-9]+)\\.");
    // The regex must match a Johnson model's whole comment. Its captured number then has to appear
    // among the synonyms with a "J" prefix: "Johnson polyhedron #12." on
    // trigonal_bipyramid[johnson] requires "J12".
    for (const std::string& name : names) {
        if (!name.ends_with("[johnson]")) continue;
        std::smatch match;
        ASSERT_TRUE(std::regex_match(comments.at(name), match, johnson)) << name;
        // at() throws if a Johnson model has no synonym entry at all.
        const auto& synonyms = DICT_MODEL_SYNONYMS().at(name);
        EXPECT_NE(std::find(synonyms.begin(), synonyms.end(), "J" + match[1].str()), synonyms.end()) << name;
    }
}

// Removes a trailing "[dextro]" or "[laevo]", so a chiral parent written as a model name plus one
// of those suffixes maps back to its indexed name. Other names come back unchanged.
std::string strip_chiral_suffix(const std::string& name) {
    for (const char* suffix : {"[dextro]", "[laevo]"})
        if (name.ends_with(suffix)) return name.substr(0, name.size() - std::string(suffix).size());
    return name;
}

// Invariant 5, for every relation whose child and parent are both defined.
TEST(ModelLibraryRelations, ParentsAreEarlierSimplerAndMapsArePermutations) {
    const auto names = all_indexed_names();
    // Yields names.size() for a name not in the index, which is why each use is first checked to
    // be below that.
    auto position = [&](const std::string& name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
    const auto& infos = DICT_MODEL_BITS_N_BOBS();
    // Each child maps to its parents, and each parent to a list of vertex maps.
    for (const auto& [child, parents] : DICT_MODEL_RELATIONS()) {
        SCOPED_TRACE(child);
        ASSERT_LT(position(child), static_cast<long>(names.size()));
        // A child must be indexed even if it has no blueprint yet; the remaining checks need its
        // info and belts.
        if (!infos.contains(child)) continue;
        const InfoRecord& child_info = infos.at(child);
        for (const auto& [parent_name, maps] : parents) {
            const std::string parent = strip_chiral_suffix(parent_name);
            ASSERT_LT(position(parent), static_cast<long>(names.size())) << parent;
            // A parent must come earlier in flattened index order, so relations cannot form
            // cycles.
            EXPECT_LT(position(parent), position(child)) << parent;
            EXPECT_FALSE(maps.empty()) << parent;
            if (!infos.contains(parent)) continue;
            // A parent has the same vertex count as the child but strictly fewer degrees of
            // freedom.
            EXPECT_EQ(infos.at(parent).n_vertices, child_info.n_vertices) << parent;
            EXPECT_LT(infos.at(parent).n_variables, child_info.n_variables) << parent;
            const BeltRecords& belts = DICT_MODEL_BLUEPRINTS().at(child);
            // A map holds one list per child belt, each as long as that belt, and all entries
            // together must be 0 … n_vertices−1 exactly once. For example, with belts of sizes 1
            // and 2, {{2},{0,1}} sorts to 0,1,2 and passes, while {{1},{1,2}} fails at index 0.
            for (const RelationMap& map : maps) {
                ASSERT_EQ(map.size(), belts.size()) << parent;
                std::vector<int> flat;
                for (std::size_t b = 0; b < map.size(); ++b) {
                    EXPECT_EQ(static_cast<int>(map[b].size()), belts[b].n()) << parent;
                    flat.insert(flat.end(), map[b].begin(), map[b].end());
                }
                std::sort(flat.begin(), flat.end());
                for (int i = 0; i < static_cast<int>(flat.size()); ++i) EXPECT_EQ(flat[i], i) << parent;
                EXPECT_EQ(static_cast<int>(flat.size()), child_info.n_vertices) << parent;
            }
        }
    }
    // A row with no parents differs from no row: berry_pseudorotation has an empty entry, while
    // octahedron[platonic] has none.
    ASSERT_TRUE(DICT_MODEL_RELATIONS().contains("berry_pseudorotation[dynamic]"));
    EXPECT_TRUE(DICT_MODEL_RELATIONS().at("berry_pseudorotation[dynamic]").empty());
    EXPECT_FALSE(DICT_MODEL_RELATIONS().contains("octahedron[platonic]"));
}

// The defaults must be sorted and equal the 47-tag vocabulary without two crystal systems. The
// size check of 45 also rules out duplicates that the set comparison would hide.
TEST(ModelLibraryTags, DefaultTagsAreTheVocabularyWithoutTwoCrystalSystems) {
    std::vector<std::string> defaults(DEFAULT_MODEL_TAGS.begin(), DEFAULT_MODEL_TAGS.end());
    EXPECT_TRUE(std::is_sorted(defaults.begin(), defaults.end()));
    std::set<std::string> expected = TAG_VOCABULARY;
    expected.erase("#monoclinic");
    expected.erase("#orthorhombic");
    EXPECT_EQ(std::set<std::string>(defaults.begin(), defaults.end()), expected);
    EXPECT_EQ(defaults.size(), 45u);
}

// The zero model is empty apart from its name and a point group and axis of "1". Looking up an
// unknown name throws out_of_range instead of falling back to it.
TEST(ModelLibraryRecords, ZeroModelData) {
    const ModelRecord& zero = ZERO_MODEL_DATA();
    EXPECT_EQ(zero.name, "zero_model");
    EXPECT_TRUE(zero.info.tags.empty());
    EXPECT_EQ(zero.info.point_group, "1");
    EXPECT_EQ(zero.info.axis, "1");
    EXPECT_EQ(zero.info.n_variables, 0);
    EXPECT_EQ(zero.info.n_vertices, 0);
    EXPECT_TRUE(zero.belts.empty());
    EXPECT_THROW(get_model_record(builtin_model_tables(), "no_such_model[rigid]"), std::out_of_range);
}

// set() on an existing key replaces the value where the key already stands ("w" stays second),
// while a new key is appended. A repeated key in the initializer throws. as_number converts an int
// to a double but throws on text.
TEST(ModelLibraryRecords, BeltRecordKeepsKeyOrderAndRefusesRepeatedKeys) {
    BeltRecord belt{{"n", 4}, {"w", "w1"}, {"h_init", 0.0}};
    belt.set("phi_init", 0.5);
    belt.set("w", "w2");
    std::vector<std::string> keys;
    for (const auto& [key, value] : belt) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"n", "w", "h_init", "phi_init"}));
    EXPECT_EQ(belt.at("w").as_text(), "w2");
    EXPECT_THROW((BeltRecord{{"n", 4}, {"n", 3}}), std::invalid_argument);
    EXPECT_THROW((void)belt.at("sc"), std::out_of_range);
    EXPECT_THROW((void)belt.at("w").as_number(), std::invalid_argument);
    EXPECT_EQ(belt.at("n").as_number(), 4.0);
}

// Defaults are looked up by the full key, tildes included: "~phi_off" and "~~~phi_off" both give
// 0.5. Keys with no default, like ">h_factor" and "n", yield an empty result rather than throwing.
TEST(ModelLibraryRecords, BeltDefaults) {
    EXPECT_EQ(get_belt_default("w_init")->as_number(), 1.0);
    EXPECT_EQ(get_belt_default("h_init")->as_number(), 1.0);
    EXPECT_EQ(get_belt_default("~phi_off")->as_number(), 0.5);
    EXPECT_EQ(get_belt_default("~h_off")->as_number(), 0.0);
    EXPECT_EQ(get_belt_default("~w_off")->as_number(), 0.0);
    EXPECT_EQ(get_belt_default("~~~phi_off")->as_number(), 0.5);
    EXPECT_EQ(get_belt_default("~~h_frq")->as_int(), 2);
    EXPECT_FALSE(get_belt_default(">h_factor").has_value());
    EXPECT_FALSE(get_belt_default("n").has_value());
}

}  // namespace
}  // namespace morphalyst
