#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "cli/cli_app.hpp"

namespace {

// Parent pairings carried to children make child fits at least as good as their parents:
// across the bundled structures, no fit is flagged as worse than its parent.
TEST(RelationsOnStructures, NoChildFitIsWorseThanItsParent) {
    int n_checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(MORPHALYST_TEST_DATA)) {
        if (entry.path().extension() != ".cif") continue;
        for (const std::vector<std::string>& options :
             {std::vector<std::string>{}, std::vector<std::string>{"--connectivity", "distance", "--d-max", "3.2"}}) {
            std::vector<std::string> args{"analyse", "--json", "--no-output"};
            args.insert(args.end(), options.begin(), options.end());
            args.push_back(entry.path().string());
            std::ostringstream out, err;
            morphalyst::cli::run_cli(args, out, err);
            std::string json = out.str();
            std::erase_if(json, [](char c) { return c == ' ' || c == '\n'; });
            SCOPED_TRACE(entry.path().filename().string());
            if (json.find("\"worse_than_parent\"") == std::string::npos) continue;  // file not read
            EXPECT_NE(json.find("\"worse_than_parent\":[]"), std::string::npos);
            ++n_checked;
        }
    }
    EXPECT_GT(n_checked, 20);
}

}  // namespace
