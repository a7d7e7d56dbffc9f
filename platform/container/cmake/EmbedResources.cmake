# Writes a C++ source holding every file under DIR/<type>/ as a byte array and
# registering them as the resources of MODULE. Run as
#   cmake -DOUT=<file.cpp> -DMODULE=<name> -DDIR=<folder> -P EmbedResources.cmake
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${DIR}" "${DIR}/*/*")
list(SORT files)
set(body "// Generated from ${DIR}; do not edit.\n#include \"platform/container/Resources.h\"\n\nnamespace {\n")
set(entries "")
set(i 0)
foreach(rel ${files})
  string(REPLACE "/" ";" parts "${rel}")
  list(LENGTH parts n)
  if(NOT n EQUAL 2)
    continue()
  endif()
  list(GET parts 0 type)
  get_filename_component(name "${rel}" NAME_WLE)
  file(READ "${DIR}/${rel}" hex HEX)
  string(LENGTH "${hex}" hexlen)
  math(EXPR size "${hexlen} / 2")
  if(size EQUAL 0)
    set(bytes "0")
  else()
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(REGEX REPLACE "((0x..,){32})" "\\1\n    " bytes "${bytes}")
  endif()
  string(APPEND body "const uint8_t r${i}[] = {\n    ${bytes}};\n")
  string(APPEND entries "    {u\"${type}\", u\"${name}\", r${i}, ${size}},\n")
  math(EXPR i "${i} + 1")
endforeach()
if(i EQUAL 0)
  string(APPEND body "const container::ResourceEntry* entries = nullptr;\nconstexpr std::size_t count = 0;\n")
else()
  string(APPEND body "const container::ResourceEntry entries[] = {\n${entries}};\nconstexpr std::size_t count = ${i};\n")
endif()
string(APPEND body "
struct Registrar {
    Registrar() { container::RegisterResources(u\"${MODULE}\", std::span<const container::ResourceEntry>(entries, count)); }
} registrar;

} // namespace
")
file(WRITE "${OUT}.tmp" "${body}")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
