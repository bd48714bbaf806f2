// GooglePlayUserData_V1: the progress kept in the cloud copy (energy, coins, owned
// products). The Initialiser holds one, empty at every creation, that the cloud load
// fills and the merge reads.
#pragma once

#include <string>
#include <vector>

struct GooglePlayUserData_V1 {
  int energy = 0;
  int gold = 0;
  std::vector<std::string> products;
};
