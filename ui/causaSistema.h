#pragma once
// The reason behind a system error number, in words a user reads.
#include <QString>

namespace teselas {

QString causaSistema(int numeroError);

}  // namespace teselas
