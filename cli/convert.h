#pragma once
// teselas-cli convert: any picture to a new 1-bit BMP.
#include <string>
#include <vector>

namespace teselas {

// `args` are the words after "convert"; returns the exit code.
int ordenConvert(const std::vector<std::string>& args);

}  // namespace teselas
