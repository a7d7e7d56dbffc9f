# Project open, save and recomputation against the engine's own export and one SQL UPDATE.
if(TARGET ferlan_core)
  ferlan_add_bench(project_bench LIBS ferlan_core)
  target_compile_definitions(project_bench PRIVATE FERLAN_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endif()
