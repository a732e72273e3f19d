// Key storms: every program, headless, fed 20000 seeded random keys on a copy
// of the sample folder. None may crash or hang, write beside its folder, or
// leave a file that is not whole.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "tests/reliability/rel_support.h"

namespace gnx::rel {
namespace {

constexpr int kStormKeys = 20000;
// A program that ends (or starts another) is started again with the next
// keys; short scripts waste few keys after an early end.
constexpr int kKeysPerRun = 100;

class KeyStorm : public ::testing::TestWithParam<fs::path> {};

TEST_P(KeyStorm, NoCrashNoHangFilesWhole) {
  const fs::path exe = GetParam();
  const std::string name = exe.filename().string();
  uint32_t seed = 12;
  for (char c : name) seed = seed * 31 + static_cast<unsigned char>(c);
  Sandbox box;
  const fs::path keys = box.root() / ".child-keys";
  int runs = 0, used_up = 0, chained = 0;
  for (const std::string& script : key_storm_scripts(seed, kStormKeys, kKeysPerRun)) {
    std::ofstream(keys, std::ios::binary | std::ios::trunc) << script;
    // With GNX_KEEP_TEST_DIRS every script stays beside the folder, to replay a finding.
    if (getenv("GNX_KEEP_TEST_DIRS"))
      std::ofstream(box.root() / (".child-keys-" + std::to_string(runs + 1)), std::ios::binary) << script;
    ChildResult r = run_child(exe, {"--keys-file=" + keys.string()}, box.work(), 30000);
    ++runs;
    ASSERT_FALSE(r.timed_out) << name << " hung in run " << runs << " (seed " << seed << ")";
    ASSERT_TRUE(r.exited) << name << " ended by signal " << r.signal << " in run " << runs << " (seed " << seed << ")";
    ASSERT_TRUE(r.code == 0 || r.code == 3) << name << " exit code " << r.code << " in run " << runs;
    used_up += r.out.find("KEYS USED UP") != std::string::npos;
    chained += r.out.find("NEXT ") != std::string::npos;
    // Counts are not compared here: a storm may confirm the destruction of a
    // database and leave before the new one is written (the next start finds
    // and reports that); the injected-fault runs compare them.
    auto problems = folder_problems(box.work(), false);
    ASSERT_TRUE(problems.empty()) << name << " run " << runs << " in " << box.root() << ": "
                                  << ::testing::PrintToString(problems);
  }
  EXPECT_EQ(box.outside_changes(), std::vector<std::string>{}) << name;
  RecordProperty("runs", runs);
  std::printf("storm %s: %d keys in %d runs, %d used all their keys, %d started another program\n", name.c_str(),
              kStormKeys, runs, used_up, chained);
}

INSTANTIATE_TEST_SUITE_P(Programs, KeyStorm, ::testing::ValuesIn(built_programs()),
                         [](const auto& p) { return p.param.filename().string(); });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(KeyStorm);

TEST(KeyStormScript, SeededAndSized) {
  EXPECT_EQ(key_storm(7, 2000), key_storm(7, 2000));
  EXPECT_NE(key_storm(7, 2000), key_storm(8, 2000));
  auto parts = key_storm_scripts(7, kStormKeys, kKeysPerRun);
  EXPECT_GE(parts.size(), static_cast<size_t>(kStormKeys / (kKeysPerRun + 45)));
  std::string joined;
  for (auto& p : parts) joined += p;
  EXPECT_EQ(joined, key_storm(7, kStormKeys));
}

}  // namespace
}  // namespace gnx::rel
