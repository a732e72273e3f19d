// The fault injector: test builds (GNX_FAULTS) can make the nth run-time
// operation of a kind fail with a chosen error. Release builds leave it out:
// the operations are still counted, but nothing ever fails on purpose.
#pragma once

namespace gnx {

enum class FaultKind { kWrite, kOpen, kRead, kDevice, kChain, kRename };
inline constexpr int kFaultKinds = 6;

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
