#include "cli/cli_app.hpp"

int main(int argc, char** argv) { return morphalyst::cli::run_cli(argc, argv); }
