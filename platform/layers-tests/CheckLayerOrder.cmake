# Checks that the includes follow the layer table (cmake/Layers.cmake): a
# folder includes only the headers of the folders its library puts before it
# and of the folders it links, with what those use in turn. So no file
# includes a layer above its own, nor a sibling it does not link, nor a part
# of its own library that stands above it (gridlib/services never includes
# gridlib/nodes). Headers, sources and `.inc` files are read, and includes
# written with quotes or angle brackets alike. Run by ctest as
#   cmake -DROOT=<source root> -P CheckLayerOrder.cmake
# and fails with the list of offending includes.
#
# A test (a file under a `tests/` folder) may also use the rest of its own
# library, which its test program links whole, the headless display backend
# through which every window test runs, and the folders the table's test
# links give its folder, with what those use. Library code (every other file)
# never includes test support: the shared test support (testing/), the fuzz
# targets' code (fuzz/) or a header of a `tests/` or `testing/` folder. The
# shared test support is no layer and is not checked itself.
include(${CMAKE_CURRENT_LIST_DIR}/LayerChecks.cmake)
set(_test_extras "platform/display")
ferlan_layer_tops(_tops)

set(_files)
foreach(top ${_tops})
  file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE "${ROOT}"
       "${ROOT}/${top}/*.h" "${ROOT}/${top}/*.cpp" "${ROOT}/${top}/*.inc")
  list(APPEND _files ${found})
endforeach()

set(_violations)
set(_checked 0)
foreach(file ${_files})
  ferlan_layer_owner("${file}" own)
  if(NOT own)
    continue()
  endif()
  string(REPLACE "/" "_" own_id "${own}")
  set(allowed_folders ${own} ${FERLAN_LAYER_REACH_${own_id}})
  string(FIND "${file}" "/tests/" in_tests)
  if(NOT in_tests EQUAL -1)
    foreach(folder ${FERLAN_LAYER_FOLDERS})
      string(REPLACE "/" "_" id "${folder}")
      if(FERLAN_LAYER_LIBRARY_${id} STREQUAL FERLAN_LAYER_LIBRARY_${own_id})
        list(APPEND allowed_folders ${folder})
      endif()
    endforeach()
    list(APPEND allowed_folders ${_test_extras})
    foreach(link ${FERLAN_LAYER_TEST_LINKS_${own_id}})
      string(REPLACE "/" "_" link_id "${link}")
      list(APPEND allowed_folders ${link} ${FERLAN_LAYER_REACH_${link_id}})
    endforeach()
  endif()
  math(EXPR _checked "${_checked} + 1")
  file(STRINGS "${ROOT}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*$" "\\1" header "${line}")
    ferlan_layer_owner("${header}" theirs)
    ferlan_is_test_support("${header}" test_support)
    if(in_tests EQUAL -1 AND test_support)
      list(APPEND _violations "${file} includes ${header}, which is test support")
    elseif(theirs AND NOT theirs IN_LIST allowed_folders)
      list(APPEND _violations "${file} includes ${header}")
    endif()
  endforeach()
endforeach()

ferlan_layer_check_result(${_checked} "${_violations}" "includes against the layer order"
                          "layer order kept by the includes of ${_checked} files")
