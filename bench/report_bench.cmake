# Report page-set files: save and load of a 500-page document beside writing
# and reading its bytes in one block.
ferlan_add_bench(report_bench LIBS tavorin)
