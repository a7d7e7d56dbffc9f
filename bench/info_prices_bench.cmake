# The information-price browser's search against the bare bound SELECT it runs.
if(TARGET ferlan_ui)
  ferlan_add_bench(info_prices_bench LIBS ferlan_ui)
  target_compile_definitions(info_prices_bench PRIVATE FERLAN_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endif()
