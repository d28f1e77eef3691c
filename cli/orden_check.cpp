/*
 * Implements the check command, which reports how sound the hidden message in a picture is and
 * returns an exit code for that verdict. Shared pictures go to checkCompartida. Others have their
 * header validated and their tile matrix read and examined. The verdict becomes Danado when the
 * pixel area is short. When check data are found, they decide between Completo and Danado. The
 * report is one JSON line with -j and text lines otherwise.
 */
#include <iostream>
#include <string>

#include "cli/compartida.h"
#include "cli/comun.h"
#include "cli/ordenes.h"
#include "cli/protegida.h"
#include "cli/textos.h"
#include "drivers/confirmacion.h"
#include "drivers/examen.h"

namespace teselas::cli {

namespace {

// The return after the switch covers a value outside the three enumerators.
int codigoDe(FormaMensaje forma) {
    switch (forma) {
        case FormaMensaje::Completo: return kBien;
        case FormaMensaje::Danado: return kDanado;
        case FormaMensaje::Ninguno: return kNinguno;
    }
    return kError;
}

// Tiles are numbered from 1 for people and scripts alike; -1 becomes null.
std::string mosaicoJson(int64_t indice) { return indice < 0 ? "null" : std::to_string(indice + 1); }

// Prints one JSON object on one line. Tile positions are 1-based or null, and the protection
// fields come from proteccionJson.
void informeJson(const CabeceraBMP& c, const Examen& r, bool completa, const Proteccion& p) {
    const char* resultado = r.forma == FormaMensaje::Completo ? "completo"
                            : r.forma == FormaMensaje::Danado ? "danado"
                                                              : "ninguno";
    std::cout << "{" << camposJson(c) << ", \"mosaicos_completos\": " << r.mosaicosCompletos
              << ", \"mosaicos_validos\": " << r.mosaicosValidos
              << ", \"primer_invalido\": " << mosaicoJson(r.primerInvalido)
              << ", \"mosaico_terminador\": " << mosaicoJson(r.posicionTerminador)
              << ", \"mosaicos_danados\": " << r.danadosAntes
              << ", \"zona_pixeles_completa\": " << (completa ? "true" : "false") << ", " << proteccionJson(&p, true)
              << ", \"resultado\": \"" << resultado << "\"}\n";
}

void informeTexto(const CabeceraBMP& c, const Examen& r, bool completa, const Proteccion& p) {
    // Each band holds ancho / 8 tiles. With ancho 64 the 0-based index 19 prints as tile 20, band
    // 19 / 8 + 1 = 3, column 19 % 8 + 1 = 4.
    const int64_t porFila = c.ancho / 8;
    std::cout << textos::kCompletos << r.mosaicosCompletos << "\n"
              << textos::kValidos << r.mosaicosValidos << "\n"
              << textos::kPrimerInvalido;
    if (r.primerInvalido < 0) std::cout << textos::kNinguno << "\n";
    else
        std::cout << r.primerInvalido + 1 << textos::kBanda << r.primerInvalido / porFila + 1 << textos::kColumna
                  << r.primerInvalido % porFila + 1 << ")\n";
    if (r.posicionTerminador < 0) std::cout << textos::kTerminadorNo << "\n";
    else
        std::cout << textos::kTerminadorEn << r.posicionTerminador + 1 << textos::kMensajeDe << r.posicionTerminador
                  << textos::kCaracteres << "\n";
    std::cout << textos::kDanadosAntes << r.danadosAntes << "\n";
    if (!completa) std::cout << textos::kZonaIncompleta << "\n";
    std::cout << proteccionTexto(&p, true);
    switch (r.forma) {
        case FormaMensaje::Completo: std::cout << textos::kResultadoCompleto << "\n"; break;
        case FormaMensaje::Danado: std::cout << textos::kResultadoDanado << "\n"; break;
        case FormaMensaje::Ninguno: std::cout << textos::kResultadoNinguno << "\n"; break;
    }
}

// Runs the steps in order, and each failing step returns its own exit code. A shared picture is
// dispatched before the header check. The verdict from the tiles can then be overridden twice,
// first by a short file and then by the check data.
int check(const Argumentos& a) {
    int codigo = kBien;
    const auto imagen = unaImagen(a, textos::kAyudaCheck, codigo);
    if (!imagen) return codigo;
    ImagenAbierta entrada = abreEntrada(*imagen);
    if (esCompartida(entrada)) return checkCompartida(entrada, *imagen, a.tiene('j'));
    const auto c = cabeceraValida(entrada, *imagen, codigo);
    if (!c) return codigo;
    const MatrizLeida leida = leeMatrizImagen(entrada);
    // A failed read is reported with the picture's name and never reaches the examination.
    if (leida.error != ErrorBitmap::Ninguno) return errorDeLectura(*imagen, leida.error);
    Examen r = examinaMatriz(leida.matriz, c->ancho, c->alto);
    // What the file lacks was read as 0 bits: whatever the tiles say, the message
    // cannot be vouched for.
    const bool completa = areaCompleta(entrada);
    if (!completa) r.forma = FormaMensaje::Danado;
    // With check data, as decode: whole only when the check confirms it.
    const Proteccion p = confirmaMatriz(leida.matriz, c->ancho, c->alto, leeMosaicos(leida.matriz, c->ancho, c->alto));
    if (p.hallada) r.forma = p.confirmada ? FormaMensaje::Completo : FormaMensaje::Danado;
    if (a.tiene('j')) informeJson(*c, r, completa, p);
    else informeTexto(*c, r, completa, p);
    // Completo gives kBien, Danado gives kDanado, Ninguno gives kNinguno.
    return codigoDe(r.forma);
}

}  // namespace

Orden ordenCheck() { return {"check", textos::kAyudaCheck, {{"json", 'j', false}}, &check}; }

}  // namespace teselas::cli
