// teselas-cli: the window's commands for scripts.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "bitmap/cabecera.h"
#include "bitmap/entrada.h"
#include "bitmap/matriz.h"
#include "bitmap/salida.h"
#include "drivers/codificacion.h"
#include "drivers/comprobaciones.h"
#include "drivers/decodificacion.h"
#include "drivers/examen.h"
#include "drivers/texto.h"

using namespace teselas;

namespace {

constexpr int kError = 1, kUso = 2, kDanado = 3, kNinguno = 4;

const char* const kAyudaGeneral =
    "Uso: teselas-cli ORDEN [OPCIONES]\n"
    "Oculta un mensaje corto en una imagen BMP en blanco y negro (1 bit por pixel)\n"
    "y lo recupera, como la ventana de Teselas.\n"
    "\n"
    "Órdenes:\n"
    "  info IMAGEN                          ancho, alto y longitud máxima del mensaje\n"
    "  encode IMAGEN (-m TEXTO | -f ARCHIVO) [-o SALIDA]\n"
    "                                       oculta el mensaje y escribe la imagen codificada\n"
    "  decode IMAGEN                        escribe el mensaje oculto en la salida estándar\n"
    "  check IMAGEN                         dice si la imagen tiene forma de imagen codificada\n"
    "\n"
    "'teselas-cli ORDEN --help' explica cada orden.\n"
    "Códigos de salida: 0 bien, 1 error, 2 uso incorrecto (check: 3 mensaje dañado, 4 ninguno).\n";

const char* const kAyudaInfo =
    "Uso: teselas-cli info IMAGEN\n"
    "Muestra el ancho y el alto de la imagen en pixels y la longitud máxima del\n"
    "mensaje que puede ocultar, o por qué no se puede usar.\n";

const char* const kAyudaEncode =
    "Uso: teselas-cli encode IMAGEN (-m TEXTO | -f ARCHIVO) [-o SALIDA]\n"
    "Oculta el mensaje en la imagen y escribe el resultado en SALIDA; sin -o, junto a\n"
    "la imagen con la extensión .tmp (foto.bmp -> foto.tmp; si ese nombre es la propia\n"
    "imagen, foto-1.tmp, foto-2.tmp...). La imagen de entrada no se modifica nunca.\n"
    "  -m TEXTO     el mensaje (UTF-8)\n"
    "  -f ARCHIVO   el mensaje, leído de un archivo de texto UTF-8 tal cual\n"
    "  -o SALIDA    dónde escribir la imagen codificada (no puede ser la entrada)\n"
    "Los saltos de línea se ocultan como retorno de carro + salto de línea; las\n"
    "mayúsculas se guardan en minúscula. Escribe en la salida estándar la ruta creada.\n";

const char* const kAyudaDecode =
    "Uso: teselas-cli decode IMAGEN\n"
    "Escribe en la salida estándar, en UTF-8, el mensaje oculto en la imagen, con los\n"
    "saltos de línea tal como se ocultaron (retorno de carro + salto de línea).\n"
    "Si no se encuentra el terminador del mensaje, escribe lo leído, avisa y sale con 1.\n";

const char* const kAyudaCheck =
    "Uso: teselas-cli check IMAGEN\n"
    "Sin modificar nada, cuenta los mosaicos completos de 8x8 con un único pixel\n"
    "distinto, indica el primero que no lo tiene y si hay terminador, y concluye:\n"
    "  mensaje completo (sale con 0), mensaje dañado (3) o ningún mensaje (4).\n";

int error(const std::string& texto) {
    std::cerr << "teselas-cli: " << texto << "\n";
    return kError;
}

int uso(const std::string& texto, const char* ayuda) {
    std::cerr << "teselas-cli: " << texto << "\n\n" << ayuda;
    return kUso;
}

bool esAyuda(const std::string& a) { return a == "--help" || a == "-h"; }

// The header check, with a sentence for every refusal (the window keeps some silent).
std::optional<CabeceraBMP> cabeceraValida(const std::string& ruta, int& codigo) {
    const CabeceraBMP c = leeCabecera(ruta);
    if (c.estado == EstadoCabecera::Correcta) return c;
    if (const char* texto = textoCabecera(c.estado)) codigo = error(texto);
    else codigo = error("No se puede abrir el archivo: " + ruta);
    return std::nullopt;
}

int ordenInfo(const std::vector<std::string>& args) {
    if (args.size() == 1 && esAyuda(args[0])) return std::cout << kAyudaInfo, 0;
    if (args.size() != 1) return uso("info necesita una IMAGEN.", kAyudaInfo);
    int codigo = 0;
    const auto c = cabeceraValida(args[0], codigo);
    if (!c) return codigo;
    std::cout << "Ancho: " << c->ancho << " pixels\n"
              << "Alto: " << c->alto << " pixels\n"
              << "Longitud máxima del mensaje: " << longitudMaxima(c->ancho, c->alto) << "\n";
    return 0;
}

int ordenEncode(const std::vector<std::string>& args) {
    std::optional<std::string> imagen, texto, archivo, salida;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (esAyuda(a)) return std::cout << kAyudaEncode, 0;
        auto valor = [&](std::optional<std::string>& destino) {
            if (i + 1 >= args.size() || destino) return false;
            destino = args[++i];
            return true;
        };
        if (a == "-m" || a == "-f" || a == "-o") {
            if (!valor(a == "-m" ? texto : a == "-f" ? archivo : salida))
                return uso("la opción " + a + " necesita un valor, una sola vez.", kAyudaEncode);
        } else if (!a.empty() && a[0] == '-' && a != "-") {
            return uso("opción desconocida: " + a, kAyudaEncode);
        } else if (!imagen) {
            imagen = a;
        } else {
            return uso("sobra el argumento: " + a, kAyudaEncode);
        }
    }
    if (!imagen) return uso("encode necesita una IMAGEN.", kAyudaEncode);
    if (texto.has_value() == archivo.has_value())
        return uso("indique el mensaje con -m TEXTO o con -f ARCHIVO (solo una de las dos).",
                   kAyudaEncode);

    int codigo = 0;
    const auto c = cabeceraValida(*imagen, codigo);
    if (!c) return codigo;

    if (archivo) {
        std::ifstream f(*archivo, std::ios::binary);
        if (!f) return error("No se puede leer el archivo del mensaje: " + *archivo);
        texto = std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
        if (f.bad()) return error("No se puede leer el archivo del mensaje: " + *archivo);
    }
    Mensaje mensaje = mensajeDesdeUtf8(*texto);
    texto.reset();

    if (const char* rechazo = textoRechazo(compruebaCodificacion(true, c->ancho, c->alto, mensaje)))
        return error(rechazo);
    if (salida && mismoArchivo(*salida, *imagen))
        return error("La imagen codificada no puede escribirse sobre la imagen de entrada.");

    PeticionCodificacion peticion;
    peticion.rutaEntrada = *imagen;
    peticion.rutaCompleta = *imagen;
    peticion.rutaSalida = salida.value_or(std::string());
    peticion.ancho = c->ancho;
    peticion.alto = c->alto;
    peticion.mensaje = std::move(mensaje);
    const ResultadoCodificacion r = codificaMensaje(peticion);
    if (r.error != ErrorCodificacion::Ninguno) return error(textoError(r));
    std::cout << r.rutaSalida << "\n";
    return 0;
}

int ordenDecode(const std::vector<std::string>& args) {
    if (args.size() == 1 && esAyuda(args[0])) return std::cout << kAyudaDecode, 0;
    if (args.size() != 1) return uso("decode necesita una IMAGEN.", kAyudaDecode);
    int codigo = 0;
    const auto c = cabeceraValida(args[0], codigo);
    if (!c) return codigo;
    if (const char* rechazo = textoRechazo(compruebaDecodificacion(true, c->ancho, c->alto)))
        return error(rechazo);
    // The text goes out as it is read, not held whole.
    const ResultadoDecodificacion r =
        decodificaMensaje(args[0], c->ancho, c->alto, {}, [](const std::u32string& trozo) {
            const std::string utf8 = aUtf8(trozo);
            std::fwrite(utf8.data(), 1, utf8.size(), stdout);
        });
    if (r.error != ErrorDecodificacion::Ninguno) return error(textoError(r.error));
    std::fflush(stdout);
    if (!r.terminador)
        return error("No se encontró el final del mensaje: lo mostrado puede estar incompleto.");
    return 0;
}

int ordenCheck(const std::vector<std::string>& args) {
    if (args.size() == 1 && esAyuda(args[0])) return std::cout << kAyudaCheck, 0;
    if (args.size() != 1) return uso("check necesita una IMAGEN.", kAyudaCheck);
    int codigo = 0;
    const auto c = cabeceraValida(args[0], codigo);
    if (!c) return codigo;
    ArchivoEntrada entrada = ArchivoEntrada::abre(args[0]);
    const MatrizLeida leida = leeMatrizImagen(entrada, c->ancho, c->alto);
    if (leida.error == ErrorLectura::DemasiadoGrande)
        return error(textoError(ErrorDecodificacion::DemasiadoGrande));
    if (leida.error != ErrorLectura::Ninguno) return error(textoError(ErrorDecodificacion::NoSeLeeBase));
    const Examen r = examinaMatriz(leida.matriz, c->ancho, c->alto);
    const int64_t porFila = c->ancho / 8;
    std::cout << "Mosaicos completos: " << r.mosaicosCompletos << "\n"
              << "Mosaicos con un único pixel distinto: " << r.mosaicosValidos << "\n";
    if (r.primerInvalido < 0)
        std::cout << "Primer mosaico sin esa forma: ninguno\n";
    else
        std::cout << "Primer mosaico sin esa forma: " << r.primerInvalido + 1 << " (banda "
                  << r.primerInvalido / porFila + 1 << ", columna " << r.primerInvalido % porFila + 1
                  << ")\n";
    if (r.posicionTerminador < 0)
        std::cout << "Terminador: no encontrado\n";
    else
        std::cout << "Terminador: en el mosaico " << r.posicionTerminador + 1 << " (mensaje de "
                  << r.posicionTerminador << " caracteres)\n";
    switch (r.forma) {
        case FormaMensaje::Completo: std::cout << "Resultado: mensaje completo\n"; return 0;
        case FormaMensaje::Danado: std::cout << "Resultado: mensaje dañado\n"; return kDanado;
        case FormaMensaje::Ninguno: std::cout << "Resultado: ningún mensaje\n"; return kNinguno;
    }
    return kError;
}

int ejecutaOrden(int argc, char** argv) {
    if (argc < 2) return uso("falta la orden.", kAyudaGeneral);
    const std::string orden = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (esAyuda(orden)) return std::cout << kAyudaGeneral, 0;
    if (orden == "info") return ordenInfo(args);
    if (orden == "encode") return ordenEncode(args);
    if (orden == "decode") return ordenDecode(args);
    if (orden == "check") return ordenCheck(args);
    return uso("orden desconocida: " + orden, kAyudaGeneral);
}

}  // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(true);
    const int codigo = ejecutaOrden(argc, argv);
    // What could not be written out (a full disk, a closed pipe) is a failure, even
    // when the command itself went well: a script must not take a cut message or
    // a missing path for a result.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::cerr << "teselas-cli: no se pudo escribir la salida estándar.\n";
        return codigo == 0 ? kError : codigo;
    }
    return codigo;
}
