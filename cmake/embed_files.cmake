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
  string(APPEND table "    {${id}, \"${kind}\", k${kind}${id}},\n")
endforeach()
file(WRITE ${OUTPUT}.tmp
"// Generated from the files in resources/; do not edit.
#include \"resources/embedded_resources.h\"

namespace {
${body}
const PictureResource kPictures[] = {
${table}};
}  // namespace

std::span<const PictureResource> EmbeddedPictures() { return kPictures; }
")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
