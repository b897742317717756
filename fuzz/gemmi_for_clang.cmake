# clang instantiates the constexpr destructor of std::vector<gemmi::cif::Item> (GCC 12's
# library, C++20) where gemmi 0.5's Block defines its constructors inline, before Item is
# complete, and stops there. The fuzz build therefore reads a copy of gemmi's headers in
# which Block's special members are defined after Item. Sets GEMMI_INCLUDE_DIR to the copy.
set(gemmi_copy ${CMAKE_BINARY_DIR}/gemmi-for-clang)
file(COPY ${GEMMI_INCLUDE_DIR}/gemmi DESTINATION ${gemmi_copy} PATTERN cifdoc.hpp EXCLUDE)
file(READ ${GEMMI_INCLUDE_DIR}/gemmi/cifdoc.hpp cifdoc)
set(inline_members "  explicit Block(const std::string& name_) : name(name_) {}\n  Block() {}\n")
string(FIND "${cifdoc}" "${inline_members}" at)
string(FIND "${cifdoc}" "struct ItemSpan {" item_span_at)
if(at EQUAL -1 OR item_span_at EQUAL -1)
  message(FATAL_ERROR "gemmi/cifdoc.hpp is not the version fuzz/gemmi_for_clang.cmake knows")
endif()
string(REPLACE "${inline_members}" "  explicit Block(const std::string& name_);
  Block();
  Block(const Block&);
  Block(Block&&) noexcept;
  Block& operator=(const Block&);
  Block& operator=(Block&&) noexcept;
  ~Block();
" cifdoc "${cifdoc}")
string(REPLACE "struct ItemSpan {" "inline Block::Block(const std::string& name_) : name(name_) {}
inline Block::Block() {}
inline Block::Block(const Block&) = default;
inline Block::Block(Block&&) noexcept = default;
inline Block& Block::operator=(const Block&) = default;
inline Block& Block::operator=(Block&&) noexcept = default;
inline Block::~Block() = default;

struct ItemSpan {" cifdoc "${cifdoc}")
# Written only when it changes, so that configuring again rebuilds nothing.
file(WRITE ${CMAKE_BINARY_DIR}/cifdoc.hpp.new "${cifdoc}")
configure_file(${CMAKE_BINARY_DIR}/cifdoc.hpp.new ${gemmi_copy}/gemmi/cifdoc.hpp COPYONLY)
set(GEMMI_INCLUDE_DIR ${gemmi_copy})
