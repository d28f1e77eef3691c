#pragma once
// Why a file could not be written or read, in words a user reads.
#include <QString>

#include "bitmap/salida.h"

namespace teselas {

QString causaSistema(CausaEscritura causa);

}  // namespace teselas
