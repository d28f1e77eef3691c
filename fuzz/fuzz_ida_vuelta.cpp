// Encode then decode: arbitrary messages on arbitrary small images, in memory and
// through files. Whenever the engine accepts a message, decoding gives it back;
// the encoded image has the promised shape; the input file and its folder are
// untouched except for the one output file.
//
// Input: width, height, seed, mode, mode parameter, message length L, L message
// bytes, then the pixel bytes row after row (missing ones are 0).
// Mode bit 0: message bytes index the alphabet (bit 6 of each asks for upper case)
// instead of being UTF-8. Mode bits 1-2: the file as usual, with a gap before the
// pixels, cut short after `parameter` x 37 bytes, or with non-zero padding and tail.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "bitmap/cabecera.h"
#include "bitmap/matriz.h"
#include "codec/alfabeto.h"
#include "codec/relleno.h"
#include "drivers/codificacion.h"
#include "drivers/comprobaciones.h"
#include "drivers/decodificacion.h"
#include "drivers/examen.h"
#include "drivers/texto.h"
#include "fuzz/comun.h"
#include "tests/support/por_ruta.h"

using namespace teselas;
namespace fs = std::filesystem;

namespace {

// Where the files of the round trip live: memory-backed when the system has it.
// Named after the process, so that a run can clear what a crashed one left.
char rutaCarpeta[4096];  // no destructor: still valid in the exit handler

void borraCarpeta() {
    std::error_code ec;
    fs::remove_all(rutaCarpeta, ec);
}

const fs::path& carpeta() {
    static const fs::path ruta = [] {
        std::error_code ec;
        const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        const std::string prefijo = "teselas-fuzz-";
        for (const auto& e : fs::directory_iterator(base, ec)) {
            const std::string nombre = e.path().filename().string();
            if (nombre.rfind(prefijo, 0) != 0) continue;
            const long pid = std::strtol(nombre.c_str() + prefijo.size(), nullptr, 10);
            if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) fs::remove_all(e.path(), ec);
        }
        const fs::path r = base / (prefijo + std::to_string(getpid()));
        fs::remove_all(r, ec);
        EXIGE(fs::create_directory(r, ec));
        std::snprintf(rutaCarpeta, sizeof rutaCarpeta, "%s", r.c_str());
        std::atexit(borraCarpeta);
        return r;
    }();
    return ruta;
}

std::vector<uint8_t> lee(const fs::path& ruta) {
    std::ifstream f(ruta, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

void escribe(const fs::path& ruta, const std::vector<uint8_t>& b) {
    std::ofstream f(ruta, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    EXIGE(f.good());
}

std::set<std::string> nombres() {
    std::set<std::string> r;
    for (const auto& e : fs::directory_iterator(carpeta())) r.insert(e.path().filename().string());
    return r;
}

char32_t mayuscula(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - (U'a' - U'A');
    if (c == U'\u00F1') return U'\u00D1';
    return c;
}

// Every tile has exactly one pixel that differs from the rest of its real area,
// and no bit beyond the right edge is set.
void compruebaForma(const MatrizPixeles& m, int32_t ancho, int32_t alto) {
    const int32_t columnas = m.columnas();
    for (int32_t r0 = 0; r0 < alto; r0 += 8) {
        const int32_t h = std::min(8, alto - r0);
        for (int32_t c = 0; c < columnas; ++c) {
            const int32_t w = std::min(8, ancho - 8 * c);
            const auto dentro = static_cast<uint8_t>(0xFF00u >> w);
            int unos = 0;
            for (int32_t r = r0; r < r0 + h; ++r) {
                EXIGE((m(r, c) & ~dentro & 0xFF) == 0);
                unos += std::popcount(static_cast<uint8_t>(m(r, c) & dentro));
            }
            if (h * w >= 2) EXIGE(unos == 1 || unos == h * w - 1);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* d, size_t n) {
    if (n < 6) return 0;
    const int32_t ancho = d[0], alto = d[1];
    const uint8_t semilla = d[2], modo = d[3], parametro = d[4];
    const size_t largo = std::min<size_t>(d[5], n - 6);
    const uint8_t* texto = d + 6;
    const uint8_t* pixeles = texto + largo;
    const size_t nPixeles = n - 6 - largo;

    std::u32string mensaje;
    if (modo & 1) {
        for (size_t i = 0; i < largo; ++i) {
            const char32_t c = Alfabeto[texto[i] & 63];
            mensaje.push_back(texto[i] & 64 ? mayuscula(c) : c);
        }
    } else {
        mensaje = saltosACrLf(desdeUtf8(std::string(reinterpret_cast<const char*>(texto), largo)));
    }
    std::u32string esperado;
    for (char32_t c : mensaje) esperado.push_back(minuscula(c));

    // The base image file.
    const auto columnas = static_cast<int32_t>(columnasDeBytes(ancho));
    MatrizPixeles origen(alto, columnas);
    size_t k = 0;
    for (int32_t r = 0; r < alto; ++r)
        for (int32_t c = 0; c < columnas && k < nPixeles; ++c) origen(r, c) = pixeles[k++];
    const int variante = (modo >> 1) & 3;
    std::vector<uint8_t> bmp = fuzz::construyeBMP(origen, ancho, alto, variante == 1 ? parametro : 0,
                                                  variante == 3 ? parametro : 0, variante == 3 ? 5 : 0);
    if (variante == 2) bmp.resize(std::min<size_t>(bmp.size(), size_t{parametro} * 37));

    const ErrorOrden rechazo = compruebaCodificacion({true, ancho, alto, mensaje});
    const MatrizPixeles entrada = fuzz::matrizDeReferencia(bmp.data(), bmp.size(), alto, columnas);

    // In memory.
    MatrizPixeles salida(alto, columnas);
    std::vector<int> avances;
    if (rechazo == ErrorOrden::Ninguno) {
        // The file encode draws the check data's salt before its walk: the same here.
        FuenteSemilla fuente(semilla);
        const auto bloque = bloqueParaMensaje(ancho, alto, mensaje, false, fuente);
        codificaMatriz(
            entrada, salida, ancho, alto, mensaje, [&](int p) { avances.push_back(p); }, fuente, bloque.get());
        compruebaForma(salida, ancho, alto);
        const Examen ins = examinaMatriz(salida, ancho, alto);
        EXIGE(ins.forma == FormaMensaje::Completo);
        EXIGE(ins.mosaicosValidos == ins.mosaicosCompletos);
        EXIGE(ins.posicionTerminador == static_cast<int64_t>(mensaje.size()));
        const ResultadoDecodificacion r = decodificaMatriz(salida, ancho, alto);
        EXIGE(r.error == ErrorOrden::Ninguno && r.terminador && r.mensaje == esperado);
    }

    // Through files.
    const fs::path base = carpeta() / "base.bmp";
    const fs::path salidaEsperada = carpeta() / "base.tmp";
    escribe(base, bmp);
    PeticionCodificacion p;
    p.rutaEntrada = p.rutaCompleta = base.string();
    p.ancho = ancho;
    p.alto = alto;
    p.mensaje = mensaje;
    FuenteSemilla fuente(semilla);
    std::vector<int> avancesArchivo;
    const ResultadoCodificacion rc = codificaMensaje(
        p, ImagenAbierta::abre(p.rutaEntrada), [&](int x) { avancesArchivo.push_back(x); }, fuente);
    EXIGE(lee(base) == bmp);

    const int64_t desplazamiento = analizaCabecera(bmp.data(), bmp.size()).desplazamiento;
    const CabeceraBMP cabecera = analizaCabecera(bmp.data(), bmp.size());
    const int64_t finUltimaFila = desplazamiento + bytesPorFilaAlmacenada(columnas) * (alto - 1) + columnas;
    if (rechazo != ErrorOrden::Ninguno) {
        EXIGE(rc.error == rechazo);
    } else if (cabecera.estado != ErrorBitmap::Ninguno || cabecera.ancho != ancho || cabecera.alto != alto) {
        // Cut inside the size fields: not the image the size was taken from.
        EXIGE(rc.error == ErrorOrden::BaseCambiada);
    } else if (desplazamiento < 29 || desplazamiento > static_cast<int64_t>(bmp.size())) {
        // Cut inside the header: no place to put the pixels that reads back.
        EXIGE(rc.error == ErrorOrden::DesplazamientoInvalido);
    } else if (finUltimaFila > static_cast<int64_t>(bmp.size())) {
        EXIGE(rc.error == ErrorOrden::AreaIncompleta);
    } else {
        EXIGE(rc.error == ErrorOrden::Ninguno && rc.rutaSalida == salidaEsperada.string());
        EXIGE(avancesArchivo == avances);
        const std::vector<uint8_t> out = lee(salidaEsperada);
        // Everything before the pixels and after the rows is the input's; the rows
        // are the matrix, padding 0.
        const int64_t paso = bytesPorFilaAlmacenada(columnas);
        const int64_t finFilas = desplazamiento + paso * alto;
        EXIGE(static_cast<int64_t>(out.size()) == std::max<int64_t>(finFilas, bmp.size()));
        EXIGE(std::equal(bmp.begin(), bmp.begin() + desplazamiento, out.begin()));
        if (finFilas < static_cast<int64_t>(bmp.size()))
            EXIGE(std::equal(bmp.begin() + finFilas, bmp.end(), out.begin() + finFilas));
        EXIGE(fuzz::matrizDeReferencia(out.data(), out.size(), alto, columnas) == salida);
        for (int32_t r = 0; r < alto; ++r)
            for (int64_t c = columnas; c < paso; ++c) EXIGE(out[desplazamiento + r * paso + c] == 0);

        const CabeceraBMP ci = analizaCabecera(bmp.data(), bmp.size());
        const CabeceraBMP co = prueba::cabeceraDe(salidaEsperada.string());
        EXIGE(ci.estado == co.estado && ci.ancho == co.ancho && ci.alto == co.alto);
        const ResultadoDecodificacion r = decodificaMensaje(ImagenAbierta::abre(salidaEsperada.string()), ancho, alto);
        EXIGE(r.error == ErrorOrden::Ninguno && r.terminador && r.mensaje == esperado);
    }
    // Only the output may have appeared.
    const std::set<std::string> hay = nombres();
    if (rc.error == ErrorOrden::Ninguno) EXIGE(hay == (std::set<std::string>{"base.bmp", "base.tmp"}));
    else EXIGE(hay == std::set<std::string>{"base.bmp"});
    std::error_code ec;
    fs::remove(salidaEsperada, ec);
    return 0;
}
