# Report page-set files: save and load of a 500-page document beside writing
# and reading its bytes in one block; the report control's redraw and page
# scroll with 300 pages beside 1; composing a long text beside measuring it;
# a keystroke in a cell editor with 300 pages beside 1.
ferlan_add_bench(report_bench LIBS tavorin)
