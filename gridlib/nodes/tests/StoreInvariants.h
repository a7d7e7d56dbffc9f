// Test support: checks every structural rule of a node store.
//
// Pre-order (each node's parent is an ancestor on the path to it), parent,
// previous and next links, children counts, levels, visibility (a node is
// shown exactly when its parent is shown and expanded), the
// visible-row list against the visible nodes (own rows in node order, nested
// runs of marker, rows and marker directly below their owners), nested stores'
// owners, and the selected node. Call it after every operation under test:
//   EXPECT_TRUE(CheckStore(store, control.get()));
#pragma once

#include <gtest/gtest.h>

#include "gridlib/nodes/SuperNodes.h"

namespace tavorin::testing {

::testing::AssertionResult CheckStore(const SuperNodes& store, GridControlLink* control = nullptr);

} // namespace tavorin::testing
