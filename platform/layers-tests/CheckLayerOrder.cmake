# Checks that the includes follow the layer order of the architecture: a
# layer uses only the layers above it, so no file includes a header of a layer
# below its own in this list. Run by ctest as
#   cmake -DROOT=<source root> -P CheckLayerOrder.cmake
# and fails with the list of offending includes.
#
# The order (equal numbers are sibling layers, which the check lets alone):
set(_layers
  "platform/base/=0"
  "platform/gdi/=1"
  "platform/user/=2"
  "platform/controls/=3"
  "platform/container/=4"
  "platform/display/=5"
  "platform/gdiplus/=6"
  "platform/print/=6"
  "platform/sheet/=6"
  "platform/archive/=6"
  "platform/db/=6"
  "platform/cmdbars/=6"
  "imaging/=7"
  "unictls/=8"
  "gridlib/=9"
  "flatctls/=10"
  "app/core/=11"
  "app/=12")
# Tests may also use the shared test support (testing/, not a layer) and the
# headless display backend through which every window test runs.
set(_test_extras "platform/display/")

if(NOT ROOT)
  message(FATAL_ERROR "ROOT (the source root) is not set")
endif()

# The rank of a repository path, or -1 outside the layers.
function(_rank path out)
  foreach(entry ${_layers})
    string(REPLACE "=" ";" pair "${entry}")
    list(GET pair 0 prefix)
    list(GET pair 1 rank)
    string(FIND "${path}" "${prefix}" at)
    if(at EQUAL 0)
      set(${out} ${rank} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} -1 PARENT_SCOPE)
endfunction()

set(_files)
foreach(top platform imaging unictls gridlib flatctls app)
  file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE "${ROOT}"
       "${ROOT}/${top}/*.h" "${ROOT}/${top}/*.cpp")
  list(APPEND _files ${found})
endforeach()

set(_violations)
set(_checked 0)
foreach(file ${_files})
  _rank("${file}" own)
  if(own LESS 0)
    continue()
  endif()
  string(FIND "${file}" "/tests/" in_tests)
  math(EXPR _checked "${_checked} + 1")
  file(STRINGS "${ROOT}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" header "${line}")
    _rank("${header}" theirs)
    if(theirs GREATER own)
      set(allowed FALSE)
      if(NOT in_tests EQUAL -1)
        foreach(extra ${_test_extras})
          string(FIND "${header}" "${extra}" at)
          if(at EQUAL 0)
            set(allowed TRUE)
          endif()
        endforeach()
      endif()
      if(NOT allowed)
        list(APPEND _violations "${file} includes ${header}")
      endif()
    endif()
  endforeach()
endforeach()

if(_checked EQUAL 0)
  message(FATAL_ERROR "no source files found under ${ROOT}")
endif()
if(_violations)
  list(JOIN _violations "\n  " text)
  message(FATAL_ERROR "includes against the layer order:\n  ${text}")
endif()
message(STATUS "layer order kept by the includes of ${_checked} files")
