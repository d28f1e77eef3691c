/*
 * Builds the input files that the process benchmarks use for one picture size at a time, and keeps
 * them cached. For each size it makes a picture, a message of exactly the capacity the program
 * reports, what decoding that message should give back, and the picture encoded with the whole
 * message and with half of it. `datos` holds a single `Datos` in a static. When a new size is
 * asked for, `borra` first deletes every file in `carpeta` whose stem ends in "-WxH" for the old
 * size. `prepara` then runs the program's info, encode and decode through `ejecuta`, and checks
 * each decode byte by byte against the expected text. The first failure stops the work and leaves
 * its reason in `Datos::error`, keeping the paths set up to that point.
 */
#include "bench/procesos/datos.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "bench/comun.h"
#include "bench/procesos/proceso.h"

namespace fs = std::filesystem;

namespace teselas::medida {

namespace {

using Archivo = std::unique_ptr<FILE, int (*)(FILE*)>;

// When fopen fails this gives an empty Archivo, which tests false and is never passed to fclose.
Archivo abre(const std::string& ruta, const char* modo) {
    return Archivo(std::fopen(ruta.c_str(), modo), &std::fclose);
}

// For example "2048x32767". `rutaDe` and `borra` both build on it, so the file names and the
// deletion pattern always agree.
std::string sufijo(int32_t ancho, int32_t alto) { return std::to_string(ancho) + "x" + std::to_string(alto); }

// Mostly one-byte characters of the alphabet, one in 32 a two-byte one; the accented
// vowels come back folded. No line breaks: each would take two tiles.
bool escribeMensaje(const std::string& ruta, const std::string& rutaEsperado, int64_t n) {
    // Each letter appears twice and there are six spaces, so letters and spaces are drawn more
    // often than digits and signs.
    static const std::string ascii =
        "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz      0123456789,.;:?!+-*/=()&%$@<>[]";
    struct Doble {
        const char* escrito;
        const char* leido;
    };
    // Each entry pairs the bytes written into the message with what decode gives back for them;
    // the last two fold to plain vowels.
    static const Doble dobles[] = {{"ñ", "ñ"}, {"¿", "¿"}, {"¡", "¡"}, {"á", "a"}, {"é", "e"}};
    auto m = abre(ruta, "wb");
    auto e = abre(rutaEsperado, "wb");
    if (!m || !e) return false;
    // A fixed seed means the same `n` always gives the same message, so timings from separate runs
    // see the same input.
    std::mt19937 gen(2);
    std::string bm, be;
    // Both texts are built in memory and written out in blocks of about 1 MiB. The final, shorter
    // block is written when `i` reaches `n` - 1.
    const size_t bloque = size_t{1} << 20;
    bool bien = true;
    for (int64_t i = 0; i < n && bien; ++i) {
        const uint32_t r = gen();
        // One draw in 32 on average picks a two-byte character; the bits above the low five choose
        // the entry. Because of this, the message has `n` characters but more than `n` bytes.
        if (r % 32 == 0) {
            const Doble& d = dobles[(r >> 5) % std::size(dobles)];
            bm += d.escrito;
            be += d.leido;
        } else {
            const char c = ascii[(r >> 5) % ascii.size()];
            bm += c;
            be += c;
        }
        if (bm.size() >= bloque || i + 1 == n) {
            bien = std::fwrite(bm.data(), 1, bm.size(), m.get()) == bm.size() &&
                   std::fwrite(be.data(), 1, be.size(), e.get()) == be.size();
            bm.clear();
            be.clear();
        }
    }
    // With `n` of zero, nothing is written and both files are left empty. The flushes surface any
    // write error still held in the buffers.
    return bien && std::fflush(m.get()) == 0 && std::fflush(e.get()) == 0;
}

// Returns an empty string if the file cannot be opened. A read error ends the loop just as end of
// file does.
std::string leeTodo(const std::string& ruta) {
    auto f = abre(ruta, "rb");
    std::string s;
    if (!f) return s;
    char b[4096];
    size_t n;
    while ((n = std::fread(b, 1, sizeof b, f.get())) > 0) s.append(b, n);
    return s;
}

// The first byte where the two files differ, or nothing when they are equal.
std::optional<uint64_t> primeraDiferencia(const std::string& a, const std::string& b) {
    auto fa = abre(a, "rb");
    auto fb = abre(b, "rb");
    // A file that cannot be opened counts as differing at byte 0.
    if (!fa || !fb) return 0;
    std::vector<char> ba(size_t{1} << 20), bb(ba.size());
    uint64_t pos = 0;
    for (;;) {
        const size_t na = std::fread(ba.data(), 1, ba.size(), fa.get());
        const size_t nb = std::fread(bb.data(), 1, bb.size(), fb.get());
        const size_t n = std::min(na, nb);
        for (size_t i = 0; i < n; ++i)
            if (ba[i] != bb[i]) return pos + i;
        // One side read fewer bytes, so that file ended first. For example, 1000 bytes against
        // 1200 in a round gives pos + 1000. Both reads returning zero means the files are equal.
        if (na != nb) return pos + n;
        if (na == 0) return std::nullopt;
        pos += n;
    }
}

// Collects the matching paths first and removes them afterwards, so the folder is not changed
// while it is being iterated. Errors from listing and from removing are ignored.
void borra(const Datos& d) {
    std::string fin = sufijo(d.ancho, d.alto);
    fin.insert(fin.begin(), '-');
    std::error_code ec;
    std::vector<fs::path> suyos;
    for (const auto& entrada : fs::directory_iterator(carpeta(), ec))
        if (entrada.path().stem().string().ends_with(fin)) suyos.push_back(entrada.path());
    for (const auto& p : suyos) fs::remove(p, ec);
}

Datos prepara(int32_t ancho, int32_t alto, const std::string& cli) {
    Datos d;
    d.ancho = ancho;
    d.alto = alto;
    d.imagen = imagen(fs::path(rutaDe(d, "imagen.bmp")).filename().string(), ancho, alto);
    // One character per whole 8x8 tile, less one. For example, 2048x32767 gives 256 * 4095 - 1 =
    // 1048319; integer division drops the partial tiles.
    d.caracteres = int64_t{ancho / 8} * (alto / 8) - 1;

    // The program's own word on the capacity, so a change in the rule shows here.
    const std::string info = rutaDe(d, "info.json");
    if (const auto e = ejecuta({cli, "info", "--json", d.imagen}, info); !e.error.empty()) {
        d.error = "info: " + e.error;
        return d;
    }
    const std::string texto = leeTodo(info);
    // Matches info's JSON text literally, including the space after the colon and the comma after
    // the number, so a change in that layout also fails here.
    const std::string clave = "\"capacidad\": " + std::to_string(d.caracteres) + ",";
    if (texto.find(clave) == std::string::npos) {
        d.error = "info no da la capacidad " + std::to_string(d.caracteres) + ": " + texto;
        return d;
    }

    d.mensaje = rutaDe(d, "mensaje.txt");
    d.esperado = rutaDe(d, "esperado.txt");
    if (!escribeMensaje(d.mensaje, d.esperado, d.caracteres)) {
        d.error = "no se pudo escribir el mensaje en " + carpeta().string();
        return d;
    }
    // Counted in bytes, which is more than `caracteres`; `limite_MiB` is built from it.
    d.bytesMensaje = fs::file_size(d.mensaje);

    // Decoding is measured on what the program itself encoded, checked once.
    d.codificada = rutaDe(d, "codificada.bmp");
    if (const auto e = ejecuta({cli, "encode", d.imagen, "-f", d.mensaje, "-o", d.codificada}); !e.error.empty()) {
        d.error = "encode: " + e.error;
        return d;
    }
    const std::string leido = rutaDe(d, "leido.txt");
    if (const auto e = ejecuta({cli, "decode", d.codificada}, leido); !e.error.empty()) {
        d.error = "decode: " + e.error;
        return d;
    }
    if (const auto p = primeraDiferencia(leido, d.esperado)) {
        d.error = "decode no devuelve el mensaje codificado: difiere en el byte " + std::to_string(*p);
        return d;
    }
    // And a picture protected as encode does by default, half full.
    d.mitad = rutaDe(d, "mitad.txt");
    const std::string esperadoMitad = rutaDe(d, "esperado-mitad.txt");
    d.codificadaMitad = rutaDe(d, "codificada-mitad.bmp");
    // Half the capacity, rounded down when `caracteres` is odd.
    if (!escribeMensaje(d.mitad, esperadoMitad, d.caracteres / 2)) {
        d.error = "no se pudo escribir el mensaje en " + carpeta().string();
        return d;
    }
    if (const auto e = ejecuta({cli, "encode", d.imagen, "-f", d.mitad, "-o", d.codificadaMitad}); !e.error.empty()) {
        d.error = "encode: " + e.error;
        return d;
    }
    // `leido` is reused: `ejecuta` truncates the file, so the earlier decode's output is replaced.
    if (const auto e = ejecuta({cli, "decode", d.codificadaMitad}, leido); !e.error.empty()) {
        d.error = "decode: " + e.error;
        return d;
    }
    // Unlike the earlier checks, this one only sets the error and then falls through, so the
    // scratch file `leido` is still removed.
    if (const auto p = primeraDiferencia(leido, esperadoMitad))
        d.error = "decode no devuelve el mensaje protegido: difiere en el byte " + std::to_string(*p);
    std::error_code ec;
    fs::remove(leido, ec);
    return d;
}

}  // namespace

// Inserts "-WxH" before the extension: "salida.bmp" at 2048x32767 becomes
// carpeta/salida-2048x32767.bmp.
std::string rutaDe(const Datos& d, const std::string& nombre) {
    const fs::path p(nombre);
    return (carpeta() / (p.stem().string() + "-" + sufijo(d.ancho, d.alto) + p.extension().string())).string();
}

const Datos& datos(int32_t ancho, int32_t alto, const std::string& cli) {
    // A `Datos` carrying an error is cached like any other, so later calls for the same size
    // return that error without trying again.
    static std::optional<Datos> actual;
    if (actual && actual->ancho == ancho && actual->alto == alto) return *actual;
    // The previous size's files go before the new ones are made, so at most one size's files are
    // on disk at a time.
    if (actual) borra(*actual);
    actual = prepara(ancho, alto, cli);
    return *actual;
}

}  // namespace teselas::medida
