#include "drivers/confirmacion.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <limits>
#include <new>

#include "bitmap/limites.h"
#include "codec/mosaico.h"
#include "codec/simbolo.h"
#include "compartidas/malla.h"

namespace teselas {

namespace {

// Nats per symbol by which another orientation's reading must beat the walk's own
// to be taken instead: a Spanish text scores about -2.8, its mirror about -4.6, an
// even spread of symbols about -5 (measured on the readings of turned pictures).
constexpr double kMasVerosimil = 0.5;
constexpr size_t kLecturaJuzgable = 12;

// The header copy that follows the terminator, read exactly through `palabra` (the
// word of full tile t); it confirms the walk when its check matches what was read.
Proteccion rapida(int32_t ancho, int32_t alto, const LecturaMosaicos& leidos,
                  const std::function<bool(int64_t, uint64_t&)>& palabra) {
    Proteccion p;
    if (leidos.error != ErrorOrden::Ninguno || !leidos.terminador) return p;
    const auto largo = static_cast<int64_t>(leidos.cuantos);
    if (!planProteccion(ancho, alto, largo, false)) return p;
    std::array<uint8_t, kLargoFicha> simbolos{};
    for (int32_t i = 0; i < kLargoFicha; ++i) {
        uint64_t w = 0;
        if (!palabra(largo + 1 + i, w) || !leeUnSimbolo(w, simbolos[static_cast<size_t>(i)])) return p;
    }
    quitaMascara(simbolos.data(), 0);
    const auto ficha = fichaDeSimbolos(simbolos.data());
    if (!ficha || ficha->copia != 0 || ficha->largo != largo || ficha->ancho != ancho || ficha->alto != alto) return p;
    p.hallada = true;
    p.ficha = *ficha;
    p.confirmada = comprobacionDe(ficha->sal, leidos.lugares()) == ficha->comprobacion;
    return p;
}

Proteccion completa(const MatrizPixeles& matriz, int32_t ancho, int32_t alto, const LecturaMosaicos& leidos) {
    Proteccion p;
    const MallaLeida malla = mallaDeMatriz(matriz, ancho, alto);
    auto v = verificaMalla(malla, 0);
    if (!v) {
        // Nothing to check against: a turned picture still reads as some text. Only
        // when another orientation reads clearly more like Spanish (a mirror keeps
        // letters letters, but not its e's, a's and spaces) is the walk's own reading
        // taken for noise.
        if (leidos.error == ErrorOrden::Ninguno && leidos.terminador) {
            // A reading too short to judge stands for nothing.
            double mejor = leidos.cuantos >= kLecturaJuzgable ? verosimilitudTexto(leidos.lugares()) + kMasVerosimil
                                                              : -std::numeric_limits<double>::infinity();
            for (int32_t o = 1; o < kOrientaciones; ++o)
                if (auto t = lecturaOrientada(malla, o); t && pareceTexto(*t))
                    if (const double v = verosimilitudTexto(*t); v > mejor) mejor = v, p.girada = std::move(t);
        }
        return p;
    }
    return proteccionDe(std::move(v));
}

bool buscable(int32_t ancho, int32_t alto) { return int64_t{ancho} * alto <= kPixelsBusqueda; }

}  // namespace

Proteccion confirmaMatriz(const MatrizPixeles& matriz, int32_t ancho, int32_t alto, const LecturaMosaicos& leidos) {
    const int64_t porBanda = ancho / 8;
    Proteccion p = rapida(ancho, alto, leidos, [&](int64_t t, uint64_t& w) {
        Mosaico m;
        cortaMosaico(matriz, static_cast<int32_t>(8 * (t / porBanda)), static_cast<int32_t>(t % porBanda), m);
        w = palabraDe(m);
        return m.n == 8;
    });
    if (p.confirmada || !buscable(ancho, alto)) return p;
    try {
        return completa(matriz, ancho, alto, leidos);
    } catch (const std::bad_alloc&) {
        return p;
    }
}

Proteccion confirmaArchivo(ImagenAbierta& imagen, int32_t ancho, int32_t alto, const LecturaMosaicos& leidos) {
    const int64_t porBanda = ancho / 8;
    const auto columnas = static_cast<int32_t>(columnasDeBytes(ancho));
    // The copy spans at most a few bands: they are read once, as needed.
    MatrizPixeles banda(8, columnas, MatrizPixeles::SinIniciar{});
    int64_t leida = -1;
    Proteccion p = rapida(ancho, alto, leidos, [&](int64_t t, uint64_t& w) {
        const int64_t b = t / porBanda;
        if (b != leida) {
            if (leeFilasBMP(banda, 8 * b, 8, columnas, imagen) != ErrorBitmap::Ninguno) return false;
            leida = b;
        }
        w = leePalabra(banda.fila(0) + t % porBanda, static_cast<size_t>(columnas));
        return true;
    });
    if (p.confirmada || !buscable(ancho, alto)) return p;
    try {
        const MatrizLeida todo = leeMatrizImagen(imagen);
        if (todo.error != ErrorBitmap::Ninguno) return p;
        return completa(todo.matriz, ancho, alto, leidos);
    } catch (const std::bad_alloc&) {
        return p;
    }
}

Proteccion proteccionDe(std::optional<Verificada> v) {
    Proteccion p;
    if (!v) return p;
    p.hallada = true;
    p.confirmada = v->confirmada;
    p.ficha = v->ficha;
    p.completa = std::move(v);
    return p;
}

LecturaMosaicos lecturaDeLugares(const std::string& lugares) {
    LecturaMosaicos l;
    l.datos = Bloque(std::max<size_t>(1, lugares.size()));
    std::memcpy(l.datos.datos(), lugares.data(), lugares.size());
    l.cuantos = lugares.size();
    l.terminador = true;
    return l;
}

}  // namespace teselas
