# Checks that the libraries link as the layer table (cmake/Layers.cmake) says:
# every `target_link_libraries` of a library made in a folder of the table
# names only the platform's core, libraries of the folders that folder may
# use, and outside libraries. A library never links the shared test support
# (testing/), the fuzz targets' code (fuzz/) or a library made in a `tests/`
# folder. The tests' programs link apart (ferlan_add_tests, and the test links
# of the table) and are not checked here. Run by ctest as
#   cmake -DROOT=<source root> -P CheckLayerLinks.cmake
# and fails with the list of offending links.
#
# The CMakeLists.txt files are read as text: a link written through a variable
# or a generator expression is passed over, as are the calls of a function
# that names its target through an argument.
include(${CMAKE_CURRENT_LIST_DIR}/LayerChecks.cmake)
# The core folders are joined into this one library, on which every library stands.
set(_core_library platform)
# The folders that hold layers, the test support and the fuzz targets.
ferlan_layer_tops(_tops testing fuzz)

set(_lists)
foreach(top ${_tops})
  file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE "${ROOT}" "${ROOT}/${top}/CMakeLists.txt")
  foreach(file ${found})
    # The check's own fixtures are trees of their own.
    if(NOT file MATCHES "/layers-tests/fixtures/")
      list(APPEND _lists ${file})
    endif()
  endforeach()
endforeach()

# A file's text without comments, one call a list item.
function(_ferlan_read_calls file command out)
  file(READ "${ROOT}/${file}" text)
  string(REPLACE ";" " " text "${text}")
  string(REGEX REPLACE "#[^\n]*" "" text "${text}")
  string(REGEX MATCHALL "${command}[ \t]*\\([^)]*\\)" calls "${text}")
  set(${out} "${calls}" PARENT_SCOPE)
endfunction()

# The libraries every file makes, with the folder of each.
set(_targets)
foreach(file ${_lists})
  get_filename_component(folder "${file}" DIRECTORY)
  _ferlan_read_calls("${file}" "add_library" calls)
  foreach(call ${calls})
    if(call MATCHES "^add_library[ \t]*\\([ \t\n]*([A-Za-z0-9_.+-]+)")
      set(name ${CMAKE_MATCH_1})
      list(APPEND _targets ${name})
      set(_folder_of_${name} ${folder})
    endif()
  endforeach()
endforeach()

set(_violations)
set(_checked 0)
foreach(file ${_lists})
  get_filename_component(folder "${file}" DIRECTORY)
  ferlan_layer_owner("${folder}" own)
  ferlan_is_test_support("${folder}" own_is_test)
  if(NOT own OR own_is_test)
    continue()
  endif()
  string(REPLACE "/" "_" own_id "${own}")
  set(allowed_folders ${own} ${FERLAN_LAYER_REACH_${own_id}})
  _ferlan_read_calls("${file}" "target_link_libraries" calls)
  foreach(call ${calls})
    string(REGEX REPLACE "^target_link_libraries[ \t]*\\(" "" args "${call}")
    string(REGEX REPLACE "\\)$" "" args "${args}")
    string(REGEX MATCHALL "[^ \t\n]+" args "${args}")
    list(POP_FRONT args target)
    # Only the libraries this file makes; its programs and tests link apart.
    if(NOT target IN_LIST _targets OR NOT _folder_of_${target} STREQUAL folder)
      continue()
    endif()
    math(EXPR _checked "${_checked} + 1")
    foreach(link ${args})
      if(link MATCHES "^(PUBLIC|PRIVATE|INTERFACE)$" OR link MATCHES "[$:]" OR link STREQUAL _core_library)
        continue()
      endif()
      if(NOT link IN_LIST _targets)
        # An outside library.
        continue()
      endif()
      set(their_folder ${_folder_of_${link}})
      ferlan_is_test_support("${their_folder}" theirs_is_test)
      ferlan_layer_owner("${their_folder}" theirs)
      if(theirs_is_test)
        list(APPEND _violations "${file}: ${target} links ${link} (${their_folder}), which is test support")
      elseif(theirs AND NOT theirs IN_LIST allowed_folders)
        list(APPEND _violations "${file}: ${target} links ${link} (${their_folder}), which the layer table does not let ${own} use")
      endif()
    endforeach()
  endforeach()
endforeach()

ferlan_layer_check_result(${_checked} "${_violations}" "links against the layer table"
                          "layer table kept by the ${_checked} link lines of the libraries")
