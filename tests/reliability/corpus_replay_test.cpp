// Replays the fuzz corpus (tests/corpus/<target>/*) through the fuzz entry
// points, so every input the fuzzers kept, and every input that once found a
// fault, keeps being checked with the normal compiler too.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/fuzz/entries/fuzz_entries.h"

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class CorpusReplay : public ::testing::TestWithParam<gnx::fuzz::NamedEntry> {};

TEST_P(CorpusReplay, EveryKeptInputPasses) {
  const auto& e = GetParam();
  fs::path dir = fs::path(GNX_CORPUS_DIR) / e.name;
  ASSERT_TRUE(fs::is_directory(dir)) << dir;
  int inputs = 0;
  for (auto& entry : fs::directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    std::string bytes = slurp(entry.path());
    std::string problem = e.entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    EXPECT_EQ(problem, "") << entry.path();
    ++inputs;
  }
  EXPECT_GT(inputs, 0) << "no corpus for " << e.name;
}

INSTANTIATE_TEST_SUITE_P(Targets, CorpusReplay, ::testing::ValuesIn(gnx::fuzz::all_entries()),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
