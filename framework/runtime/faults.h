// The fault injector: test builds (GNX_FAULTS) can make the nth run-time
// operation of a kind fail with a chosen error. Release builds leave it out:
// the operations are still counted, but nothing ever fails on purpose.
#pragma once

namespace gnx {

// kBackup counts every file made, written or renamed by a backup or a
// restore of a database (framework/backup.h) on its own, so that the other
// kinds count a job's operations as they did before backups were taken.
enum class FaultKind { kWrite, kOpen, kRead, kDevice, kChain, kRename, kBackup };
inline constexpr int kFaultKinds = 7;

struct FaultPlan {
  FaultKind kind = FaultKind::kWrite;
  long nth = 0;  // 1-based; 0 = never
  int error = 61;
  bool repeat = false;  // keep failing from the nth on
};

// True when this build has the fault injector.
constexpr bool faults_compiled() {
#ifdef GNX_FAULTS
  return true;
#else
  return false;
#endif
}

}  // namespace gnx
