// The descendant chart: an indented list with d'Aboville numbers (1, 1.1,
// 1.1.2 ...), partners ("+ Name, m. date") and their children; a person
// reached twice is listed once in full and later as "see 1.2.1".
#pragma once
#include <string>
#include <vector>

#include "charts/chart_data.h"

namespace gnx::charts {

inline constexpr int kMaxGenerations = 20;

struct DescendantList {
  // The lines, each starting with its indent (two blanks a generation).
  std::vector<std::string> lines;
  // Persons listed in full per generation below the person ([0]: generation 1).
  std::vector<int> per_generation;
  int total = 0;
};

// The descendants of `root` down to `generations` generations below it
// (1..20). Under each person: the link-1 partner with the children of the
// group links in order, then those found only through the children's
// father/mother links; then the other partners (spouse links) with their
// children found through father/mother links; then children with no partner
// listed.
DescendantList descendant_list(Records& records, const ChildIndex& children, int root, int generations);

// The closing lines: the number printed and the count per generation.
std::vector<std::string> descendant_summary(const DescendantList& list);

}  // namespace gnx::charts
