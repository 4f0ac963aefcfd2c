# Writes a C++ source holding each file as a byte array, registered by resource path.
string(REPLACE "|" ";" FILES "${FILES}")
set(body "")
set(table "")
set(index 0)
foreach(file ${FILES})
  file(RELATIVE_PATH rel ${ASSET_DIR} ${file})
  string(REGEX REPLACE "\\.[^./]*$" "" key ${rel})
  file(READ ${file} hex HEX)
  string(LENGTH "${hex}" hex_len)
  math(EXPR size "${hex_len} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND body "static const unsigned char kAsset${index}[] = {${bytes} 0x00};\n")
  string(APPEND table "    {\"${key}\", reinterpret_cast<const char*>(kAsset${index}), ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE ${OUT}.tmp
"// Generated from assets/ at build time; do not edit.
#include \"platform/EmbeddedResources.h\"

${body}
namespace qv {
const EmbeddedResource* EmbeddedResourceTable(std::size_t* count) {
  static const EmbeddedResource kTable[] = {
${table}    {nullptr, nullptr, 0}};
  *count = ${index};
  return kTable;
}
}  // namespace qv
")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
