#include "textos/caracteres.h"

#include <cstdio>

#include "codec/alfabeto.h"
#include "drivers/texto.h"
#include "textos/fallos.h"

namespace teselas {
namespace {

enum class Clase { Letra, Cifra, Signo };

Clase clase(char32_t c) {
    if ((c >= U'a' && c <= U'z') || c == U'\u00F1') return Clase::Letra;
    if (c >= U'0' && c <= U'9') return Clase::Cifra;
    return Clase::Signo;
}

// Control characters are invisible in a message box and on a terminal: named by
// their code instead.
std::string nombraCaracter(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
        char codigo[16];
        std::snprintf(codigo, sizeof codigo, "U+%04X", static_cast<unsigned>(c));
        return codigo;
    }
    return "\u00AB" + aUtf8(std::u32string(1, c)) + "\u00BB";
}

}  // namespace

std::string listaCaracteres() {
    std::u32string lista;
    for (const char32_t c : Alfabeto) {
        if (c == kTerminador || c == U' ' || c == U'\r' || c == U'\n') continue;
        if (!lista.empty() && (clase(c) == Clase::Signo || clase(c) != clase(lista.back()))) lista += U' ';
        lista += c;
    }
    return aUtf8(lista) + textos::kCodFinLista;
}

std::string explicaRechazo(ErrorOrden rechazo, const std::u32string& mensaje) {
    std::string r = textos::textoError(rechazo);
    if (r.empty()) return r;
    if (rechazo != ErrorOrden::CaracterInvalido) return r;
    // The places lose the character: look it up in the text, line breaks as the
    // message holds them so that the position counts a break as two.
    const std::u32string caracteres = saltosACrLf(mensaje);
    const size_t i = primerNoCodificable(Mensaje(caracteres));
    if (i == kTodoCodificable) return r;
    return explicaCaracterInvalido(caracteres[i], i);
}

std::string explicaCaracterInvalido(char32_t caracter, size_t posicion) {
    std::string r = textos::textoError(ErrorOrden::CaracterInvalido);
    r += ' ';
    r += textos::kCodPrimero;
    r += nombraCaracter(caracter);
    r += textos::kCodEnPosicion;
    r += std::to_string(posicion + 1);
    r += textos::kCodSePuedenUsar;
    r += listaCaracteres();
    return r;
}

}  // namespace teselas
