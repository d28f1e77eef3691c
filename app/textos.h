#pragma once
// What `teselas` prints on the terminal, before any window exists.

namespace teselas::app::textos {

inline constexpr const char* kAyuda =
    "Uso: teselas [OPCIONES] [FOTO.bmp]\n"
    "Abre la ventana de Teselas, que oculta un mensaje corto en una imagen BMP en\n"
    "blanco y negro (1 bit por pixel) y lo recupera. Con FOTO.bmp, la ventana la\n"
    "abre al empezar, como Archivo -> Abrir.\n"
    "  -h, --help       muestra esta ayuda y termina\n"
    "  -V, --version    muestra la versión y termina\n"
    "Se aceptan además las opciones comunes de las aplicaciones Qt, como\n"
    "-platform NOMBRE o -style ESTILO. Tras \"--\" nada es una opción.\n"
    "teselas-cli hace lo mismo desde un terminal o un script.\n";

// Each followed by the option; the whole line goes to stderr.
inline constexpr const char* kOpcionDesconocida = "teselas: opción desconocida: ";
inline constexpr const char* kOpcionSinValor = "teselas: la opción necesita un valor: ";
inline constexpr const char* kPruebeAyuda = " (teselas --help explica el uso)\n";

}  // namespace teselas::app::textos
