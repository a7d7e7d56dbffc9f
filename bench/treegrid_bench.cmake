# The tree grid's geometry, key-to-editor, thumb, block copy and (with the
# application's session behind it) paste timings.
ferlan_add_bench(treegrid_bench LIBS ferlan_ui tavorin)
if(TARGET treegrid_bench)
  target_compile_definitions(treegrid_bench PRIVATE FERLAN_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endif()
