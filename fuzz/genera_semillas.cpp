// Writes the seed corpus of every fuzz target into the folder given:
// <folder>/cabecera, matriz, decodificacion, ida_vuelta.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bitmap/matriz.h"
#include "codec/relleno.h"
#include "drivers/codificacion.h"
#include "drivers/texto.h"
#include "fuzz/comun.h"

using namespace teselas;
namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

// Creates the folder and any missing parents, then writes each seed to semilla-000, semilla-001
// and so on in list order, truncating a file of the same name so a second run replaces the earlier
// corpus.
void guarda(const fs::path& carpeta, const std::vector<Bytes>& semillas) {
    fs::create_directories(carpeta);
    int i = 0;
    for (const Bytes& s : semillas) {
        char nombre[32];
        std::snprintf(nombre, sizeof nombre, "semilla-%03d", i++);
        std::ofstream f(carpeta / nombre, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(s.data()), static_cast<std::streamsize>(s.size()));
    }
}

// Fills a matrix as wide as columnasDeBytes gives for the width with the low byte of successive
// siguienteBits draws, so bits beyond a width that is not a multiple of 8 may also be set.
MatrizPixeles patron(int32_t ancho, int32_t alto, uint32_t semilla) {
    MatrizPixeles m(alto, static_cast<int32_t>(columnasDeBytes(ancho)));
    FuenteSemilla f(semilla);
    for (int32_t r = 0; r < m.filas(); ++r)
        for (int32_t c = 0; c < m.columnas(); ++c) m(r, c) = static_cast<uint8_t>(f.siguienteBits());
    return m;
}

// Encodes the text over a seed-7 pattern with a seed-11 source and no check data block; the text
// goes through saltosACrLf as the round-trip target does with its UTF-8 messages.
MatrizPixeles codificada(int32_t ancho, int32_t alto, const std::string& texto) {
    const MatrizPixeles entrada = patron(ancho, alto, 7);
    MatrizPixeles salida(entrada.filas(), entrada.columnas());
    FuenteSemilla f(11);
    codificaMatriz(entrada, salida, ancho, alto, saltosACrLf(desdeUtf8(texto)), {}, f);
    return salida;
}

// The pattern seed mixes both sides, so for 100 x 50 it is 100 * 131 + 50 = 13150; hueco is the
// gap left before the pixels.
Bytes bmp(int32_t ancho, int32_t alto, uint32_t hueco = 0) {
    return fuzz::construyeBMP(patron(ancho, alto, ancho * 131u + alto), ancho, alto, hueco);
}

// Overwrites bytes of a copy starting at pos with plain indexing, so pos plus the count of values
// must stay within the size.
Bytes conCambio(Bytes b, size_t pos, std::initializer_list<uint8_t> valores) {
    for (uint8_t v : valores) b[pos++] = v;
    return b;
}

// Keeps at most n bytes; an n past the end leaves the copy whole.
Bytes cortado(Bytes b, size_t n) {
    b.resize(std::min(n, b.size()));
    return b;
}

// width (2 bytes), height (2 bytes), matrix bytes.
Bytes entradaDecodificacion(const MatrizPixeles& m, int32_t ancho, int32_t alto) {
    // Width and height as two little-endian bytes each, the order the decode target reads them in;
    // it takes each modulo 521, so 520 reaches it unchanged.
    Bytes b = {static_cast<uint8_t>(ancho), static_cast<uint8_t>(ancho >> 8), static_cast<uint8_t>(alto),
               static_cast<uint8_t>(alto >> 8)};
    for (int32_t r = 0; r < m.filas(); ++r)
        for (int32_t c = 0; c < m.columnas(); ++c) b.push_back(m(r, c));
    return b;
}

// width, height, seed, mode, parameter, message length, message, pixels.
Bytes entradaIdaVuelta(uint8_t ancho, uint8_t alto, uint8_t modo, uint8_t parametro, const std::string& mensaje,
                       uint32_t semillaPixeles) {
    // The seed byte is fixed at 42, and only the low byte of the message length is stored, so
    // messages here stay under 256 bytes.
    Bytes b = {ancho, alto, 42, modo, parametro, static_cast<uint8_t>(mensaje.size())};
    b.insert(b.end(), mensaje.begin(), mensaje.end());
    const MatrizPixeles m = patron(ancho, alto, semillaPixeles);
    for (int32_t r = 0; r < m.filas(); ++r)
        for (int32_t c = 0; c < m.columnas(); ++c) b.push_back(m(r, c));
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Uso: genera_semillas CARPETA\n");
        return 2;
    }
    const fs::path raiz = argv[1];

    // The base file for header and matrix seeds; the changes below write at the standard BMP
    // offsets 10 (pixel offset), 18 (width), 22 (height) and 28 (bits per pixel).
    const Bytes normal = bmp(100, 50);
    const std::vector<Bytes> cabeceras = {
        normal,
        bmp(16, 16),
        bmp(5, 5),
        conCambio(normal, 28, {8}),                       // 8 bits per pixel
        conCambio(normal, 0, {'P', 'K'}),                 // not a BMP
        conCambio(normal, 18, {0x40, 0x9C, 0x00, 0x00}),  // width 40000: refused
        conCambio(normal, 22, {0xFF, 0xFF, 0xFF, 0xFF}),  // top-down
        conCambio(normal, 18, {0x70, 0x11, 0x01, 0x00}),  // width 70000
        conCambio(normal, 18, {0x10, 0x00, 0x00, 0x01}),  // fourth byte ignored
        conCambio(normal, 28, {0x01, 0x01}),              // 257 bits: read as 1
        conCambio(cortado(normal, 29), 18, {0xFF, 0x7F, 0xFF, 0, 0xFF, 0x7F, 0xFF}),
        cortado(normal, 0),
        cortado(normal, 2),
        cortado(normal, 14),
        cortado(normal, 28),
        cortado(normal, 29),
    };
    guarda(raiz / "cabecera", cabeceras);

    std::vector<Bytes> matrices;
    // Every width keeps height 19, two full bands plus a 3-row remainder, while the widths cover
    // exact multiples of 8 and remainders of 1, 4 and 5 bits.
    for (int32_t ancho : {8, 12, 17, 32, 33, 100}) matrices.push_back(bmp(ancho, 19));
    matrices.push_back(bmp(24, 24, 9));                                   // gap before the pixels
    matrices.push_back(conCambio(normal, 10, {0xF0, 0xFF, 0xFF, 0xFF}));  // offset -16
    matrices.push_back(conCambio(normal, 10, {0x00, 0x10, 0x00, 0x00}));  // past the end
    matrices.push_back(conCambio(normal, 10, {20, 0, 0, 0}));             // inside the header
    matrices.push_back(conCambio(normal, 10, {0, 0, 0, 0}));
    matrices.push_back(cortado(normal, 62));               // no pixels at all
    // With width 100 a stored row is 16 bytes, so 62 + 16 * 7 + 5 keeps seven whole rows and 5
    // bytes of the eighth.
    matrices.push_back(cortado(normal, 62 + 16 * 7 + 5));  // cut mid-row
    // In a 70-byte file the width and height fields are rewritten together, giving sizes that test
    // the memory cap.
    matrices.push_back(conCambio(cortado(normal, 70), 18, {0xFF, 0x7F, 0xFF, 0, 0xFF, 0x7F, 0xFF}));
    matrices.push_back(conCambio(cortado(normal, 70), 18, {0x00, 0x08, 0x00, 0, 0xFF, 0x7F, 0x00}));
    guarda(raiz / "matriz", matrices);

    std::vector<Bytes> decodificaciones;
    // Shapes include the widest width the decode target can produce, one full tile with an empty
    // message, and sizes with only partial tiles beside full ones.
    const struct {
        int32_t ancho, alto;
        const char* texto;
    } mensajes[] = {
        {64, 64, "hola mundo"},
        {20, 20, "abc"},
        {8, 16, "a"},
        {15, 15, "x"},
        {100, 50, "dos\nlineas, ¿y signos? ¡si!"},
        {9, 8, ""},
        {520, 17, "banda larga"},
    };
    for (const auto& m : mensajes) {
        const MatrizPixeles c = codificada(m.ancho, m.alto, m.texto);
        decodificaciones.push_back(entradaDecodificacion(c, m.ancho, m.alto));
    }
    {
        MatrizPixeles danada = codificada(64, 64, "hola mundo");
        // Column 3 holds bits 24 to 31, so setting its first eight rows to 0xFF makes the fourth
        // tile of the first band all ones, with no odd pixel left.
        for (int32_t r = 0; r < 8; ++r) danada(r, 3) = 0xFF;  // the fourth tile, uniform
        decodificaciones.push_back(entradaDecodificacion(danada, 64, 64));
    }
    // An all-zero matrix and an unencoded random one, both as 2-column rows.
    decodificaciones.push_back(entradaDecodificacion(MatrizPixeles(16, 2), 16, 16));
    decodificaciones.push_back(entradaDecodificacion(patron(24, 24, 3), 24, 24));
    guarda(raiz / "decodificacion", decodificaciones);

    // Mode 1 takes message bytes as alphabet indices, with bit 6 asking for upper case as in 0x41
    // and 0x4E; mode 2 puts a 40-byte gap before the pixels, mode 4 cuts the file at parameter *
    // 37, 5 * 37 = 185 or 0 bytes, and mode 6 fills padding and tail from 0xA5.
    const std::vector<Bytes> idas = {
        entradaIdaVuelta(64, 64, 0, 0, "hola mundo", 1),
        entradaIdaVuelta(8, 16, 0, 0, "a", 2),
        entradaIdaVuelta(15, 15, 0, 0, "x", 3),
        entradaIdaVuelta(20, 20, 0, 0, "abc", 4),
        entradaIdaVuelta(20, 20, 0, 0, "abcde", 4),  // does not fit
        entradaIdaVuelta(100, 50, 0, 0,
                         "L\xC3\xAD"
                         "nea\n\xC2\xBF"
                         "y? \xC2\xA1"
                         "S\xC3\x8D!",
                         5),
        entradaIdaVuelta(100, 50, 0, 0,
                         "\xC2\xBF"
                         "que tal?\n\xC2\xA1"
                         "bien!",
                         5),
        entradaIdaVuelta(48, 24, 1, 0, std::string("\x00\x41\x0E\x4E\x3E\x3F\x36", 7), 6),
        entradaIdaVuelta(33, 33, 2, 40, "hueco", 7),         // gap before pixels
        entradaIdaVuelta(64, 40, 4, 5, "corto", 8),          // file cut at 185
        entradaIdaVuelta(64, 40, 4, 0, "nada", 8),           // file of 0 bytes
        entradaIdaVuelta(100, 20, 6, 0xA5, "relleno", 9),    // padding and tail
        entradaIdaVuelta(7, 200, 0, 0, "a", 10),             // too narrow
        entradaIdaVuelta(16, 16, 0, 0, "con # dentro", 11),  // invalid character
    };
    guarda(raiz / "ida_vuelta", idas);
    return 0;
}
