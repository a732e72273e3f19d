// Key storms: every program, headless, fed 20000 seeded random keys on a copy
// of the sample folder. None may crash or hang, write beside its folder, or
// leave a file that is not whole.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/reliability/rel_support.h"

namespace gnx::rel {
namespace {

constexpr int kStormKeys = 20000;
constexpr int kKeysPerRun = 500;  // a program that ends is started again with the next keys

class KeyStorm : public ::testing::TestWithParam<fs::path> {};

TEST_P(KeyStorm, NoCrashNoHangFilesWhole) {
  const fs::path exe = GetParam();
  const std::string name = exe.filename().string();
  uint32_t seed = 12;
  for (char c : name) seed = seed * 31 + static_cast<unsigned char>(c);
  Sandbox box;
  const fs::path keys = box.root() / ".child-keys";
  int runs = 0;
  for (const std::string& script : key_storm_scripts(seed, kStormKeys, kKeysPerRun)) {
    std::ofstream(keys, std::ios::binary | std::ios::trunc) << script;
    ChildResult r = run_child(exe, {"--keys-file=" + keys.string()}, box.work(), 30000);
    ++runs;
    ASSERT_FALSE(r.timed_out) << name << " hung in run " << runs << " (seed " << seed << ")";
    ASSERT_TRUE(r.exited) << name << " ended by signal " << r.signal << " in run " << runs << " (seed " << seed
                          << ")";
    ASSERT_TRUE(r.code == 0 || r.code == 3) << name << " exit code " << r.code << " in run " << runs;
    auto problems = folder_problems(box.work());
    ASSERT_TRUE(problems.empty()) << name << " run " << runs << ": " << ::testing::PrintToString(problems);
  }
  EXPECT_EQ(box.outside_changes(), std::vector<std::string>{}) << name;
  RecordProperty("runs", runs);
}

INSTANTIATE_TEST_SUITE_P(Programs, KeyStorm, ::testing::ValuesIn(built_programs()),
                         [](const auto& info) { return info.param.filename().string(); });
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
