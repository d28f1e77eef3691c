#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iostream>
#include <memory>

#include "bitmap/entrada.h"
#include "bitmap/memoria.h"
#include "bitmap/salida.h"
#include "cli/comun.h"
#include "cli/ordenes.h"
#include "cli/pideClave.h"
#include "cli/textos.h"
#include "drivers/codificacion.h"
#include "drivers/comprobaciones.h"
#include "drivers/conClave.h"
#include "drivers/texto.h"
#include "textos/caracteres.h"
#include "textos/fallos.h"

namespace teselas::cli {

namespace {

// The message file, read only as far as it can still fit: once it holds more
// characters than `capacidad` (each UTF-8 lead byte is at least one character,
// and a line break only grows into two), the rest is left unread and the prefix
// is refused as too long. A UTF-8 byte-order mark at the start is skipped.
using TextoGrande = std::basic_string<char, std::char_traits<char>, AsignadorGrande<char>>;

std::optional<TextoGrande> leeMensaje(const std::string& ruta, int64_t capacidad, CausaLectura& causa) {
    static constexpr char kMarca[] = "\xEF\xBB\xBF";
    const int fd = ruta == "-" ? dup(STDIN_FILENO) : open(ruta.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        causa = causaLecturaDeErrno(errno);
        return std::nullopt;
    }
    const std::unique_ptr<int, void (*)(int*)> cierra(new int(fd), [](int* p) {
        close(*p);
        delete p;
    });
    TextoGrande texto;
    // A file's size says how much room the text takes: it never grows by copies.
    struct stat info {};
    constexpr int64_t kTrozo = 64 * 1024;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        texto.reserve(static_cast<size_t>(std::min<int64_t>(info.st_size, 4 * (capacidad + 1)) + kTrozo));
    int64_t caracteres = 0;
    while (caracteres <= capacidad) {
        const size_t antes = texto.size();
        texto.resize(antes + kTrozo);
        const ssize_t n = read(fd, texto.data() + antes, kTrozo);
        if (n < 0 && errno == EINTR) {
            texto.resize(antes);
            continue;
        }
        if (n < 0) {
            causa = causaLecturaDeErrno(errno);
            return std::nullopt;
        }
        texto.resize(antes + static_cast<size_t>(n));
        for (size_t i = antes; i < texto.size(); ++i)
            if ((static_cast<unsigned char>(texto[i]) & 0xC0) != 0x80) ++caracteres;
        if (antes < 3 && texto.size() >= 3 && texto.compare(0, 3, kMarca) == 0) {
            texto.erase(0, 3);
            --caracteres;
        }
        if (n == 0) break;
    }
    return texto;
}

// Where the encoded image goes when the user gave no -o: beside the image, never
// onto a file named on the command line.
std::string salidaPorDefecto(const std::string& imagen, const std::optional<std::string>& archivo) {
    std::vector<std::string> evitar{imagen};
    if (archivo) evitar.push_back(*archivo);
    return nombreSalida(imagen, evitar);
}

std::string caracteres() { return textos::kCaracteresValidos + listaCaracteres() + "\n"; }

// Whether `destino` names the image being read: standard input's own file for "-".
bool esLaEntrada(const std::string& destino, const std::string& imagen) {
    if (imagen != "-") return mismoArchivo(destino, imagen);
    struct stat salida {
    }, entrada{};
    return stat(destino.c_str(), &salida) == 0 && fstat(STDIN_FILENO, &entrada) == 0 && S_ISREG(entrada.st_mode) &&
           salida.st_dev == entrada.st_dev && salida.st_ino == entrada.st_ino;
}

int encode(const Argumentos& a) {
    int codigo = kBien;
    const auto imagen = unaImagen(a, textos::kAyudaEncode, codigo);
    if (!imagen) return codigo;
    std::optional<TextoGrande> texto;
    if (const auto m = a.valor('m')) texto.emplace(*m);
    const std::optional<std::string> archivo = a.valor('f');
    const std::optional<std::string> salida = a.valor('o');
    if (texto.has_value() == archivo.has_value()) return uso(textos::kMensajeUnaVez, textos::kAyudaEncode);
    if (salida && salida->empty()) return uso(textos::kSalidaVacia, textos::kAyudaEncode);
    if (*imagen == "-" && !salida) return uso(textos::kEntradaSinSalida, textos::kAyudaEncode);
    if (*imagen == "-" && archivo == "-") return uso(textos::kDosEntradasEstandar, textos::kAyudaEncode);
    const auto origen = origenClave(a, textos::kAyudaEncode, codigo);
    if (!origen) return codigo;

    ImagenAbierta entrada = abreEntrada(*imagen);
    const auto c = cabeceraValida(entrada, *imagen, codigo);
    if (!c) return codigo;
    if (archivo) {
        CausaLectura causa = CausaLectura::Ninguna;
        texto = leeMensaje(*archivo, capacidad(*c), causa);
        if (!texto) return error(sobre(nombreImagen(*archivo), noSeLee(textos::kNoSeLeeMensaje, causa)));
    }
    Mensaje mensaje = mensajeDesdeUtf8(*texto);
    const int64_t extra = origen->activa() ? kSimbolosClave : 0;
    if (const auto rechazo = compruebaCodificacion(true, c->ancho, c->alto, mensaje, extra);
        rechazo != ErrorOrden::Ninguno)
        return error(explicaRechazo(rechazo, desdeUtf8(std::string(*texto))));
    texto.reset();

    const std::string destino = salida.value_or(salidaPorDefecto(*imagen, archivo));
    const bool aSalidaEstandar = esSalidaEstandar(destino);
    if (!aSalidaEstandar && esLaEntrada(destino, *imagen)) return error(textos::kSalidaEsEntrada);
    std::optional<Clave> clave;
    if (origen->activa()) {
        std::string motivo;
        if (!(clave = obtenClave(*origen, /*confirma=*/true, motivo))) return error(motivo);
    }

    PeticionCodificacion peticion;
    peticion.rutaEntrada = *imagen;
    peticion.rutaCompleta = *imagen;
    peticion.rutaSalida = destino;
    peticion.ancho = c->ancho;
    peticion.alto = c->alto;
    peticion.mensaje = std::move(mensaje);
    // The path is told before the file takes its name: a script that cannot learn
    // it must not find a new file either. Standard output may hold the image
    // itself: then nothing else goes there.
    bool dicho = true;
    if (!aSalidaEstandar) peticion.confirma = [&] { return dicho = diceRuta(destino); };
    const ResultadoCodificacion r = codificaMensajeConClave(peticion, std::move(entrada), clave ? &*clave : nullptr);
    if (!dicho) return kError;  // main tells that standard output failed
    if (r.error != ErrorOrden::Ninguno) return errorDeOrden(*imagen, r.error, r.causa);
    return kBien;
}

}  // namespace

Orden ordenEncode() {
    std::vector<Opcion> opciones{{"mensaje", 'm', true}, {"archivo", 'f', true}, {"salida", 'o', true}};
    for (const Opcion& o : opcionesClave()) opciones.push_back(o);
    return {"encode", textos::kAyudaEncode, opciones, &encode, &caracteres};
}

}  // namespace teselas::cli
