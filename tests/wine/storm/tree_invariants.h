// The invariants every state of the viewer's tree must keep, checked on a
// copy read from the viewer process.
#pragma once
#include <string>
#include <vector>

#include "tests/wine/support/test_support.h"

// Empty when the tree obeys: top level holds file nodes only (image 0),
// every file-node text carries "(ID_" and ends with the ")" after its ID
// (clients may send any text as an ID), headings lie at the
// depth of their rank (image = depth, 10 from depth 10 on), dummy headings
// are empty, nothing is deeper than 19.
std::string CheckTreeInvariants(const std::vector<sktest::TreeItemInfo>& items);
