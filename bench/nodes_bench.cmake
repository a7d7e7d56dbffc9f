ferlan_add_bench(nodes_bench LIBS tavorin)
