// The check and repair data against what a picture goes through when it is shared:
// turns, mirrors, crops, rescaling, JPEG, chat apps, stray pixels, collages. Each
// fixture is encoded by the program and then changed by ImageMagick (or Pillow for
// an EXIF turn); a protected picture must give its exact text with exit 0, and no
// picture may give a wrong text with exit 0.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tests/cli/cli_prueba.h"
#include "tests/support/imagemagick.h"
#include "textos/compartidas.h"

namespace teselas {
namespace {

using prueba::cli;

// About half of the 1199 characters a 320 x 240 picture holds.
const std::string kTexto =
    "el tren salio de la estacion poco antes del amanecer, cuando las calles todavia estaban vacias y solo se oia "
    "el ruido de los carros de la leche. maria llevaba una maleta pequena, un libro de poemas y una carta que no "
    "se habia atrevido a abrir. en el vagon viajaban tambien un viejo marinero, dos estudiantes que discutian "
    "sobre politica y una mujer que tejia sin levantar la vista. el paisaje cambiaba despacio, primero campos de "
    "trigo, luego colinas con olivos, y al final un rio ancho que brillaba bajo el sol. a mediodia el tren se "
    "detuvo en un pueblo sin nombre, y maria bajo a comprar agua y pan.";
const std::string kOtroTexto =
    "la reunion de vecinos sera el jueves a las siete, en el patio de la escuela. traed sillas, por favor.";

enum class Base { Foto, Blanca };

enum class Espera {
    Exacto,           // protected: the text, exit 0, confirmed by check
    UnoDeLosDos,      // two protected pictures in one: one whole text, never a mix
    NuncaEquivocado,  // exit 0 only with the exact text
    SinMensaje,       // never encoded: not a message
};

constexpr int kCualquiera = -1;  // repaired tiles not asserted
constexpr int kAlguno = -2;      // at least one repaired tile: the change did reach the tiles

// A case's pictures are made by steps: ImageMagick's convert with these arguments, or
// Pillow when the first is kPillow (then the program and its arguments). Names in
// braces are replaced: {entrada} the encoded PNG (protected or not, as the run
// says), {entrada_bmp} the same as a 1-bit BMP, {otra} a protected white page with
// kOtroTexto, {original} the picture the base was converted from, {dir} the
// test's folder, {salida} the picture decoded.
const std::string kPillow = "pillow";

const std::string kExif6 =
    "import sys\n"
    "from PIL import Image\n"
    "im = Image.open(sys.argv[1]).convert('L')\n"
    "ex = Image.Exif(); ex[0x0112] = 6\n"
    "im.save(sys.argv[2], quality=92, exif=ex.tobytes())\n";

// Forty lines of prose, as ImageMagick's -annotate takes them (\n between lines).
const std::string kPagina = [] {
    std::string r;
    for (int i = 0; i < 40; ++i)
        r += "Linea " + std::to_string(i) + ": " + kTexto.substr(static_cast<size_t>(i) * 7 % 300, 150) + "\\n";
    return r;
}();

struct Caso {
    const char* nombre;
    std::vector<std::vector<std::string>> pasos;
    const char* extension;
    Espera espera;  // for the protected picture
    bool tambienSinProteccion = false;
    bool deLaBase = true;               // false: the same picture whatever the base
    const char* orientacion = nullptr;  // check's "orientacion" on the protected picture
    bool recorte = false;               // check's "recorte" is not zero
    bool blancaSoloNuncaEquivocada = false;  // on the white page, a known limit: never a wrong text
    int reparados = kCualquiera;
};

// 12 % of a side: 38 of 320 pixels, 29 of 240; a crop of the left or bottom side
// moves the first tile, one of the right or top side does not.
const Caso kCasos[] = {
    {.nombre = "copia_png", .pasos = {{"{entrada}", "{salida}"}}, .extension = "png", .espera = Espera::Exacto,
     .tambienSinProteccion = true, .orientacion = "ninguno", .reparados = 0},
    {.nombre = "giro_90", .pasos = {{"{entrada}", "-rotate", "90", "{salida}"}}, .extension = "png",
     .espera = Espera::Exacto, .tambienSinProteccion = true, .orientacion = "giro de 90° a la derecha",
     .reparados = 0},
    {.nombre = "giro_180", .pasos = {{"{entrada}", "-rotate", "180", "{salida}"}}, .extension = "png",
     .espera = Espera::Exacto, .tambienSinProteccion = true, .orientacion = "giro de 180°", .reparados = 0},
    {.nombre = "giro_270", .pasos = {{"{entrada}", "-rotate", "270", "{salida}"}}, .extension = "png",
     .espera = Espera::Exacto, .tambienSinProteccion = true, .orientacion = "giro de 90° a la izquierda",
     .reparados = 0},
    {.nombre = "flop", .pasos = {{"{entrada}", "-flop", "{salida}"}}, .extension = "png", .espera = Espera::Exacto,
     .tambienSinProteccion = true, .orientacion = "espejo izquierda-derecha", .reparados = 0},
    {.nombre = "flip", .pasos = {{"{entrada}", "-flip", "{salida}"}}, .extension = "png", .espera = Espera::Exacto,
     .tambienSinProteccion = true, .orientacion = "espejo arriba-abajo", .reparados = 0},
    {.nombre = "transpose", .pasos = {{"{entrada}", "-transpose", "{salida}"}}, .extension = "png",
     .espera = Espera::Exacto, .tambienSinProteccion = true, .orientacion = "espejo diagonal", .reparados = 0},
    {.nombre = "transverse", .pasos = {{"{entrada}", "-transverse", "{salida}"}}, .extension = "png",
     .espera = Espera::Exacto, .tambienSinProteccion = true, .orientacion = "espejo antidiagonal",
     .reparados = 0},
    // Read as a BMP, not as a shared picture.
    {.nombre = "bmp_1bit_giro_90",
     .pasos = {{"{entrada_bmp}", "-rotate", "90", "-type", "bilevel", "BMP3:{salida}"}},
     .extension = "bmp", .espera = Espera::Exacto, .orientacion = "giro de 90° a la derecha", .reparados = 0},
    {.nombre = "recorte_8px_izquierda", .pasos = {{"{entrada}", "-gravity", "West", "-chop", "8x0", "{salida}"}},
     .extension = "png", .espera = Espera::Exacto, .tambienSinProteccion = true, .recorte = true,
     .reparados = kAlguno},
    {.nombre = "recorte_16px_abajo", .pasos = {{"{entrada}", "-gravity", "South", "-chop", "0x16", "{salida}"}},
     .extension = "png", .espera = Espera::Exacto, .tambienSinProteccion = true, .recorte = true,
     .reparados = kAlguno},
    {.nombre = "recorte_12_derecha", .pasos = {{"{entrada}", "-gravity", "East", "-chop", "38x0", "{salida}"}},
     .extension = "png", .espera = Espera::Exacto, .tambienSinProteccion = true, .reparados = kAlguno},
    {.nombre = "recorte_12_izquierda", .pasos = {{"{entrada}", "-gravity", "West", "-chop", "38x0", "{salida}"}},
     .extension = "png", .espera = Espera::Exacto, .tambienSinProteccion = true, .recorte = true,
     .reparados = kAlguno},
    {.nombre = "recorte_12_arriba", .pasos = {{"{entrada}", "-gravity", "North", "-chop", "0x29", "{salida}"}},
     .extension = "png", .espera = Espera::Exacto, .tambienSinProteccion = true, .reparados = kAlguno},
    {.nombre = "recorte_12_abajo", .pasos = {{"{entrada}", "-gravity", "South", "-chop", "0x29", "{salida}"}},
     .extension = "png", .espera = Espera::Exacto, .tambienSinProteccion = true, .recorte = true,
     .reparados = kAlguno},
    {.nombre = "jpeg_85", .pasos = {{"{entrada}", "-quality", "85", "{salida}"}}, .extension = "jpg",
     .espera = Espera::Exacto},
    // The pixels stay as they were stored; only the tag says to show them turned.
    {.nombre = "exif_6", .pasos = {{kPillow, kExif6, "{entrada}", "{salida}"}}, .extension = "jpg",
     .espera = Espera::Exacto},
    // A small picture shrunk: most encodes read exactly, but a few in twenty (with a
    // header symbol misread alike in every copy) are refused; never a wrong text.
    {.nombre = "al_80_lanczos", .pasos = {{"{entrada}", "-filter", "Lanczos", "-resize", "80%", "{salida}"}},
     .extension = "png", .espera = Espera::NuncaEquivocado},
    {.nombre = "al_80_triangle", .pasos = {{"{entrada}", "-filter", "Triangle", "-resize", "80%", "{salida}"}},
     .extension = "png", .espera = Espera::NuncaEquivocado},
    {.nombre = "al_80_catrom", .pasos = {{"{entrada}", "-filter", "Catrom", "-resize", "80%", "{salida}"}},
     .extension = "png", .espera = Espera::NuncaEquivocado},
    // In colour, as a chat app keeps it, so that 4:2:0 applies; then forwarded once more.
    {.nombre = "chat_reenviado",
     .pasos = {{"{entrada}", "-resize", "80%", "-type", "TrueColor", "-quality", "75", "-sampling-factor", "4:2:0",
                "{dir}/chat.jpg"},
               {"{dir}/chat.jpg", "-quality", "75", "{salida}"}},
     .extension = "jpg", .espera = Espera::NuncaEquivocado},
    // Pixels of message tiles (the bottom bands) turned over.
    {.nombre = "un_pixel_png", .pasos = {{"{entrada}", "-region", "1x1+3+235", "-negate", "{salida}"}},
     .extension = "png", .espera = Espera::Exacto, .orientacion = "ninguno", .reparados = 1},
    {.nombre = "un_pixel_gif", .pasos = {{"{entrada}", "-region", "1x1+3+235", "-negate", "{salida}"}},
     .extension = "gif", .espera = Espera::Exacto, .orientacion = "ninguno", .reparados = 1},
    {.nombre = "cuatro_pixeles_png",
     .pasos = {{"{entrada}", "-region", "1x1+3+235", "-negate", "-region", "1x1+13+237", "-negate", "-region",
                "1x1+100+233", "-negate", "-region", "1x1+50+226", "-negate", "{salida}"}},
     .extension = "png", .espera = Espera::Exacto, .orientacion = "ninguno", .reparados = 4},
    {.nombre = "dos_en_fila", .pasos = {{"{entrada}", "{otra}", "+append", "{salida}"}}, .extension = "png",
     .espera = Espera::UnoDeLosDos},
    {.nombre = "dos_en_fila_al_reves", .pasos = {{"{otra}", "{entrada}", "+append", "{salida}"}},
     .extension = "png", .espera = Espera::UnoDeLosDos},
    {.nombre = "dos_en_columna", .pasos = {{"{entrada}", "{otra}", "-append", "{salida}"}}, .extension = "png",
     .espera = Espera::UnoDeLosDos},
    // Box and Point downscales drop odd pixels outright: a known limit, only a wrong
    // text with exit 0 would be a fault.
    {.nombre = "box_85", .pasos = {{"{entrada}", "-filter", "Box", "-resize", "85%", "{salida}"}},
     .extension = "png", .espera = Espera::NuncaEquivocado},
    {.nombre = "point_85", .pasos = {{"{entrada}", "-filter", "Point", "-resize", "85%", "{salida}"}},
     .extension = "png", .espera = Espera::NuncaEquivocado},
    // The picture inside a larger one, away from its middle: a screenshot with a
    // desktop's gradient and a menu line around it, at the desktop's scales. A white
    // page in a corner reads exactly 7 to 8 times in 10: the window the finder picks
    // holds the mosaic's edge, and the step fitted from its lone pixels alone comes
    // out 0.25 to 0.4 % off.
    {.nombre = "captura_esquina",
     .pasos = {{"-size", "1280x720", "gradient:gray85-gray40", "-fill", "black", "-font", "DejaVu-Sans",
                "-pointsize", "16", "-annotate", "+20+30", "Archivo  Editar  Ver  Ayuda", "{entrada}", "-geometry",
                "+950+470", "-composite", "{salida}"}},
     .extension = "png", .espera = Espera::Exacto, .orientacion = "ninguno", .blancaSoloNuncaEquivocada = true},
    {.nombre = "captura_esquina_jpeg_85",
     .pasos = {{"-size", "1280x720", "gradient:gray85-gray40", "{entrada}", "-geometry", "+30+20", "-composite",
                "-quality", "85", "{salida}"}},
     .extension = "jpg", .espera = Espera::Exacto, .blancaSoloNuncaEquivocada = true},
    {.nombre = "captura_125",
     .pasos = {{"-size", "1280x720", "gradient:gray85-gray40", "(", "{entrada}", "-resize", "125%", ")",
                "-geometry", "+20+400", "-composite", "{salida}"}},
     .extension = "png", .espera = Espera::Exacto},
    {.nombre = "captura_150_jpeg_85",
     .pasos = {{"-size", "1280x720", "xc:gray92", "(", "{entrada}", "-filter", "Point", "-resize", "150%", ")",
                "-geometry", "+790+30", "-composite", "-quality", "85", "{salida}"}},
     .extension = "jpg", .espera = Espera::Exacto},
    // Slightly turned: shown at 200 % and turned, and a print scanned at 3 pixels a
    // pixel (turn, blur, uneven light, noise, JPEG). A white page scanned reads exactly
    // about 9 times in 10: its step, from the lone pixels alone, comes out 0.3 % off.
    {.nombre = "giro_1_grado_a_200",
     .pasos = {{"{entrada}", "-filter", "Point", "-resize", "200%", "-background", "white", "-rotate", "1",
                "{salida}"}},
     .extension = "png", .espera = Espera::Exacto},
    {.nombre = "giro_menos_2_grados_a_200_jpeg_85",
     .pasos = {{"{entrada}", "-filter", "Point", "-resize", "200%", "-background", "white", "-rotate", "-2",
                "-quality", "85", "{salida}"}},
     .extension = "jpg", .espera = Espera::Exacto},
    {.nombre = "impresa_y_escaneada",
     .pasos = {{"{entrada}", "-filter", "Point", "-resize", "300%", "-background", "white", "-rotate", "1", "-blur",
                "0x1", "(", "-size", "980x740", "gradient:white-gray70", ")", "-compose", "multiply",
                "-composite", "-attenuate", "0.3", "+noise", "Gaussian", "-quality", "85", "{salida}"}},
     .extension = "jpg", .espera = Espera::Exacto, .blancaSoloNuncaEquivocada = true},
    // Frames narrower than a tile shift the grid by a part of a tile.
    {.nombre = "marco_3px", .pasos = {{"{entrada}", "-bordercolor", "gray50", "-border", "3", "{salida}"}},
     .extension = "png", .espera = Espera::Exacto},
    {.nombre = "marco_1px_arriba_izquierda",
     .pasos = {{"{entrada}", "-background", "white", "-gravity", "NorthWest", "-splice", "1x1", "{salida}"}},
     .extension = "png", .espera = Espera::Exacto},
    {.nombre = "nunca_original", .pasos = {{"{original}", "{salida}"}}, .extension = "png",
     .espera = Espera::SinMensaje},
    {.nombre = "nunca_icono",
     .pasos = {{"-size", "24x24", "xc:royalblue", "-fill", "white", "-draw", "circle 12,12 12,5", "{salida}"}},
     .extension = "png", .espera = Espera::SinMensaje, .deLaBase = false},
    {.nombre = "nunca_captura",
     .pasos = {{"-size", "400x200", "xc:white", "-font", "DejaVu-Sans", "-pointsize", "20", "-annotate", "+10+40",
                "hola mundo", "{salida}"}},
     .extension = "png", .espera = Espera::SinMensaje, .deLaBase = false},
    // A page of text fills the screen with two-level windows: the finder looks at them
    // and turns them away.
    {.nombre = "nunca_pagina_de_texto",
     .pasos = {{"-size", "1280x720", "xc:white", "-font", "DejaVu-Sans", "-pointsize", "13", "-annotate", "+8+16",
                kPagina, "{salida}"}},
     .extension = "png", .espera = Espera::SinMensaje, .deLaBase = false},
};

struct Ejecucion {
    const Caso* caso;
    Base base;
    bool proteger;
};

std::vector<Ejecucion> ejecuciones() {
    std::vector<Ejecucion> r;
    for (const Caso& c : kCasos)
        for (const Base b : {Base::Foto, Base::Blanca}) {
            if (!c.deLaBase && b != Base::Foto) continue;
            r.push_back({&c, b, true});
            if (c.tambienSinProteccion) r.push_back({&c, b, false});
        }
    return r;
}

std::string nombreEjecucion(const Ejecucion& e) {
    std::string n = e.caso->nombre;
    if (e.caso->deLaBase) n += e.base == Base::Foto ? "_foto" : "_blanca";
    return n + (e.proteger ? "" : "_sin_proteccion");
}

// ctest lists the run by name rather than by its bytes.
void PrintTo(const Ejecucion& e, std::ostream* os) { *os << nombreEjecucion(e); }

void corre(std::vector<std::string> paso) {
    prueba::Salida s;
    if (paso.front() == kPillow) {
        paso.front() = "-c";
        s = prueba::ejecuta("/usr/bin/python3", paso);
    } else {
        s = prueba::imagemagick(paso);
    }
    ASSERT_EQ(s.codigo, 0) << s.err;
}

// The pictures the cases start from, each made the first time one names it.
class Fuentes {
public:
    Fuentes(const prueba::CarpetaTemporal& dir, Base base, bool proteger)
        : dir_(dir), base_(base), proteger_(proteger) {}

    std::string ruta(const std::string& nombre) {
        if (auto i = hechas_.find(nombre); i != hechas_.end()) return i->second;
        std::string r;
        if (nombre == "dir") {
            r = dir_.ruta();
        } else if (nombre == "original") {
            r = dir_.archivo("original.png");
            if (base_ == Base::Foto) corre({"-seed", "7", "-size", "320x240", "plasma:fractal", "-blur", "0x2", r});
            else corre({"-size", "320x240", "xc:white", r});
        } else if (nombre == "base") {
            r = dir_.archivo("base.bmp");
            std::vector<std::string> args{"convert", ruta("original"), "-o", r};
            if (base_ == Base::Blanca) args.insert(args.end(), {"-u", "128"});
            EXPECT_EQ(cli(args).codigo, 0);
            EXPECT_NE(cli({"info", "--json", r}).out.find("\"capacidad\": 1199,"), std::string::npos);
        } else if (nombre == "entrada" || nombre == "entrada_bmp") {
            r = dir_.archivo(nombre == "entrada" ? "codificada.png" : "codificada.bmp");
            codifica(ruta("base"), kTexto, r, proteger_);
        } else if (nombre == "otra") {
            const std::string blanca = dir_.archivo("otra_blanca.png");
            const std::string bmp = dir_.archivo("otra_blanca.bmp");
            corre({"-size", "320x240", "xc:white", blanca});
            EXPECT_EQ(cli({"convert", blanca, "-o", bmp, "-u", "128"}).codigo, 0);
            r = dir_.archivo("otra.png");
            codifica(bmp, kOtroTexto, r, true);
        } else {
            ADD_FAILURE() << "no picture named " << nombre;
        }
        return hechas_[nombre] = r;
    }

    // The step with each {name} replaced by its picture.
    std::vector<std::string> paso(std::vector<std::string> args, const std::string& salida) {
        for (std::string& a : args) {
            for (size_t i = a.find('{'); i != std::string::npos; i = a.find('{', i)) {
                const size_t fin = a.find('}', i);
                if (fin == std::string::npos) break;
                const std::string nombre = a.substr(i + 1, fin - i - 1);
                if (nombre.find_first_not_of("abcdefghijklmnopqrstuvwxyz_") != std::string::npos) {
                    ++i;  // a program's own braces
                    continue;
                }
                const std::string r = nombre == "salida" ? salida : ruta(nombre);
                a.replace(i, fin - i + 1, r);
                i += r.size();
            }
        }
        return args;
    }

private:
    static void codifica(const std::string& base, const std::string& texto, const std::string& salida, bool proteger) {
        std::vector<std::string> args{"encode", base, "-m", texto, "-o", salida};
        if (!proteger) args.push_back("--sin-proteccion");
        const prueba::Salida s = cli(args);
        EXPECT_EQ(s.codigo, 0) << s.err;
    }

    const prueba::CarpetaTemporal& dir_;
    Base base_;
    bool proteger_;
    std::map<std::string, std::string> hechas_;
};

// The value of `clave` in check's JSON: a string without its quotes, an object with
// its braces, or a bare number or word; "" if the key is missing.
std::string valor(const std::string& json, const std::string& clave) {
    const std::string busca = "\"" + clave + "\": ";
    size_t i = json.find(busca);
    if (i == std::string::npos) return "";
    i += busca.size();
    if (json[i] == '"') return json.substr(i + 1, json.find('"', i + 1) - i - 1);
    if (json[i] == '{') return json.substr(i, json.find('}', i) - i + 1);
    return json.substr(i, json.find_first_of(",}", i) - i);
}

int bitsPorPixelBMP(const std::string& ruta) {
    std::ifstream f(ruta, std::ios::binary);
    unsigned char b[30] = {};
    f.read(reinterpret_cast<char*>(b), sizeof b);
    return f ? b[28] | b[29] << 8 : 0;
}

class CliProteccion : public ::testing::TestWithParam<Ejecucion> {};

TEST_P(CliProteccion, NuncaUnTextoEquivocadoConSalidaCero) {
    const Caso& c = *GetParam().caso;
    const bool proteger = GetParam().proteger;
    prueba::CarpetaTemporal dir;
    Fuentes fuentes(dir, GetParam().base, proteger);
    const std::string salida = dir.archivo(std::string("prueba.") + c.extension);
    for (const auto& paso : c.pasos) corre(fuentes.paso(paso, salida));
    ASSERT_FALSE(HasFailure()) << "the pictures could not be made";
    if (std::string(c.extension) == "bmp" && bitsPorPixelBMP(salida) != 1)
        GTEST_SKIP() << "ImageMagick did not write a 1-bit BMP";

    const prueba::Salida decode = cli({"decode", salida});
    const prueba::Salida check = cli({"check", "--json", salida});
    SCOPED_TRACE("decode " + std::to_string(decode.codigo) + ": " + decode.err + "check " +
                 std::to_string(check.codigo) + ": " + check.out);

    // Whatever the case: exit 0 is the whole text, and check says so then and only then.
    const bool limite = c.blancaSoloNuncaEquivocada && GetParam().base == Base::Blanca;
    const Espera espera = proteger && !limite ? c.espera : Espera::NuncaEquivocado;
    if (decode.codigo == 0) {
        if (espera == Espera::UnoDeLosDos) {
            EXPECT_TRUE(decode.out == kTexto || decode.out == kOtroTexto) << decode.out;
        } else {
            EXPECT_EQ(decode.out, kTexto);
        }
    }
    EXPECT_EQ(check.codigo == 0, decode.codigo == 0);
    EXPECT_EQ(valor(check.out, "resultado") == "completo", decode.codigo == 0);

    switch (espera) {
        case Espera::Exacto:
        case Espera::UnoDeLosDos: {
            ASSERT_EQ(decode.codigo, 0);
            EXPECT_EQ(valor(check.out, "confirmada"), "true");
            // decode tells the tiles it repaired, as many as check counts.
            const int reparados = std::stoi("0" + valor(check.out, "reparados"));
            EXPECT_EQ(decode.err, reparados == 0 ? "" : "teselas-cli: " + textos::avisoReparados(reparados) + "\n");
            if (c.reparados == kAlguno) {
                EXPECT_GT(reparados, 0);
            }
            if (c.reparados >= 0) {
                EXPECT_EQ(reparados, c.reparados);
            }
            if (c.orientacion) {
                EXPECT_EQ(valor(check.out, "orientacion"), c.orientacion);
            }
            if (c.recorte) {
                EXPECT_NE(valor(check.out, "recorte"), "{\"bandas\": 0, \"mosaicos\": 0}");
            }
            break;
        }
        case Espera::NuncaEquivocado: break;
        case Espera::SinMensaje:
            EXPECT_NE(decode.codigo, 0);
            EXPECT_NE(valor(check.out, "resultado"), "completo");
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Compartidas, CliProteccion, ::testing::ValuesIn(ejecuciones()),
                         [](const auto& i) { return nombreEjecucion(i.param); });

}  // namespace
}  // namespace teselas
