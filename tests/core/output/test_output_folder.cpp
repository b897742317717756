/*
 * Tests how output file names are built and how files are written into the output folder. Stems
 * lose folder steps, control and forbidden characters and reserved device names, and are capped at
 * 200 bytes; mini-CIF and report stems join their parts with underscores. An OutputFolder hands
 * out each name once and records it in a set the caller owns, so several folder objects share it.
 * Files go through ReplacingFile, which puts new content in place of the name only on commit.
 * Write failures come back as warnings, and folder-creation failures throw OutputFolderError.
 */
#include "core/output/output_folder.hpp"

#include <gtest/gtest.h>

#include "core/output/output_names.hpp"
#include "core/output/safe_files.hpp"
#include "output_test_folder.hpp"

using namespace morphalyst;
using morphalyst::testing::read_file;
using morphalyst::testing::TemporaryFolder;

namespace fs = std::filesystem;

TEST(OutputNames, SafeStems) {
    // At 300 characters, this stem is cut to the 200 cap checked below.
    const std::string long_stem(300, 'a');
    const struct {
        std::string stem;
        std::string expected;
    } cases[] = {
        {"FeO_Fe1_FeO6", "FeO_Fe1_FeO6"},
        {"../x", "up_x"},  // a folder step stays visible: no name starts with a dot
        {"../b/y_Na1_NaCl6", "up_b_y_Na1_NaCl6"},
        {"./y", "y"},
        {"a/./b\\..\\c", "a_b_up_c"},
        {".hidden", "_hidden"},
        {"a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j"},
        {"tab\there\nline", "tab_here_line"},
        {"CON", "CON_"},
        {"com1.x", "com1.x_"},
        {"COM10", "COM10"},
        {"ends with dot.", "ends with dot._"},
        {"", "_"},
        {"caf\xc3\xa9_\xe2\x88\x9e", "caf\xc3\xa9_\xe2\x88\x9e"},  // valid UTF-8 stays
        {"bad\xff\xc3", "bad__"},                               // stray bytes do not
        {"cube[{inf}]", "cube[{inf}]"},
    };
    // A parent step becomes up, a current-directory step disappears, and a leading dot or any
    // forbidden or control character becomes an underscore. Reserved device names such as CON and
    // com1.x get a trailing underscore while COM10 does not, and a trailing dot gets one too. An
    // empty stem becomes a single underscore.
    for (const auto& c : cases) EXPECT_EQ(get_safe_file_stem(c.stem), c.expected) << c.stem;
    EXPECT_EQ(get_safe_file_stem(long_stem).size(), 200u);
    // A cut never splits a character.
    const std::string cut = get_safe_file_stem(std::string(199, 'a') + "\xc3\xa9");
    EXPECT_EQ(cut, std::string(199, 'a'));
}

TEST(OutputNames, MiniCifStemsRoundTheFitValueHalfToEven) {
    const struct {
        double value;
        std::string part;
    } cases[] = {{2.5, "2"}, {3.5, "4"}, {0.4, "0"}, {12.51, "13"}, {-0.4, "0"}};
    // Ties go to the even neighbour, 2.5 to 2 and 3.5 to 4, and -0.4 rounds to 0 with no minus
    // sign.
    for (const auto& c : cases) EXPECT_EQ(get_fit_value_name_part(c.value), c.part) << c.value;
    // The slash in the model name becomes an underscore, like any other forbidden stem character.
    EXPECT_EQ(get_minicif_stem("A", "minicart", "Fe1_FeO6", "oct/ahedron[platonic]", 2.5),
              "A_minicart_Fe1_FeO6_oct_ahedron[platonic]_2");
    EXPECT_EQ(get_report_stem("A", "Mol_C60"), "A_Mol_C60");
}

TEST(OutputFolder, NamesAreHandedOutOnceEvenAcrossWritings) {
    TemporaryFolder temporary;
    std::set<std::string> taken;
    // taken belongs to the test and outlives the folder objects, which add each name they hand out
    // to it.
    const OutputFolder folder(temporary.text(), taken);
    EXPECT_EQ(folder.allocate_name("A_I", ".out"), "A_I.out");
    // A repeated stem and extension gets the next free numeric suffix.
    EXPECT_EQ(folder.allocate_name("A_I", ".out"), "A_I_1.out");
    // A different extension makes a different name, so no suffix is needed.
    EXPECT_EQ(folder.allocate_name("A_I", ".aso"), "A_I.aso");
    // A second folder object of the same driver (a second writing) keeps the names taken.
    const OutputFolder again(temporary.text(), taken);
    EXPECT_EQ(again.allocate_name("A_I", ".out"), "A_I_2.out");
    // Names that differ in letter case only would be one file on several file systems.
    EXPECT_EQ(again.allocate_name("a_i", ".OUT"), "a_i_3.OUT");
    EXPECT_TRUE(taken.contains("A_I_1.out"));
}

TEST(OutputFolder, ExistingNamesAreAvoidedWhenNotOverwriting) {
    TemporaryFolder temporary;
    morphalyst::testing::write_file(temporary.path() / "A_I.out", "old");
    std::set<std::string> taken;
    const OutputFolder folder(temporary.text(), taken);
    // take_existing_names marks files already on disk as taken. write_file returns no warning on
    // success.
    folder.take_existing_names();
    ASSERT_FALSE(folder.write_file("A_I", ".out", [] { return std::string("new"); }));
    EXPECT_EQ(read_file(temporary.path() / "A_I.out"), "old");
    EXPECT_EQ(read_file(temporary.path() / "A_I_1.out"), "new");
}

TEST(OutputFolder, WritesReplaceAndNeverLeaveTheFolder) {
    TemporaryFolder temporary;
    std::set<std::string> taken;
    const OutputFolder folder(temporary.text() + "out/", taken);
    folder.create();
    folder.create();  // an existing folder is fine
    morphalyst::testing::write_file(temporary.path() / "out" / "A_I.out", "old content");
    ASSERT_FALSE(folder.write_file("A_I", ".out", [] { return std::string("caf\u00e9 \u00b2\u00b3"); }));
    EXPECT_EQ(read_file(temporary.path() / "out" / "A_I.out"), "caf\u00e9 \u00b2\u00b3");
    // A label such as "../x" stays inside the folder.
    ASSERT_FALSE(folder.write_file("A_../x", ".out", [] { return std::string("x"); }));
    // The slash becomes an underscore, and the dots stay because the name does not start with one.
    EXPECT_TRUE(fs::exists(temporary.path() / "out" / "A_.._x.out"));
    EXPECT_FALSE(fs::exists(temporary.path() / "x.out"));
    // No temporary file is left behind.
    int n_entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(temporary.path() / "out")) ++n_entries;
    // Only A_I.out and A_.._x.out remain.
    EXPECT_EQ(n_entries, 2);
}

TEST(OutputFolder, WritingThroughALinkReplacesTheLinkNotItsTarget) {
    TemporaryFolder temporary;
    morphalyst::testing::write_file(temporary.path() / "elsewhere.txt", "keep");
    fs::create_directory(temporary.path() / "out");
    // The report's name is a link to a file outside the folder.
    fs::create_symlink(temporary.path() / "elsewhere.txt", temporary.path() / "out" / "A_I.out");
    std::set<std::string> taken;
    const OutputFolder folder(temporary.text() + "out/", taken);
    ASSERT_FALSE(folder.write_file("A_I", ".out", [] { return std::string("report"); }));
    EXPECT_EQ(read_file(temporary.path() / "elsewhere.txt"), "keep");
    // The link itself is replaced by a regular file that holds the report.
    EXPECT_EQ(read_file(temporary.path() / "out" / "A_I.out"), "report");
}

// Temporary files are created anew under names no one can foresee: a link planted under a
// temporary name (the name an earlier version used) is never written through.
TEST(OutputFolder, ALinkPlantedUnderATemporaryNameIsNotWrittenThrough) {
    TemporaryFolder temporary;
    morphalyst::testing::write_file(temporary.path() / "elsewhere.txt", "keep");
    fs::create_directory(temporary.path() / "out");
    // Links named after the stem with a leading dot and a .part ending point outside the folder.
    for (const char* planted : {".morphalyst_report.log.part", ".A_I.out.part"}) {
        fs::create_symlink(temporary.path() / "elsewhere.txt", temporary.path() / "out" / planted);
    }
    std::set<std::string> taken;
    const OutputFolder folder(temporary.text() + "out/", taken);
    ASSERT_FALSE(folder.write_file("morphalyst_report", ".log", [] { return std::string("log"); }));
    ASSERT_FALSE(folder.write_file("A_I", ".out", [] { return std::string("report"); }));
    EXPECT_EQ(read_file(temporary.path() / "elsewhere.txt"), "keep");
    EXPECT_EQ(read_file(temporary.path() / "out" / "morphalyst_report.log"), "log");
    EXPECT_EQ(read_file(temporary.path() / "out" / "A_I.out"), "report");

    // A stream written piece by piece is moved into place only when committed.
    {
        // Leaving the scope without commit discards the partial text, and the old file stays.
        ReplacingFile file((temporary.path() / "out" / "A_I.out").string());
        file.stream() << "half";
    }
    EXPECT_EQ(read_file(temporary.path() / "out" / "A_I.out"), "report");
    ReplacingFile file((temporary.path() / "out" / "A_I.out").string());
    file.stream() << "whole" << ' ' << 2;
    file.commit();
    EXPECT_EQ(read_file(temporary.path() / "out" / "A_I.out"), "whole 2");
    int n_entries = 0;  // the two links and the two files: no temporary left
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(temporary.path() / "out")) ++n_entries;
    EXPECT_EQ(n_entries, 4);
}

TEST(OutputFolder, AFileThatCannotBeWrittenGivesAWarningAndKeepsWhatIsThere) {
    TemporaryFolder temporary;
    // Something that is no file stands where the report would go.
    fs::create_directories(temporary.path() / "A_I.out" / "inside");
    std::set<std::string> taken;
    const OutputFolder folder(temporary.text(), taken);
    const auto warning = folder.write_file("A_I", ".out", [] { return std::string("report"); });
    ASSERT_TRUE(warning);
    EXPECT_EQ(warning->key, WarningKey::writing_permission_denied);
    // The detail names the file, the folder and the system's reason text.
    EXPECT_EQ(warning->detail, "    name output file: A_I.out | directory: " + temporary.text() + " | reason: Is a directory");
    EXPECT_TRUE(fs::is_directory(temporary.path() / "A_I.out" / "inside"));
    EXPECT_TRUE(taken.contains("A_I.out"));  // the name stays taken
}

TEST(OutputFolder, AFolderThatCannotBeCreatedSaysWhich) {
    TemporaryFolder temporary;
    std::set<std::string> taken;
    // Missing parent folders are not created, so create throws.
    const OutputFolder missing_parent(temporary.text() + "no/such/morphalyst_output/", taken);
    // The handler checks the message, then rethrows so EXPECT_THROW still sees the exception type.
    EXPECT_THROW(
        {
            try {
                missing_parent.create();
            } catch (const OutputFolderError& error) {
                EXPECT_NE(std::string(error.what()).find("no/such/morphalyst_output/"), std::string::npos);
                throw;
            }
        },
        OutputFolderError);
    morphalyst::testing::write_file(temporary.path() / "plain_file", "x");
    const OutputFolder not_a_folder(temporary.text() + "plain_file/", taken);
    // A plain file where the folder should be also makes create throw, and the file is left as it
    // was.
    EXPECT_THROW(not_a_folder.create(), OutputFolderError);
    EXPECT_EQ(read_file(temporary.path() / "plain_file"), "x");
}
