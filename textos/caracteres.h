#pragma once
// Telling the user which character cannot be hidden and which ones can.
#include <string>

#include "drivers/error.h"

namespace teselas {

// The characters a message may use, from the alphabet table, in UTF-8: letters
// and digits run together, signs separated by spaces, followed by the words for
// space and line break and the folding rule.
std::string listaCaracteres();

// The full text of a refusal of the message `mensaje` (its characters, not its
// places: those lose which character it was): the fixed text of textoError, and
// for CaracterInvalido the first character that cannot be hidden, its position (1
// for the first, a line break counting two) and listaCaracteres().
std::string explicaRechazo(ErrorOrden rechazo, const std::u32string& mensaje);

// The text of CaracterInvalido for `caracter` at index `posicion` of the message's
// places (0 for the first), when the text itself is not at hand.
std::string explicaCaracterInvalido(char32_t caracter, size_t posicion);

}  // namespace teselas
