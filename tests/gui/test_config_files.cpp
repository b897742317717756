// The five configuration files: each file's lines read and written back, lines that cannot
// be read, and the files on disk (created at start, written whole at close).

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "core/settings/settings_keys.hpp"
#include "core/settings/config_files.hpp"
#include "gui/windows/config_storage.hpp"
#include "core/models/custom_relation_check.hpp"
#include "core/models/model_record_literal.hpp"
#include "gui/windows/run_flow.hpp"
#include "library/model_tables.hpp"

using namespace morphalyst;
using namespace morphalyst::gui;

namespace {

// Keeps one settings record, model catalogue and instruction map that apply_config_lines fills and
// config_lines_to_write reads. The tests inspect these members after applying, so state() must
// hand the calls these same objects.
struct ConfigFixture {
    // Starts from the window's defaults, so a setting no line touches keeps its default value.
    RunSettings dict_input = window_settings_defaults();
    ModelCatalogue catalogue;
    Value instructions = Value::map({});
    ConfigState state() { return {dict_input, catalogue, instructions}; }

    // Applies the lines of one file only; the other files count as absent.
    ConfigReport read(const std::string& stem, std::vector<std::string> lines) {
        ConfigLines files;
        files.insert_or_assign(stem, std::move(lines));
        return apply_config_lines(files, state());
    }
    // The lines that file would get now, built from the fixture's current state.
    std::vector<std::string> written(const std::string& stem) { return config_lines_to_write(stem, state()); }
};

bool contains_line(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The octahedron as a custom model of another name, with a synonym.
ModelRecord custom_octahedron() {
    // Copies the built-in octahedron and gives it a custom name, the #custom tag, one variable and
    // a synonym, so custom_models has a full record to write and read back.
    ModelRecord record = get_model_record(builtin_model_tables(), "octahedron[platonic]");
    record.name = "squashed_octahedron[custom]";
    record.info.tags.insert("#custom");
    record.info.n_variables = 1;
    record.synonyms = {"my_octahedron"};
    return record;
}

std::string read_file(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

}  // namespace

TEST(ConfigFiles, ExampleLinesOfEveryFileComeBackByteForByte) {
    // Strings, a list, a boolean, a float and a one-element tuple cover each kind of literal the
    // settings file holds.
    const std::vector<std::string> settings{"'input_dir';'/home/user/cifs/'", "'input_filenames';['a.cif', 'b.xyz']",
                                            "'fit_central_atoms';True", "'d_min';0.5", "'coordination_spheres';(1,)"};
    const std::string tracing =
        "my_ring;{'strategy': 'ring', 'component_clusters': ('bond', 'bond'), 'n_atoms': 6, 'n_vertices': 6}";
    const std::string relation = "hexagon[regular];trigonal_antiprism[-3m];((0, 2, 4), (1, 3, 5))";
    const std::string model = custom_model_line(custom_octahedron());

    ConfigFixture config;
    ConfigLines files;
    files.insert_or_assign("custom_models", std::vector<std::string>{model});
    files.insert_or_assign("ignored_models", std::vector<std::string>{"cube[platonic]", "octahedron[platonic]"});
    files.insert_or_assign("settings", settings);
    files.insert_or_assign("tracing_instructions", std::vector<std::string>{tracing});
    files.insert_or_assign("symmetry_relations", std::vector<std::string>{relation});
    const ConfigReport report = apply_config_lines(files, config.state());
    // The two named input files do not exist: reported, still listed.
    ASSERT_EQ(report.messages.size(), 1u);
    EXPECT_NE(report.messages[0].find("/home/user/cifs/"), std::string::npos);
    EXPECT_EQ(config.dict_input.input_filenames, (std::vector<std::string>{"a.cif", "b.xyz"}));

    EXPECT_EQ(config.written("custom_models"), std::vector<std::string>{model});
    EXPECT_EQ(config.written("ignored_models"), (std::vector<std::string>{"cube[platonic]", "octahedron[platonic]"}));
    const auto settings_written = config.written("settings");
    // The settings file is written with one line per configurable key, however many lines were
    // read, and each line read must appear unchanged among them.
    EXPECT_EQ(settings_written.size(), CONFIGURABLE_INPUT_KEYS.size());
    for (const std::string& line : settings) EXPECT_TRUE(contains_line(settings_written, line)) << line;
    EXPECT_EQ(config.written("tracing_instructions"), std::vector<std::string>{tracing});
    EXPECT_EQ(config.written("symmetry_relations"), std::vector<std::string>{relation});

    // What was read is in force: the custom model stands among the six-vertex models.
    const auto& six = *config.catalogue.tables.dict_model_names_by_cn.find_value(6);
    EXPECT_NE(std::find(six.begin(), six.end(), "squashed_octahedron[custom]"), six.end());
    EXPECT_TRUE(config.instructions.contains("my_ring"));
    ASSERT_EQ(config.catalogue.custom_relation_tuples.size(), 1u);
    EXPECT_EQ(config.catalogue.custom_relation_tuples[0].map, (RelationMap{{0, 2, 4}, {1, 3, 5}}));

    // A whole settings file written by the window reads back to the same lines.
    ConfigFixture again;
    // Reading the complete written file and writing it again must give the same lines, so writing
    // is a fixed point.
    again.read("settings", settings_written);
    EXPECT_EQ(again.written("settings"), settings_written);
}

TEST(ConfigFiles, SettingsValuesAsTheLiteralSyntaxReadsThem) {
    ConfigFixture config;
    const ConfigReport report =
        config.read("settings", {"'d_min';0.7", "'fit_metric';'csm'", "'input_dir';'C:/Data/today's files/'",
                                 "'coordination_spheres';(1)", "'output_log';False", "'buffer_atom_generation';7.5"});
    EXPECT_EQ(config.dict_input.d_min, 0.7);
    EXPECT_EQ(config.dict_input.fit_metric, "csm");
    EXPECT_EQ(config.dict_input.input_dir, "C:/Data/today's files/");
    EXPECT_EQ(config.dict_input.coordination_spheres, std::vector<int>{1});
    // Settings the window does not write are read all the same.
    EXPECT_FALSE(config.dict_input.output_log);
    EXPECT_EQ(config.dict_input.buffer_atom_generation, 7.5);
    // The report lists every key that was read, including keys the window never writes.
    EXPECT_EQ(report.settings_keys_read, (std::set<std::string>{"d_min", "fit_metric", "input_dir", "coordination_spheres",
                                                                "output_log", "buffer_atom_generation"}));
    // The folder was written without its final "/": it gets one.
    config.read("settings", {"'input_dir';'/data/cifs'"});
    EXPECT_EQ(config.dict_input.input_dir, "/data/cifs/");
}

TEST(ConfigFiles, LinesThatCannotBeReadAreSkippedWithFileAndLine) {
    struct Case {
        std::string stem;
        std::string line;
        std::string said;
    };
    const std::vector<Case> cases{
        {"settings", "'colour_scheme';'dark'", "settings.cfg, line 2 skipped: 'colour_scheme' is no setting"},
        {"settings", "garbage without separator", "settings.cfg, line 2 skipped"},
        {"settings", "'d_max';three", "the value of 'd_max' cannot be read"},
        {"settings", "'d_max';'three'", "the value of 'd_max' does not fit"},
        {"settings", "'coordination_spheres';(1, 0)", "(1, 0) is not a valid entry for 'coordination_spheres'"},
        {"settings", "'connectivity';'telepathy'", "'telepathy' is not a valid entry for 'connectivity'"},
        {"settings", "'dict_input_file_data';{}", "cannot be set in this file"},
        {"custom_models", "('broken', {'tags': set()}, (), ())",
         "custom_models.cfg, line 2 skipped: Couldn't read all custom model data from configuration file. Bad string: "
         "('broken'"},
        {"custom_models", "('octahedron[platonic]', {'n_vertices': 1}, ({'n': 1},), ())", "Bad string"},
        {"custom_models", "(1, 2", "Bad string: (1, 2"},
        {"tracing_instructions", "my_ring;[1, 2]", "the instruction must be a map"},
        {"tracing_instructions", "my_ring;{'colour': 'red'}", "tracing_instructions.cfg, line 2 skipped"},
        {"symmetry_relations", "hexagon[regular];trigonal_antiprism[-3m]", "not of the form parent;child;map"},
        {"symmetry_relations", "nonagon[regular];trigonal_antiprism[-3m];((0, 2, 4), (1, 3, 5))",
         "Parent model unrecognized!"},
        {"symmetry_relations", "trigonal_antiprism[-3m];hexagon[regular];((0, 1, 2, 3, 4, 5),)",
         "Child model must have at least one additional degree of freedom"},
        {"symmetry_relations", "hexagon[regular];trigonal_antiprism[-3m];((0, 2, 4), (1, 3, 3))", "Index map invalid!"},
        {"symmetry_relations", "hexagon[regular];trigonal_antiprism[-3m];((0, 2, 4, 1), (3, 5))", "Index map invalid!"},
    };
    for (const Case& c : cases) {
        ConfigFixture config;
        // A good line before and after the bad one: both still apply.
        const std::map<std::string, std::pair<std::string, std::string>> good{
            {"settings", {"'d_min';0.7", "'fit_metric';'csm'"}},
            {"custom_models", {custom_model_line(custom_octahedron()), ""}},
            {"tracing_instructions", {"a_ring;{'strategy': 'ring', 'n_atoms': 5}", "b_ring;{'strategy': 'ring', 'n_atoms': 7}"}},
            {"symmetry_relations",
             {"hexagon[regular];trigonal_antiprism[-3m];((0, 2, 4), (1, 3, 5))",
              "octahedron[platonic];trigonal_antiprism[-3m];((0, 1, 2), (4, 5, 3))"}}};
        const auto& [before, after] = good.at(c.stem);
        const ConfigReport report = config.read(c.stem, {before, c.line, after});
        // Exactly one message is expected, so one bad line must not cause more complaints or stop
        // the lines after it.
        ASSERT_EQ(report.messages.size(), 1u) << c.line;
        EXPECT_NE(report.messages[0].find(c.said), std::string::npos) << report.messages[0];
        // Settings are always written in full. The other files keep only their good lines: one for
        // custom_models and two elsewhere, so the bad line is dropped, not written back.
        EXPECT_EQ(config.written(c.stem).size(), c.stem == "settings" ? CONFIGURABLE_INPUT_KEYS.size()
                                                 : after.empty()     ? 1u
                                                                     : 2u)
            << c.line;
        if (c.stem == "settings") {
            EXPECT_EQ(config.dict_input.d_min, 0.7);
            EXPECT_EQ(config.dict_input.fit_metric, "csm");
            // These defaults show that a rejected line, such as 'telepathy' for connectivity,
            // leaves the setting as it was.
            EXPECT_EQ(config.dict_input.connectivity, "automatic");  // the window's default
            EXPECT_EQ(config.dict_input.n_ligands, 60);
        }
    }
}

TEST(ConfigFiles, SchoenfliesNamesAtStartUp) {
    ConfigFixture config;
    // Looks up the Schoenflies name of one Hermann-Mauguin model, so the test does not depend on
    // how that name is spelled.
    const auto dicts = config.catalogue.get_translation_dicts("sch");
    const std::string* renamed = dicts.names.find_value("trigonal_antiprism[-3m]");
    ASSERT_NE(renamed, nullptr);
    const std::string octahedron_sch = *renamed;
    ConfigLines files;
    // One disabled name in Hermann-Mauguin form, one stored in Schoenflies form already.
    files.insert_or_assign("ignored_models", std::vector<std::string>{"trigonal_prism[-6m2]", octahedron_sch});
    files.insert_or_assign("settings", std::vector<std::string>{"'point_group_notation';'sch'"});
    // Both forms of ignored name and the notation switch must be read without a message.
    EXPECT_TRUE(apply_config_lines(files, config.state()).messages.empty());
    EXPECT_EQ(config.catalogue.point_group_notation, "sch");
    // After the switch the model tables are keyed by Schoenflies names, so the old key is gone and
    // the new one is present.
    EXPECT_FALSE(config.catalogue.tables.dict_model_bits_n_bobs.contains("trigonal_antiprism[-3m]"));
    EXPECT_TRUE(config.catalogue.tables.dict_model_bits_n_bobs.contains(octahedron_sch));
    EXPECT_TRUE(config.catalogue.set_ignored_model_names.contains(octahedron_sch));
    // Each ignored name, including the one given in Hermann-Mauguin form, must be a key of the
    // renamed tables.
    for (const std::string& name : config.catalogue.set_ignored_model_names) {
        EXPECT_TRUE(config.catalogue.tables.dict_model_bits_n_bobs.contains(name)) << name;
    }
}

TEST(ConfigFiles, ModelRecordsOfEveryKindComeBackAsTheyWere) {
    // Bundles, domains, auxiliaries, flags and staggered belts all pass through the literal.
    for (const char* name : {"pyritohedron[dynamic]", "bailar_twist[dynamic]", "18-crown-6_skeleton[-3m]",
                             "gyroelongated_trigonal_bicupola[johnson]", "psi-1_tetrahedron[rigid]"}) {
        const ModelRecord record = get_model_record(builtin_model_tables(), name);
        // Converting a record to a literal value and back must give an equal record for each kind
        // named above.
        EXPECT_EQ(model_record_from_value(model_record_to_value(record)), record) << name;
    }
}

TEST(ConfigStorage, StartInAnEmptyFolderAndCloseWritesWholeFiles) {
    QTemporaryDir folder;
    // A folder with no configuration files is not an error: all five files are created, and one
    // line list is returned for each.
    ConfigReading reading = read_config_files(folder.path());
    EXPECT_TRUE(reading.messages.empty());
    EXPECT_EQ(reading.lines.size(), 5u);
    for (const std::string_view stem : CONFIG_FILE_STEMS) {
        EXPECT_TRUE(QFile::exists(QDir(folder.path()).filePath(QString::fromStdString(config_file_name(stem)))));
    }
    ConfigFixture config;
    EXPECT_TRUE(write_config_files(folder.path(), reading.lines, config.state()).empty());
    const std::string settings = read_file(QDir(folder.path()).filePath("settings.cfg"));
    // Starting from defaults, the settings file gets 30 lines and begins with an empty input
    // folder; the other four files stay empty.
    EXPECT_EQ(std::count(settings.begin(), settings.end(), '\n'), 30);
    EXPECT_EQ(settings.rfind("'input_dir';''\n", 0), 0u);
    for (const char* empty : {"custom_models.cfg", "ignored_models.cfg", "tracing_instructions.cfg", "symmetry_relations.cfg"}) {
        EXPECT_EQ(read_file(QDir(folder.path()).filePath(empty)), "") << empty;
    }

    // Windows line ends are read as line ends; a file removed meanwhile is written again.
    {
        // Written in binary mode so the "\r\n" reaches the file unchanged.
        std::ofstream crlf(QDir(folder.path()).filePath("ignored_models.cfg").toStdString(), std::ios::binary);
        crlf << "cube[platonic]\r\nicosahedron[platonic]\r\n";
    }
    reading = read_config_files(folder.path());
    EXPECT_EQ(*reading.lines.find_value("ignored_models"),
              (std::vector<std::string>{"cube[platonic]", "icosahedron[platonic]"}));
    QFile::remove(QDir(folder.path()).filePath("symmetry_relations.cfg"));
    // Writing creates any file that is missing at close, not only the ones that already exist.
    EXPECT_TRUE(write_config_files(folder.path(), reading.lines, config.state()).empty());
    EXPECT_TRUE(QFile::exists(QDir(folder.path()).filePath("symmetry_relations.cfg")));
}

TEST(ConfigStorage, AFolderThatTakesNoFilesIsReportedAndNothingIsWritten) {
    QTemporaryDir parent;
    const QString missing = QDir(parent.path()).filePath("no/such/folder");
    // A folder that does not exist gives one message and no lines, and none of its parent folders
    // is created.
    const ConfigReading reading = read_config_files(missing);
    ASSERT_EQ(reading.messages.size(), 1u);
    EXPECT_NE(reading.messages[0].find("cannot be found"), std::string::npos);
    EXPECT_TRUE(reading.lines.empty());
    ConfigFixture config;
    // With no lines read, writing does nothing and reports nothing, so the missing folder still
    // does not exist afterwards.
    EXPECT_TRUE(write_config_files(missing, reading.lines, config.state()).empty());
    EXPECT_FALSE(QDir(missing).exists());
}

TEST(CustomRelationCheck, AcceptsTheLibrarysOwnRelations) {
    const ModelTables& tables = builtin_model_tables();
    int checked = 0;
    // The relation table is keyed by child, then by parent, each with its index maps; each triple
    // is checked as a custom relation, and an empty result means it is accepted.
    for (const auto& [child, parents] : tables.dict_model_relations) {
        for (const auto& [parent, maps] : parents) {
            for (const RelationMap& map : maps) {
                EXPECT_EQ(check_custom_relation(tables, {parent, child, map}), "") << parent << " -> " << child;
                ++checked;
            }
        }
    }
    // The count ensures the loops actually ran, so an empty relation table cannot pass the test
    // without checking anything.
    EXPECT_GT(checked, 100);
}
