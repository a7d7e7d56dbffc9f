# The layer table: every folder that holds library code, lowest layer first,
# with the library it belongs to and the folders of other libraries it links.
# The build (FERLAN_MODULES, the platform's core and component layers, the
# grid library's and the flat-control suite's parts), the include check
# (platform/layers-tests/CheckLayerOrder.cmake) and the link check
# (platform/layers-tests/CheckLayerLinks.cmake, which holds every
# `target_link_libraries` of a library to it) read it; it is the one place
# that says how the layers stand. A library's links are written in its
# CMakeLists.txt and must stay within its row; what only its tests link is in
# the test links below.
#
# A folder may use the folders of its own library written before it and the
# folders it links, with everything those use in turn. A link names a folder
# that stands before it in the table; naming a library's own row (`imaging`,
# `gridlib`) names the whole library. A library is built whole or not at all.
#
#   folder              library           links
set(FERLAN_LAYER_TABLE
  "platform/base        platform"
  "platform/gdi         platform"
  "platform/user        platform"
  "platform/controls    platform"
  "platform/container   platform"
  "platform/display     platform"
  "platform/sheet       platform/sheet    platform/base"
  "platform/archive     platform/archive  platform/base"
  "platform/db          platform/db       platform/base"
  "platform/print       platform/print    platform/gdi"
  "platform/gdiplus     platform/gdiplus  platform/container"
  "platform/cmdbars     platform/cmdbars  platform/gdiplus"
  "imaging/codecs       imaging           platform/gdi"
  "imaging/formats      imaging"
  "imaging              imaging           platform/container"
  "imaging/bridge       imaging/bridge    imaging platform/gdiplus"
  "unictls              unictls           platform/container"
  "gridlib/services     gridlib           imaging unictls"
  "gridlib/nodes        gridlib           platform/sheet"
  "gridlib/treegrid     gridlib"
  "gridlib/pad          gridlib"
  "gridlib/report       gridlib"
  "gridlib              gridlib"
  "flatctls/drawing     flatctls          gridlib"
  "flatctls/frame       flatctls"
  "flatctls/editors     flatctls"
  "flatctls             flatctls"
  "app/core             app/core          platform/db gridlib"
  "app/ui               app/ui            app/core flatctls platform/cmdbars platform/archive"
  "app/reports          app/reports       app/ui platform/archive platform/print"
  "app/main             app/main          app/reports platform/display")

# What the tests of a folder link beyond what the folder itself may use (a
# test may also use the rest of its own library and the headless display
# backend): a folder and the folders its tests link. The libraries never link
# these; the build's test programs and the include check of files under
# `tests/` read them.
#
#   folder              test links
set(FERLAN_LAYER_TEST_LINKS
  "gridlib/report       platform/print"
  "imaging/formats      platform/container")

# Reads the table into:
#   FERLAN_LAYER_FOLDERS          the folders in layer order
#   FERLAN_LAYER_LIBRARY_<id>     the library of a folder
#   FERLAN_LAYER_LINKS_<id>       the folders it links
#   FERLAN_LAYER_REACH_<id>       every folder it may use (below it)
#   FERLAN_LAYER_LIBRARIES        the libraries, in layer order
#   FERLAN_LAYER_TEST_LINKS_<id>  the folders its tests link besides
# where <id> is the folder with "/" written as "_". Stops on a link that does
# not point below the folder.
# Appends to `out` every folder of `library` read so far, with what each uses.
macro(_ferlan_append_library_reach library out)
  foreach(_part ${FERLAN_LAYER_FOLDERS})
    string(REPLACE "/" "_" _part_id "${_part}")
    if(FERLAN_LAYER_LIBRARY_${_part_id} STREQUAL "${library}")
      list(APPEND ${out} ${_part} ${FERLAN_LAYER_REACH_${_part_id}})
    endif()
  endforeach()
endmacro()

macro(ferlan_read_layer_table)
  set(FERLAN_LAYER_FOLDERS)
  set(FERLAN_LAYER_LIBRARIES)
  foreach(_row ${FERLAN_LAYER_TABLE})
    string(REGEX MATCHALL "[^ \t]+" _cols "${_row}")
    list(POP_FRONT _cols _folder _library)
    string(REPLACE "/" "_" _id "${_folder}")
    set(FERLAN_LAYER_LIBRARY_${_id} ${_library})
    set(FERLAN_LAYER_LINKS_${_id} ${_cols})
    # The folders of its own library before it, with what they use.
    set(_reach)
    _ferlan_append_library_reach(${_library} _reach)
    foreach(_link ${_cols})
      if(NOT _link IN_LIST FERLAN_LAYER_FOLDERS)
        message(FATAL_ERROR "the layer table: ${_folder} links ${_link}, which is not a folder before it")
      endif()
      string(REPLACE "/" "_" _link_id "${_link}")
      list(APPEND _reach ${_link} ${FERLAN_LAYER_REACH_${_link_id}})
      # A library's own row stands for the whole library.
      set(_link_library ${FERLAN_LAYER_LIBRARY_${_link_id}})
      if(_link STREQUAL _link_library)
        _ferlan_append_library_reach(${_link_library} _reach)
      endif()
    endforeach()
    list(REMOVE_DUPLICATES _reach)
    set(FERLAN_LAYER_REACH_${_id} ${_reach})
    list(APPEND FERLAN_LAYER_FOLDERS ${_folder})
    if(NOT _library IN_LIST FERLAN_LAYER_LIBRARIES)
      list(APPEND FERLAN_LAYER_LIBRARIES ${_library})
    endif()
  endforeach()
  foreach(_folder ${FERLAN_LAYER_FOLDERS})
    string(REPLACE "/" "_" _id "${_folder}")
    set(FERLAN_LAYER_TEST_LINKS_${_id})
  endforeach()
  foreach(_row ${FERLAN_LAYER_TEST_LINKS})
    string(REGEX MATCHALL "[^ \t]+" _cols "${_row}")
    list(POP_FRONT _cols _folder)
    if(NOT _folder IN_LIST FERLAN_LAYER_FOLDERS)
      message(FATAL_ERROR "the layer table's test links: ${_folder} is not a folder of the table")
    endif()
    foreach(_link ${_cols})
      if(NOT _link IN_LIST FERLAN_LAYER_FOLDERS)
        message(FATAL_ERROR "the layer table's test links: ${_folder} links ${_link}, which is not a folder of the table")
      endif()
    endforeach()
    string(REPLACE "/" "_" _id "${_folder}")
    set(FERLAN_LAYER_TEST_LINKS_${_id} ${_cols})
  endforeach()
endmacro()

# The folder of the table that holds `path` (the longest that is `path` or
# above it), or "" when none does.
function(ferlan_layer_owner path out)
  set(_best "")
  string(LENGTH "" _best_length)
  foreach(_folder ${FERLAN_LAYER_FOLDERS})
    string(FIND "${path}/" "${_folder}/" _at)
    string(LENGTH "${_folder}" _length)
    if(_at EQUAL 0 AND _length GREATER _best_length)
      set(_best ${_folder})
      set(_best_length ${_length})
    endif()
  endforeach()
  set(${out} "${_best}" PARENT_SCOPE)
endfunction()

# The folders of `library` in layer order, as paths below the library's own
# folder (for platform/: base gdi ...; for gridlib: services nodes ...).
function(ferlan_library_parts library out)
  set(_parts)
  foreach(_folder ${FERLAN_LAYER_FOLDERS})
    string(REPLACE "/" "_" _id "${_folder}")
    if(FERLAN_LAYER_LIBRARY_${_id} STREQUAL library AND NOT _folder STREQUAL library)
      get_filename_component(_name ${_folder} NAME)
      list(APPEND _parts ${_name})
    endif()
  endforeach()
  set(${out} ${_parts} PARENT_SCOPE)
endfunction()
