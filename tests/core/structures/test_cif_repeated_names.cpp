// A data name given twice in one CIF block is refused with both places named, and a file of
// more data blocks than the limit allows is refused before its blocks are read.

#include <gtest/gtest.h>

#include <string>

#include "core/structures/input_file_parser.hpp"
#include "core/structures/structure_file_formats.hpp"

using namespace morphalyst;

namespace {

const std::string DATA = std::string(MORPHALYST_TEST_DATA) + "/";

std::string parse_error(const std::string& name, int max_blocks = DEFAULT_MAX_BLOCKS_PER_FILE) {
    try {
        StructureReadOptions options;
        options.max_blocks = max_blocks;
        read_structure_file(name, DATA + name, options);
    } catch (const InputFileError& error) {
        return error.what();
    }
    return "(no error)";
}

}  // namespace

TEST(CifRepeatedNames, TheBlockIsRefusedNamingBothPlaces) {
    struct Case {
        std::string file;
        std::string message;
    };
    const Case cases[] = {
        {"faults/repeated_item.cif",
         "The data block 'repeated_item' of input file faults/repeated_item.cif gives the data name _cell_length_a "
         "twice: at line 3 ('_cell_length_a 5.62') and at line 18 ('_cell_length_a 6.00'). A data name may stand "
         "once in a block; remove one of them."},
        {"faults/repeated_loop.cif",
         "The data block 'second_loop' of input file faults/repeated_loop.cif gives the data name _atom_site_label "
         "twice: in the loop from line 11 ('_atom_site_label') and in the loop from line 19 ('_atom_site_label'). A "
         "data name may stand once in a block; remove one of them."},
        // "_atom_site.fract_x" is the newer spelling of the same name.
        {"faults/repeated_column.cif",
         "The data block 'repeated_column' of input file faults/repeated_column.cif gives the data name "
         "_atom_site_fract_x twice: as two columns of the loop from line 11. A data name may stand once in a block; "
         "remove one of them."},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_error(c.file), c.message) << c.file;
}

TEST(CifRepeatedNames, RealFilesWithItemsAndLoopsOfOneCategoryAreRead) {
    // _atom_site_ and _atom_site_aniso_ loops, _symmetry_ items and loops: distinct names.
    for (const char* file : {"NaCl_rocksalt.cif", "crlf_tribenzylmethanol.cif", "Lu_complex_Pna21.cif",
                             "reader/two_blocks.cif"}) {
        EXPECT_EQ(parse_error(file), "(no error)") << file;
    }
}

TEST(CifBlockLimit, AFileOfMoreBlocksThanAllowedIsRefused) {
    EXPECT_EQ(parse_error("reader/two_blocks.cif", 2), "(no error)");
    EXPECT_EQ(parse_error("reader/two_blocks.cif", 1),
              "The input file reader/two_blocks.cif holds 2 data blocks with atoms, more than max_blocks_per_file (1) "
              "allows. Split the file, or raise the limit (--max-blocks).");
}
