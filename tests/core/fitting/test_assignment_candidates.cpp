/*
 * Exercises AssignmentGenerator, which turns ligand vectors into candidate belt maps for a model,
 * and the standalone assignment cost estimate. Each test fills a Fixture whose members feed an
 * AssignmentSource: vectors, scanning unit vectors, model relations and a table of stored parent
 * pairings looked up by name. Candidates come from parents' stored pairings traced through
 * relation maps, from a scan, or from a custom axis. They are pulled through a callback until it
 * returns false. Parent fits are fake pointers compared only by identity.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/fitting/assignment_candidates.hpp"
#include "core/fitting/assignment_cost.hpp"

namespace morphalyst {
namespace {

// Each library model is built once per process. The returned references stay valid because
// std::map never moves its nodes on insertion.
const ModelPrecursor& library_precursor(const std::string& name) {
    static std::map<std::string, ModelPrecursor> cache;
    auto it = cache.find(name);
    if (it == cache.end()) {
        it = cache.emplace(name, ModelPrecursor(get_model_record(builtin_model_tables(), name))).first;
    }
    return it->second;
}

// x+, x-, y+, y-, z+, z-
const std::vector<Vec3> OCTAHEDRON{{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};

// Fake stored fits: only their addresses are compared.
const int FIT_MARKERS[3] = {};
// i indexes FIT_MARKERS, so only 0, 1 and 2 are valid.
const ModelFit* fake_fit(int i) { return reinterpret_cast<const ModelFit*>(&FIT_MARKERS[i]); }

// The source holds pointers to relations and the precursor, and a lambda capturing this, so a
// Fixture must outlive every generator it makes.
struct Fixture {
    std::vector<Vec3> vectors = OCTAHEDRON;
    std::vector<Vec3> units = OCTAHEDRON;
    ModelRelations relations;
    std::map<std::string, std::pair<double, std::vector<int>>> stored;  // name -> (delta, flat map)
    std::map<std::string, int> markers;

    AssignmentGenerator generator(const ModelPrecursor& precursor, bool custom_axis = false) {
        AssignmentSource source;
        source.precursor = &precursor;
        source.assignment_vectors = vectors;
        source.scanning_unit_vectors = units;
        source.relations = &relations;
        source.has_custom_axis = custom_axis;
        source.custom_axis = {0.0, 0.6, 0.8};
        // Names absent from stored give no pairing; a stored name without an entry in markers
        // makes at() throw.
        source.find_stored_fit = [this](const std::string& name) -> std::optional<StoredPairing> {
            const auto it = stored.find(name);
            if (it == stored.end()) return std::nullopt;
            return StoredPairing{fake_fit(markers.at(name)), it->second.first, it->second.second};
        };
        return AssignmentGenerator(source);
    }
};

// The callback returns false once stop_after candidates are held, which ends generation early.
std::vector<AssignmentCandidate> collect(AssignmentGenerator& generator, std::size_t stop_after = 1000) {
    std::vector<AssignmentCandidate> out;
    generator.generate_assignments([&](const AssignmentCandidate& c) {
        out.push_back(c);
        return out.size() < stop_after;
    });
    return out;
}

// With one belt of six vertices, the only split holds all six vectors in their given order, with
// no parent behind it.
TEST(AssignmentCandidates, SingleBeltModelGivesOneSplit) {
    const ModelPrecursor ring(ModelRecord{"ring[test]", {}, {{{"n", 6}, {"sc", "sc1"}}}, {}});
    Fixture f;
    AssignmentGenerator generator = f.generator(ring);
    const auto candidates = collect(generator);
    ASSERT_EQ(candidates.size(), 1u);
    EXPECT_EQ(candidates[0].belt_map, (BeltMap{{0, 1, 2, 3, 4, 5}}));
    EXPECT_EQ(candidates[0].parent_fit, nullptr);

    // Vectors that do not pair with the vertices give no candidate at all.
    const ModelPrecursor pentagon(ModelRecord{"ring[test]", {}, {{{"n", 5}, {"sc", "sc1"}}}, {}});
    AssignmentGenerator mismatched = f.generator(pentagon);
    EXPECT_TRUE(collect(mismatched).empty());
}

// With no relations or stored fits, every candidate comes from the scan. The first puts z+ alone,
// the four equatorial vectors in index order, then z−, so middle-belt position 2 is vector 2, y+.
// Costs must strictly rise and no belt map may repeat.
TEST(AssignmentCandidates, ScanOfAnOctahedronStartsWithTheAxialSplit) {
    Fixture f;
    AssignmentGenerator generator = f.generator(library_precursor("octahedron[platonic]"));
    const auto candidates = collect(generator);
    ASSERT_FALSE(candidates.empty());
    ASSERT_LE(candidates.size(), 4u);
    EXPECT_EQ(candidates[0].belt_map, (BeltMap{{4}, {0, 1, 2, 3}, {5}}));
    EXPECT_EQ(candidates[0].real_belts[1][2], OCTAHEDRON[2]);
    EXPECT_EQ(generator.get_assignment_cost_estimate(candidates[0].real_belts), 0.0);
    double previous = -1.0;
    std::set<BeltMap> distinct;
    for (const auto& c : candidates) {
        const double cost = generator.get_assignment_cost_estimate(c.real_belts);
        EXPECT_GT(cost, previous);
        previous = cost;
        distinct.insert(c.belt_map);
    }
    EXPECT_EQ(distinct.size(), candidates.size());
}

TEST(AssignmentCandidates, FittedParentsPairingComesFirstAndStopsTheSeries) {
    Fixture f;
    f.relations = DICT_MODEL_RELATIONS();
    // Read as belts of one, four and one, the parent's flat map gives the expected first split.
    f.stored["octahedron[platonic]"] = {0.5, {4, 0, 2, 1, 3, 5}};
    f.markers["octahedron[platonic]"] = 0;
    AssignmentGenerator generator = f.generator(library_precursor("tetragonal_bipyramid[4/mmm]"));
    const auto all = collect(generator);
    // The first map onto the octahedron, traced through the parent's own pairing. The other
    // two axial splits of a regular octahedron have the same estimate and count as the same.
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all[0].belt_map, (BeltMap{{4}, {0, 2, 1, 3}, {5}}));
    EXPECT_EQ(all[0].parent_fit, fake_fit(0));
    // Exactly one candidate carries the parent, so the equal-cost alternatives were folded into
    // it.
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const auto& c) { return c.parent_fit != nullptr; }), 1);

    // With one vertex tilted the three maps differ in cost and all come first, in map order.
    f.vectors[4] = {0.1, 0.05, 1};
    AssignmentGenerator squashed = f.generator(library_precursor("tetragonal_bipyramid[4/mmm]"));
    const auto three = collect(squashed);
    ASSERT_GE(three.size(), 3u);
    EXPECT_EQ(three[1].belt_map, (BeltMap{{0}, {4, 3, 5, 2}, {1}}));
    EXPECT_EQ(three[2].parent_fit, fake_fit(0));

    AssignmentGenerator again = f.generator(library_precursor("tetragonal_bipyramid[4/mmm]"));
    // stop_after 1 halts the series right after the first candidate.
    EXPECT_EQ(collect(again, 1).size(), 1u);

    // A parent fitting worse than delta 100 contributes nothing.
    f.stored["octahedron[platonic]"].first = 100.5;
    AssignmentGenerator worse = f.generator(library_precursor("tetragonal_bipyramid[4/mmm]"));
    for (const auto& c : collect(worse)) EXPECT_EQ(c.parent_fit, nullptr);
}

// Tracing the expected map: top's identity pairing through middle's reversal gives middle vertex k
// the vector 5 − k. Child's belts {5}, {3, 2, 1, 0}, {4} then pick 0, then 2, 3, 4, 5, then 1.
TEST(AssignmentCandidates, PairingsTravelThroughUnfittedParents) {
    Fixture f;
    // child <- middle (not fitted) <- top (fitted); a reversing map at each step.
    f.relations.insert_or_assign("child", ParentRelations{{"middle", {RelationMap{{5}, {3, 2, 1, 0}, {4}}}}});
    f.relations.insert_or_assign("middle", ParentRelations{{"top", {RelationMap{{5, 4, 3, 2, 1, 0}}}}});
    f.stored["top"] = {1.0, {0, 1, 2, 3, 4, 5}};
    f.markers["top"] = 1;
    AssignmentGenerator generator = f.generator(library_precursor("octahedron[platonic]"));
    std::vector<BeltMap> maps;
    generator.generate_parent_models_and_maps("child", 100.0, [&](const StoredPairing& parent, const BeltMap& map) {
        EXPECT_EQ(parent.fit, fake_fit(1));
        maps.push_back(map);
        return true;
    });
    ASSERT_EQ(maps.size(), 1u);
    EXPECT_EQ(maps[0], (BeltMap{{0}, {2, 3, 4, 5}, {1}}));

    // Only the fitted ancestor is reported; the unfitted middle is passed through.
    std::vector<const ModelFit*> parents;
    generator.generate_parent_models("child", [&](const StoredPairing& p) {
        parents.push_back(p.fit);
        return true;
    });
    EXPECT_EQ(parents, std::vector<const ModelFit*>{fake_fit(1)});
}

// Both parents give the same split through the same map, and the lower delta, 1.0 from second,
// should win.
TEST(AssignmentCandidates, EqualSplitsFromTwoParentsKeepTheBetterParent) {
    Fixture f;
    const RelationMap identity{{0}, {1, 2, 3, 4}, {5}};
    f.relations.insert_or_assign("octahedron[platonic]",
                                 ParentRelations{{"first", {identity}}, {"second", {identity}}});
    f.stored["first"] = {2.0, {4, 0, 1, 2, 3, 5}};
    f.stored["second"] = {1.0, {4, 0, 1, 2, 3, 5}};
    f.markers = {{"first", 0}, {"second", 1}};
    AssignmentGenerator generator = f.generator(library_precursor("octahedron[platonic]"));
    const auto candidates = collect(generator);
    ASSERT_FALSE(candidates.empty());
    EXPECT_EQ(candidates[0].parent_fit, fake_fit(1));
    // The scan finds the same split and leaves it out.
    for (std::size_t i = 1; i < candidates.size(); ++i) EXPECT_NE(candidates[i].belt_map, candidates[0].belt_map);
}

TEST(AssignmentCandidates, CustomAxisReplacesTheScan) {
    Fixture f;
    const ModelPrecursor& octahedron = library_precursor("octahedron[platonic]");
    AssignmentGenerator generator = f.generator(octahedron, true);
    const auto candidates = collect(generator);
    // A custom axis gives exactly one candidate per required perspective of the model.
    ASSERT_EQ(candidates.size(), static_cast<std::size_t>(octahedron.n_required_perspectives));
    // Along (0, 0.6, 0.8): z+ highest, then y+, then x+- (ties in index order), y-, z-.
    EXPECT_EQ(candidates[0].belt_map, (BeltMap{{4}, {2, 0, 1, 3}, {5}}));
}

// Costs on the octahedron's belt records, with the real belts given top to bottom.
TEST(AssignmentCost, RingsOnOneAxisAndTheHeightTerm) {
    const BeltRecords& records = library_precursor("octahedron[platonic]").belt_dicts;
    const RealBelts perfect{{{0, 0, 1}}, {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}}, {{0, 0, -1}}};
    EXPECT_EQ(get_assignment_cost_estimate(records, perfect), 0.0);
    // The middle belt raised: relative height 0.75 against the prototype's 0.5.
    const RealBelts raised{{{0, 0, 1}}, {{1, 0, 0.5}, {0, 1, 0.5}, {-1, 0, 0.5}, {0, -1, 0.5}}, {{0, 0, -1}}};
    EXPECT_DOUBLE_EQ(get_assignment_cost_estimate(records, raised), 1.0);
    // A belt off the axis costs its length times its centre's squared distance from it.
    const RealBelts shifted{{{0.5, 0, 1}}, {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}}, {{0, 0, -1}}};
    EXPECT_DOUBLE_EQ(get_assignment_cost_estimate(records, shifted), 0.25);
}

}  // namespace
}  // namespace morphalyst
