ferlan_add_bench(treegrid_bench LIBS tavorin)
