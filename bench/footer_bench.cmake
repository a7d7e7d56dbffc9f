# The region editor: a keystroke in an open cell editor of a 60 x 40 region
# beside a 5 x 5 one, pumped until the page has repainted.
if(TARGET ferlan_reports)
  ferlan_add_bench(footer_bench LIBS ferlan_reports)
  if(TARGET footer_bench)
    target_compile_definitions(footer_bench PRIVATE FERLAN_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  endif()
endif()
