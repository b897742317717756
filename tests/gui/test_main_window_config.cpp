// The main window with configuration files: what it finds at start, what it writes at close,
// and bad configurations, missing folders and folders that take no files.

#include <QRadioButton>
#include <gtest/gtest.h>

#include <algorithm>

#include "core/settings/config_files.hpp"
#include "core/models/model_record_literal.hpp"
#include "library/model_tables.hpp"
#include "main_window_fixture.hpp"

using namespace morphalyst;
using namespace morphalyst::gui;
using morphalyst::gui::testing::MainWindowFixture;

namespace {

// Copies a built-in record under a new name with the "#custom" tag and returns it as one line in
// the custom-models file format.
std::string custom_model() {
    ModelRecord record = get_model_record(builtin_model_tables(), "trigonal_prism[-6m2]");
    record.name = "wedge[custom]";
    record.info.tags.insert("#custom");
    return custom_model_line(record);
}

}  // namespace

// Starts with all five configuration files set, checks that each setting shows up in the window,
// then closes and checks the files are written back.
TEST(MainWindowConfig, EverythingSetIsFoundAgainAndWrittenBackAsItWas) {
    // A folder apart from the fixture's, named by input_dir in settings.cfg, so the file is found
    // through the settings alone.
    QTemporaryDir data;
    QFile::copy(QString::fromStdString(std::string(MORPHALYST_TEST_DATA) + "/NaCl_rocksalt.cif"),
                QDir(data.path()).filePath("NaCl_rocksalt.cif"));
    const std::string settings = "'input_dir';'" + data.path().toStdString() +
                                 "/'\n'input_filenames';['NaCl_rocksalt.cif']\n'connectivity';'distance'\n'd_max';3.0\n"
                                 "'automatic_output';True\n";
    const std::string models = custom_model() + "\n";
    const std::string ignored = "cube[platonic]\n";
    const std::string tracing =
        "my_ring;{'strategy': 'ring', 'component_clusters': ('bond', 'bond'), 'n_atoms': 6, 'n_vertices': 6}\n";
    const std::string relations = "hexagon[regular];trigonal_antiprism[-3m];((0, 2, 4), (1, 3, 5))\n";
    MainWindowFixture f({{"settings.cfg", settings},
                         {"custom_models.cfg", models},
                         {"ignored_models.cfg", ignored},
                         {"tracing_instructions.cfg", tracing},
                         {"symmetry_relations.cfg", relations}});
    MainWindow& window = *f.window;
    // An empty message means every line of every file was read.
    EXPECT_EQ(f.message(), "");
    EXPECT_EQ(f.lines(window.input_list()), std::vector<std::string>{"NaCl_rocksalt.cif"});
    EXPECT_TRUE(window.dict_input.dict_input_file_data.contains("NaCl_rocksalt.cif"));
    EXPECT_TRUE(window.connectivity_radio()->box("distance")->isChecked());
    EXPECT_EQ(window.arrangement_filters()->field("d_max")->text(), "3.0");
    // Enabled because the distance connectivity read from settings.cfg governs it.
    EXPECT_TRUE(window.arrangement_filters()->field("d_max")->isEnabled());
    // Filters that settings.cfg does not name show their first texts.
    EXPECT_EQ(window.arrangement_filters()->field("omega_min")->text(), "20");
    EXPECT_TRUE(window.catalogue.set_custom_model_names.contains("wedge[custom]"));
    EXPECT_TRUE(window.graphcrit()->search_box()->keywords().contains("my_ring"));
    EXPECT_TRUE(window.modelcrit()->search_box()->keywords().contains("wedge[custom]"));

    window.close();
    // These four files come back byte for byte as they were written.
    for (const auto& [name, text] : std::vector<std::pair<std::string, std::string>>{
             {"custom_models.cfg", models},
             {"ignored_models.cfg", ignored},
             {"tracing_instructions.cfg", tracing},
             {"symmetry_relations.cfg", relations}}) {
        EXPECT_EQ(f.read(name), text) << name;
    }
    const std::string written = f.read("settings.cfg");
    // The written settings.cfg has 30 lines against the five given, so keys absent from the input
    // are written too.
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 30);
    std::size_t start = 0;
    // Walks the input line by line; each substring keeps its newline, so "'d_max';3.0\n" cannot
    // match the start of a longer value such as 3.05.
    for (std::size_t end = settings.find('\n'); end != std::string::npos; start = end + 1, end = settings.find('\n', start)) {
        EXPECT_NE(written.find(settings.substr(start, end - start + 1)), std::string::npos) << settings.substr(start, end - start);
    }
}

// Unreadable configuration lines are reported and the original files kept as .bak copies, while
// valid lines still apply and the window runs and closes normally.
TEST(MainWindowConfig, GarbageIsReportedKeptAsideAndTheWindowStillWorks) {
    const std::string garbage_settings = "'d_min';0.3\n\x01\x02\xff garbage;;;\n'no_such_key';1\n";
    MainWindowFixture f({{"settings.cfg", garbage_settings},
                         {"custom_models.cfg", "(('not', 'a model'),\n"},
                         {"symmetry_relations.cfg", "a;b\n"}});
    EXPECT_TRUE(f.message_is_error());
    EXPECT_NE(f.message().find("Lines that could not be read are kept in"), std::string::npos) << f.message();
    EXPECT_NE(f.message().find("custom_models.cfg, line 1 skipped: Couldn't read all custom model data from "
                               "configuration file. Bad string: "),
              std::string::npos)
        << f.message();
    EXPECT_EQ(f.read("settings.cfg.bak"), garbage_settings);
    EXPECT_EQ(f.read("custom_models.cfg.bak"), "(('not', 'a model'),\n");
    // The readable first line of settings.cfg still takes effect.
    EXPECT_EQ(f.window->dict_input.d_min, 0.3);

    ASSERT_TRUE(f.load({"NaCl_rocksalt.cif"}));
    ASSERT_TRUE(f.run());
    EXPECT_FALSE(f.message_is_error()) << f.message();
    f.window->close();
    // The bad custom model line is not written back, leaving the file empty.
    EXPECT_EQ(f.read("custom_models.cfg"), "");
    EXPECT_NE(f.read("settings.cfg").find("'input_filenames';['NaCl_rocksalt.cif']\n"), std::string::npos);
}

// A settings.cfg naming a folder that does not exist: the error names it, the listed file stays,
// and Run first asks for files.
TEST(MainWindowConfig, ADeletedInputFolderIsReportedAndRunAsksForFiles) {
    MainWindowFixture f(std::vector<std::pair<std::string, std::string>>{
        {"settings.cfg", "'input_dir';'/no/such/folder/'\n'input_filenames';['a.cif']\n"}});
    EXPECT_TRUE(f.message_is_error());
    EXPECT_NE(f.message().find("'/no/such/folder/', cannot be found"), std::string::npos) << f.message();
    EXPECT_EQ(f.lines(f.window->input_list()), std::vector<std::string>{"a.cif"});
    // Run asks for files; cancelling the dialog leaves the reader's message about the lost file.
    EXPECT_FALSE(f.run());
    EXPECT_EQ(f.n_dialogs, 1);
    EXPECT_TRUE(f.message_is_error());
    EXPECT_NE(f.message().find("a.cif"), std::string::npos) << f.message();
    f.files_to_choose = {f.copy("NaCl_rocksalt.cif")};
    ASSERT_TRUE(f.run());
    // No method named in settings.cfg: the automatic one takes Na as the centre, Cl as its ligands.
    EXPECT_EQ(f.window->process().n_arrangements, 1);
}

// Constructed directly on a folder that does not exist: the window reports it, holds no
// configuration files, and neither showing nor closing creates the folder.
TEST(MainWindowConfig, AWorkingFolderThatTakesNoFilesStillOpensAndCloses) {
    QTemporaryDir parent;
    const QString missing = QDir(parent.path()).filePath("gone");
    MainWindow window(missing);
    EXPECT_TRUE(window.comment_line()->is_error());
    EXPECT_NE(window.comment_line()->text().indexOf("cannot be found"), -1);
    EXPECT_TRUE(window.dict_config_files.empty());
    window.show();
    window.close();
    EXPECT_FALSE(QDir(missing).exists());
}

// Each data block of a two-block CIF becomes its own input line, "file:block", and a restart from
// the written settings.cfg lists and arranges them the same way.
TEST(MainWindowConfig, EachDataBlockOfAFileIsAStructureAndIsFoundAgainAfterARestart) {
    std::string settings_written;
    std::vector<std::string> arrangements;
    {
        MainWindowFixture f;
        ASSERT_TRUE(f.load({"reader/two_blocks.cif"}));
        EXPECT_EQ(f.lines(f.window->input_list()),
                  (std::vector<std::string>{"two_blocks.cif:NaCl", "two_blocks.cif:CsCl"}));
        ASSERT_TRUE(f.run());
        arrangements = f.lines(f.window->arrangement_list());
        EXPECT_FALSE(arrangements.empty());
        f.window->close();
        settings_written = f.read("settings.cfg");
        EXPECT_NE(settings_written.find("'input_filenames';['two_blocks.cif:NaCl', 'two_blocks.cif:CsCl']"),
                  std::string::npos)
            << settings_written;

        // The next start reads each block again from the file.
        MainWindowFixture again({{"settings.cfg", settings_written}});
        EXPECT_EQ(again.message(), "");
        EXPECT_EQ(again.lines(again.window->input_list()),
                  (std::vector<std::string>{"two_blocks.cif:NaCl", "two_blocks.cif:CsCl"}));
        ASSERT_TRUE(again.run());
        EXPECT_EQ(again.lines(again.window->arrangement_list()), arrangements);
    }
}
