# Writes a C++ source that holds the given files as byte arrays, looked up by resource id
# (the file's base name, a number). Run at build time: cmake -DOUTPUT=... -DFILES=a;b -P this.
set(body "")
set(table "")
foreach(file IN LISTS FILES)
  get_filename_component(id ${file} NAME_WE)
  get_filename_component(ext ${file} EXT)
  string(REPLACE "." "" kind ${ext})
  file(READ ${file} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND body "const unsigned char k${kind}${id}[] = {${bytes}};\n")
  string(APPEND table "    {${id}, \"${kind}\", k${kind}${id}, sizeof k${kind}${id}},\n")
endforeach()
file(WRITE ${OUTPUT}.tmp
"// Generated from the files in resources/; do not edit.
#include \"resources/embedded_resources.h\"

#include <cstring>

namespace {
${body}
struct Entry {
  int id;
  const char* kind;
  const unsigned char* data;
  std::size_t size;
};
const Entry kEntries[] = {
${table}    {0, \"\", nullptr, 0},
};
}  // namespace

std::span<const unsigned char> EmbeddedResource(int id, const char* kind) {
  for (const Entry& e : kEntries) {
    if (e.data && e.id == id && std::strcmp(e.kind, kind) == 0) return {e.data, e.size};
  }
  return {};
}
")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
