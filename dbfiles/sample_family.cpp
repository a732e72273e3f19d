#include "dbfiles/sample_family.h"

namespace gnx {

// Placeholder until the sample family is written.
void write_sample_family(const std::filesystem::path&, const std::string&, const std::string&) {}

}  // namespace gnx
