#include "bitmap/salida.h"

#include "bitmap/entrada.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <system_error>

namespace teselas {
namespace fs = std::filesystem;

namespace {

// Number of UTF-8 characters (lead bytes) in [a, b).
size_t caracteres(const std::string& s, size_t a, size_t b) {
    size_t n = 0;
    for (size_t i = a; i < b; ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) ++n;
    return n;
}

using Archivo = std::unique_ptr<FILE, int (*)(FILE*)>;

// Copies n bytes (or up to the end of `origen` when n < 0) from the current position.
ErrorEscritura copiaBytes(FILE* origen, FILE* destino, int64_t n) {
    // Small and left uninitialised: a fresh megabyte per call costs page faults.
    constexpr size_t kTrozo = 64 * 1024;
    const std::unique_ptr<char[]> buffer(new char[kTrozo]);
    while (n != 0) {
        const size_t pedir = n < 0 ? kTrozo : static_cast<size_t>(std::min<int64_t>(n, kTrozo));
        const size_t leidos = std::fread(buffer.get(), 1, pedir, origen);
        if (std::ferror(origen)) return ErrorEscritura::OrigenIlegible;
        if (leidos && std::fwrite(buffer.get(), 1, leidos, destino) != leidos)
            return ErrorEscritura::NoSePuedeEscribir;
        if (n > 0) n -= static_cast<int64_t>(leidos);
        if (leidos < pedir) break;
    }
    return ErrorEscritura::Ninguno;
}

// Copies bytes [desde, desde + n) of the open input; fewer only when it ends first.
ErrorEscritura copiaDeEntrada(ArchivoEntrada& origen, int64_t desde, int64_t n, FILE* destino) {
    constexpr size_t kTrozo = 64 * 1024;
    const std::unique_ptr<char[]> buffer(new char[kTrozo]);
    while (n > 0) {
        const size_t pedir = static_cast<size_t>(std::min<int64_t>(n, kTrozo));
        const int64_t leidos = origen.lee(desde, buffer.get(), pedir);
        if (leidos < 0) return ErrorEscritura::OrigenIlegible;
        if (leidos && std::fwrite(buffer.get(), 1, static_cast<size_t>(leidos), destino) !=
                          static_cast<size_t>(leidos))
            return ErrorEscritura::NoSePuedeEscribir;
        if (static_cast<size_t>(leidos) < pedir) break;
        desde += leidos;
        n -= leidos;
    }
    return ErrorEscritura::Ninguno;
}

// A regular file that can be opened for reading, or nothing.
Archivo abreOrigen(const std::string& ruta, int64_t* tamano = nullptr) {
    Archivo f(std::fopen(ruta.c_str(), "rb"), &std::fclose);
    struct stat info {};
    if (f && (fstat(fileno(f.get()), &info) != 0 || !S_ISREG(info.st_mode))) f.reset();
    if (f && tamano) *tamano = info.st_size;
    return f;
}

// Writes `destino` through a hidden temporary file in the same folder, renamed into
// place only once everything was written; on any failure the temporary is removed
// and `destino` is as it was.
ErrorEscritura escrituraAtomica(const std::string& destino,
                                const std::function<ErrorEscritura(FILE*)>& escribe) {
    fs::path carpeta = fs::path(destino).parent_path();
    if (carpeta.empty()) carpeta = ".";
    // A short fixed name: the output's own name may already be near the length limit.
    std::string plantilla = (carpeta / ".teselas-XXXXXX").string();
    const int fd = mkstemp(plantilla.data());
    if (fd < 0) return ErrorEscritura::NoSePuedeEscribir;
    const mode_t mascara = umask(0);
    umask(mascara);
    fchmod(fd, 0666 & ~mascara);
    FILE* f = fdopen(fd, "wb");
    if (!f) {
        close(fd);
        unlink(plantilla.c_str());
        return ErrorEscritura::NoSePuedeEscribir;
    }
    constexpr size_t kBuffer = 64 * 1024;
    const std::unique_ptr<char[]> buffer(new char[kBuffer]);
    std::setvbuf(f, buffer.get(), _IOFBF, kBuffer);
    ErrorEscritura error = escribe(f);
    const bool vaciado = std::fflush(f) == 0;
    const bool cerrado = std::fclose(f) == 0;
    if (error == ErrorEscritura::Ninguno && !(vaciado && cerrado)) error = ErrorEscritura::NoSePuedeEscribir;
    if (error == ErrorEscritura::Ninguno && std::rename(plantilla.c_str(), destino.c_str()) != 0)
        error = ErrorEscritura::NoSePuedeEscribir;
    if (error != ErrorEscritura::Ninguno) unlink(plantilla.c_str());
    return error;
}

}  // namespace

std::string nombreTemporal(const std::string& ruta) {
    const size_t barra = ruta.find_last_of('/');
    const size_t inicioNombre = barra == std::string::npos ? 0 : barra + 1;
    const size_t punto = ruta.find_last_of('.');
    if (punto != std::string::npos && punto >= inicioNombre &&
        caracteres(ruta, punto + 1, ruta.size()) == 3)
        return ruta.substr(0, punto) + ".tmp";
    return ruta + ".tmp";
}

bool mismoArchivo(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return false;
    std::error_code ec;
    if (fs::equivalent(a, b, ec) && !ec) return true;
    const fs::path ca = fs::weakly_canonical(a, ec);
    if (ec) return a == b;
    const fs::path cb = fs::weakly_canonical(b, ec);
    if (ec) return a == b;
    return ca == cb;
}

std::string nombreSalida(const std::string& ruta, const std::vector<std::string>& evitar) {
    const std::string base = nombreTemporal(ruta);
    auto choca = [&](const std::string& candidato) {
        return std::any_of(evitar.begin(), evitar.end(),
                           [&](const std::string& e) { return mismoArchivo(candidato, e); });
    };
    if (!choca(base)) return base;
    const std::string tronco = base.substr(0, base.size() - 4);  // without ".tmp"
    for (int i = 1;; ++i) {
        const std::string candidato = tronco + "-" + std::to_string(i) + ".tmp";
        std::error_code ec;
        if (!choca(candidato) && !fs::exists(candidato, ec)) return candidato;
    }
}

namespace {

// Rows written over bytes 0-28 would change the signature, offset, size or depth
// the output is read back with: it would not hold the message it claims to.
constexpr int64_t kFinCamposLeidos = 29;

int64_t desplazamientoDe(ArchivoEntrada& origen) {
    uint8_t cabecera[14] = {};
    const int64_t leidos = origen.lee(0, cabecera, sizeof cabecera);
    if (leidos < 0) return -1;
    return desplazamientoPixeles(cabecera, static_cast<size_t>(leidos));
}

}  // namespace

ErrorEscritura compruebaOrigen(ArchivoEntrada& origen, int64_t filas, int64_t columnas) {
    if (!origen.abierta()) return ErrorEscritura::OrigenIlegible;
    uint8_t cabecera[14] = {};
    const int64_t leidos = origen.lee(0, cabecera, sizeof cabecera);
    if (leidos < 0) return ErrorEscritura::OrigenIlegible;
    const int64_t desplazamiento = desplazamientoPixeles(cabecera, static_cast<size_t>(leidos));
    const int64_t tamano = origen.tamano();
    if (desplazamiento < kFinCamposLeidos || desplazamiento > tamano)
        return ErrorEscritura::DesplazamientoInvalido;
    // The padding after the last row may be missing; its data may not: an output
    // must never be larger than its input by more than that padding.
    if (filas > 0 && desplazamiento + bytesPorFilaAlmacenada(columnas) * (filas - 1) + columnas > tamano)
        return ErrorEscritura::AreaIncompleta;
    return ErrorEscritura::Ninguno;
}

ErrorEscritura escribeMatrizBMP(const MatrizPixeles& matriz, ArchivoEntrada& origen,
                                const std::string& rutaSalida) {
    if (origen.abierta() && !origen.sinCambios()) return ErrorEscritura::OrigenCambiado;
    if (auto e = compruebaOrigen(origen, matriz.filas(), matriz.columnas()); e != ErrorEscritura::Ninguno)
        return e;
    const int64_t tamano = origen.tamano();
    const int64_t desplazamiento = desplazamientoDe(origen);

    const int32_t columnas = matriz.columnas();
    const int64_t relleno = bytesPorFilaAlmacenada(columnas) - columnas;
    const int64_t finPixeles = desplazamiento + bytesPorFilaAlmacenada(columnas) * matriz.filas();

    return escrituraAtomica(rutaSalida, [&](FILE* f) {
        // Headers and palette as they are.
        if (auto e = copiaDeEntrada(origen, 0, desplazamiento, f); e != ErrorEscritura::Ninguno) return e;
        // The rows, padding zeroed.
        static const uint8_t ceros[4] = {0, 0, 0, 0};
        for (int32_t r = 0; r < matriz.filas(); ++r) {
            if (std::fwrite(matriz.fila(r), 1, columnas, f) != static_cast<size_t>(columnas) ||
                (relleno && std::fwrite(ceros, 1, relleno, f) != static_cast<size_t>(relleno)))
                return ErrorEscritura::NoSePuedeEscribir;
        }
        // Whatever followed the last row.
        if (finPixeles < tamano)
            if (auto e = copiaDeEntrada(origen, finPixeles, tamano - finPixeles, f); e != ErrorEscritura::Ninguno)
                return e;
        // Checked last, before the rename: a rewrite at any moment of the run is seen.
        return origen.sinCambios() ? ErrorEscritura::Ninguno : ErrorEscritura::OrigenCambiado;
    });
}

ErrorEscritura escribeMatrizBMP(const MatrizPixeles& matriz, const std::string& ruta,
                                const std::string& rutaSalida) {
    ArchivoEntrada origen = ArchivoEntrada::abre(ruta);
    if (!origen.abierta()) return ErrorEscritura::OrigenIlegible;
    return escribeMatrizBMP(matriz, origen, rutaSalida);
}

ErrorEscritura copiaArchivoSeguro(const std::string& origenRuta, const std::string& destino) {
    Archivo origen = abreOrigen(origenRuta);
    if (!origen) return ErrorEscritura::OrigenIlegible;
    if (mismoArchivo(origenRuta, destino)) return ErrorEscritura::Ninguno;
    return escrituraAtomica(destino, [&](FILE* f) { return copiaBytes(origen.get(), f, -1); });
}

}  // namespace teselas
