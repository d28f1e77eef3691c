// The output file: its name, its bytes, and what a failed write leaves behind.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "tests/support/por_ruta.h"
#include "bitmap/matriz.h"
#include "bitmap/salida.h"
#include "tests/support/bmp_prueba.h"
#include "tests/support/carpeta_temporal.h"

namespace {

namespace fs = std::filesystem;
using teselas::ErrorBitmap;
using teselas::MatrizPixeles;
using teselas::prueba::CarpetaTemporal;
using teselas::prueba::OpcionesBMP;

// Gives each error a printable name so that EXPECT_STREQ failures read clearly. NoSePuedeLeer
// prints as "OrigenIlegible", which is the name the case tables below expect for it. Any value not
// listed gives "?".
const char* nombre(ErrorBitmap e) {
    switch (e) {
        case ErrorBitmap::Ninguno: return "Ninguno";
        case ErrorBitmap::NoSePuedeLeer: return "OrigenIlegible";
        case ErrorBitmap::DesplazamientoInvalido: return "DesplazamientoInvalido";
        case ErrorBitmap::AreaIncompleta: return "AreaIncompleta";
        case ErrorBitmap::OrigenCambiado: return "OrigenCambiado";
        case ErrorBitmap::NoSePuedeEscribir: return "NoSePuedeEscribir";
        default: break;
    }
    return "?";
}
// Lets a ResultadoEscritura from a write call go straight to nombre. Only its error field is
// named; the cause is compared separately where a test needs it.
const char* nombre(const teselas::ResultadoEscritura& r) { return nombre(r.error); }

// Everything under a folder: file contents, folders, links. Equal snapshots mean
// nothing was created, removed or changed.
std::map<std::string, std::string> foto(const std::string& carpeta) {
    // std::map keeps entries sorted by relative path, so comparing two snapshots does not depend
    // on iteration order, and nombres returns the names alphabetically. A link is recorded by its
    // target text without being followed, so a dangling or retargeted link still shows up as a
    // difference.
    std::map<std::string, std::string> r;
    for (const auto& e : fs::recursive_directory_iterator(carpeta)) {
        const std::string rel = fs::relative(e.path(), carpeta).string();
        if (e.is_symlink())
            r[rel] = "<enlace>" + fs::read_symlink(e.path()).string();
        else if (e.is_directory())
            r[rel] = "<carpeta>";
        else {
            const auto b = teselas::prueba::leeArchivo(e.path().string());
            r[rel] = std::string(b.begin(), b.end());
        }
    }
    return r;
}

// The sorted names of a snapshot. Tests compare this list exactly, so any stray temporary or extra
// file in the folder fails them.
std::vector<std::string> nombres(const std::map<std::string, std::string>& f) {
    std::vector<std::string> v;
    for (const auto& [k, _] : f) v.push_back(k);
    return v;
}

// The fixed seed makes the matrix the same on every run; each cell takes the low 8 bits of one
// mt19937 output. The columns here count bytes of packed pixels, not pixels.
MatrizPixeles matrizAleatoria(int32_t filas, int32_t columnas, uint32_t semilla) {
    std::mt19937 gen(semilla);
    MatrizPixeles m(filas, columnas);
    for (int32_t r = 0; r < filas; ++r)
        for (int32_t c = 0; c < columnas; ++c) m(r, c) = static_cast<uint8_t>(gen());
    return m;
}

// Limits the size of files this process may write, so that writing fails even for
// root. Restored on destruction.
class LimiteDeArchivo {
public:
    // The old limit and the old SIGXFSZ handler are saved first. SIGXFSZ is ignored because, under
    // its default action, passing RLIMIT_FSIZE would kill the test process instead of making the
    // write return an error. Only the soft limit is lowered, so the destructor can raise it back.
    explicit LimiteDeArchivo(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &antes_);
        senal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit r = antes_;
        r.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &r);
    }
    // The limit is restored before the handler, so no SIGXFSZ can arrive under its default action
    // while the low limit is still in force.
    ~LimiteDeArchivo() {
        setrlimit(RLIMIT_FSIZE, &antes_);
        std::signal(SIGXFSZ, senal_);
    }

private:
    rlimit antes_{};
    void (*senal_)(int) = SIG_DFL;
};

// ---------------------------------------------------------------- names

TEST(NombreTemporal, ExtensionDeCuatroOAnadido) {
    struct Caso {
        const char* ruta;
        const char* salida;
    };
    // Only a final extension of exactly four characters, dot included and counted as characters
    // rather than bytes, is replaced by ".tmp", in any letter case. Anything else gets ".tmp"
    // appended. For example, ".jpeg" is five characters, so "/d/foto.jpeg" becomes
    // "/d/foto.jpeg.tmp". Only the last path component is examined.
    const Caso casos[] = {
        {"/d/foto.bmp", "/d/foto.tmp"},
        {"/d/FOTO.BMP", "/d/FOTO.tmp"},
        {"/d/foto.Bmp", "/d/foto.tmp"},
        {"/d/x.xyz", "/d/x.tmp"},
        {"foto.bmp", "foto.tmp"},
        {"/d/foto.tmp", "/d/foto.tmp"},
        {"/d/a.b.bmp", "/d/a.b.tmp"},
        {"/d/foto.bmp.bmp", "/d/foto.bmp.tmp"},
        {"/a.b/c.d/x.bmp", "/a.b/c.d/x.tmp"},
        {"/d/a b.bmp", "/d/a b.tmp"},
        {"/d/a\u00f1o.bmp", "/d/a\u00f1o.tmp"},
        {"/d/foto.\u00f1ab", "/d/foto.tmp"},  // three characters, four bytes
        // No four-character extension: ".tmp" is appended, nothing is cut.
        {"/d/foto", "/d/foto.tmp"},
        {"/d/fotobmp", "/d/fotobmp.tmp"},
        {"/d/ab", "/d/ab.tmp"},
        {"a", "a.tmp"},
        {"/d/foto.jpeg", "/d/foto.jpeg.tmp"},
        {"/d/foto.gz", "/d/foto.gz.tmp"},
        {"/d/foto.", "/d/foto..tmp"},
        {"/d/f.bmp.x", "/d/f.bmp.x.tmp"},
        {"/d/foto.\u00f1b", "/d/foto.\u00f1b.tmp"},  // two characters, three bytes
        // A dot in the folder is not an extension of the file.
        {"/d.bmp/foto", "/d.bmp/foto.tmp"},
        {"/car.pet/ab", "/car.pet/ab.tmp"},
        {"/x.y/ab", "/x.y/ab.tmp"},
    };
    for (const auto& c : casos) EXPECT_EQ(teselas::nombreTemporal(c.ruta), c.salida) << c.ruta;
}

class NombresEnCarpeta : public ::testing::Test {
protected:
    // The fixture holds four plain files, a subfolder used to spell paths with "..", a symbolic
    // link vinculo.tmp and a hard link duro.bmp, both to foto.bmp. This lets the tests tell how a
    // path is spelled apart from which file it names. vinculo.tmp being an existing name matters
    // to the nombreSalida cases.
    void SetUp() override {
        for (const char* n : {"foto.bmp", "foto.tmp", "otra.tmp", "otra-1.tmp"})
            teselas::prueba::escribeArchivo(c(n), {1, 2, 3});
        fs::create_directory(c("sub"));
        fs::create_symlink(c("foto.bmp"), c("vinculo.tmp"));
        fs::create_hard_link(c("foto.bmp"), c("duro.bmp"));
    }
    std::string c(const std::string& n) const { return carpeta.archivo(n); }
    CarpetaTemporal carpeta;
};

TEST_F(NombresEnCarpeta, MismoArchivo) {
    struct Caso {
        std::string a, b;
        bool igual;
    };
    // Sameness follows symbolic and hard links and resolves "." and "..". Two missing paths match
    // only if they normalise to the same location, so "nueva.tmp" matches "//nueva.tmp" but not
    // "nueva2.tmp". FOTO.bmp does not exist, so it differs from foto.bmp. An empty path matches
    // nothing, not even another empty path.
    const Caso casos[] = {
        {c("foto.bmp"), c("foto.bmp"), true},
        {c("foto.bmp"), carpeta.ruta() + "/./foto.bmp", true},
        {c("foto.bmp"), c("sub/../foto.bmp"), true},
        {c("foto.bmp"), c("vinculo.tmp"), true},
        {c("foto.bmp"), c("duro.bmp"), true},
        {c("nueva.tmp"), carpeta.ruta() + "//nueva.tmp", true},  // neither exists yet
        {c("foto.bmp"), c("foto.tmp"), false},
        {c("foto.bmp"), c("FOTO.bmp"), false},
        {c("nueva.tmp"), c("nueva2.tmp"), false},
        {"", "", false},
        {c("foto.bmp"), "", false},
    };
    // Each pair is checked in both orders, so the relation must be symmetric.
    for (const auto& k : casos) {
        SCOPED_TRACE(k.a + " | " + k.b);
        EXPECT_EQ(teselas::mismoArchivo(k.a, k.b), k.igual);
        EXPECT_EQ(teselas::mismoArchivo(k.b, k.a), k.igual);
    }
}

TEST_F(NombresEnCarpeta, NombreSalidaEvitaLosArchivosDados) {
    struct Caso {
        const char* nombre;
        std::string ruta;
        std::vector<std::string> evitar;
        std::string salida;
    };
    // The first candidate is nombreTemporal's name. It is kept when it is not the same file as any
    // path in evitar, even if it already exists (otra.tmp). Once a suffix is needed, candidates
    // that exist are skipped as well: otra.tmp is avoided, otra-1.tmp exists, so the result is
    // otra-2.tmp. vinculo.tmp is a link to the avoided foto.bmp, so it collides through the link.
    const Caso casos[] = {
        {"sin_choque", c("foto.bmp"), {}, c("foto.tmp")},
        {"evitar_la_entrada_no_choca", c("foto.bmp"), {c("foto.bmp")}, c("foto.tmp")},
        // An existing output that is not to be avoided is simply replaced later.
        {"salida_existente_no_evitada", c("otra.bmp"), {c("foto.bmp")}, c("otra.tmp")},
        {"choca_con_la_imagen_base", c("foto.bmp"), {c("foto.bmp"), c("foto.tmp")}, c("foto-1.tmp")},
        {"choca_escrito_de_otro_modo", c("foto.bmp"), {carpeta.ruta() + "/./foto.tmp"}, c("foto-1.tmp")},
        {"entrada_ya_es_tmp", c("foto.tmp"), {c("foto.tmp")}, c("foto-1.tmp")},
        {"salta_los_existentes", c("otra.tmp"), {c("otra.tmp")}, c("otra-2.tmp")},
        {"salta_los_evitados", c("foto.bmp"), {c("foto.tmp"), c("foto-1.tmp")}, c("foto-2.tmp")},
        {"evitado_aun_sin_existir", c("nueva.bmp"), {c("nueva.tmp")}, c("nueva-1.tmp")},
        {"enlace_a_la_imagen", c("vinculo.bmp"), {c("foto.bmp")}, c("vinculo-1.tmp")},
        {"sin_extension", c("sinext"), {c("sinext.tmp")}, c("sinext-1.tmp")},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nombre);
        EXPECT_EQ(teselas::nombreSalida(k.ruta, k.evitar), k.salida);
        // Rechecks the returned name against every avoided path using mismoArchivo. The guarantee
        // must hold under the same identity rules, not merely as string inequality.
        for (const auto& e : k.evitar)
            EXPECT_FALSE(teselas::mismoArchivo(teselas::nombreSalida(k.ruta, k.evitar), e));
    }
}

// ---------------------------------------------------------------- the written bytes

struct CasoEscritura {
    const char* nombre;
    OpcionesBMP opciones;
    size_t recorte;  // cut the input file to this many bytes (0: keep it whole)
};

// Lets gtest print a parameter as its case name rather than as raw struct bytes.
std::ostream& operator<<(std::ostream& os, const CasoEscritura& c) { return os << c.nombre; }

class Escritura : public ::testing::TestWithParam<CasoEscritura> {};

// The input is random with seed 11 and may be truncated; the matrix uses seed 99. The expected
// output size is the larger of the input size and the offset plus every stored row. A truncated
// input thus gains its missing rows while a longer input keeps its trailing bytes.
TEST_P(Escritura, CopiaConFilasNuevas) {
    const CasoEscritura& c = GetParam();
    auto entrada = teselas::prueba::construyeBMPAleatorio(c.opciones, 11);
    if (c.recorte) entrada.resize(c.recorte);
    CarpetaTemporal carpeta;
    const std::string ruta = carpeta.archivo("entrada.bmp");
    const std::string rutaSalida = carpeta.archivo("entrada.tmp");
    teselas::prueba::escribeArchivo(ruta, entrada);

    const int32_t alto = c.opciones.alto;
    // Converts the pixel width to data bytes per row, then to the stored stride. For example, 100
    // pixels need 13 bytes, stored as 16, leaving 3 padding bytes in each row, while 32 pixels
    // fill 4 bytes exactly and need no padding.
    const int32_t columnas = static_cast<int32_t>(teselas::columnasDeBytes(c.opciones.ancho));
    const size_t paso = static_cast<size_t>(teselas::bytesPorFilaAlmacenada(columnas));
    const auto matriz = matrizAleatoria(alto, columnas, 99);

    ASSERT_STREQ(nombre(teselas::prueba::escribeMatrizBMP(matriz, ruta, rutaSalida)), "Ninguno");
    const auto salida = teselas::prueba::leeArchivo(rutaSalida);
    // desplazamientoDe reads the pixel-data offset from the input's header. Every byte before it
    // (headers, palette, any gap) must be copied unchanged.
    const size_t d = teselas::prueba::desplazamientoDe(entrada);
    const size_t fin = d + paso * alto;

    ASSERT_EQ(salida.size(), std::max(entrada.size(), fin));
    EXPECT_TRUE(std::equal(entrada.begin(), entrada.begin() + d, salida.begin()))
        << "bytes before the pixel data changed";
    int fallos = 0;
    // fallos caps reports at five, so a wholly wrong output does not flood the log. Padding must
    // come out zero even though the inputs carry valorRelleno values such as 0xFF, so old padding
    // is never carried over.
    for (int32_t r = 0; r < alto && fallos < 5; ++r) {
        const uint8_t* fila = salida.data() + d + r * paso;
        for (int32_t col = 0; col < columnas; ++col)
            if (fila[col] != matriz(r, col) && fallos++ < 5)
                ADD_FAILURE() << "row " << r << " column " << col;
        for (size_t i = columnas; i < paso; ++i)
            if (fila[i] != 0 && fallos++ < 5) ADD_FAILURE() << "padding byte " << i << " of row " << r << " not 0";
    }
    // Bytes after the last row exist only when the input runs past fin; a truncated input has
    // none.
    if (fin < entrada.size()) {
        EXPECT_TRUE(std::equal(entrada.begin() + fin, entrada.end(), salida.begin() + fin))
            << "bytes after the last row changed";
    }

    // Reads back to the same matrix.
    MatrizPixeles leida(alto, columnas);
    // Reading back through leeMatrizBMP, rather than by offsets as above, also checks that the
    // rewritten header still leads a reader to the new rows.
    ASSERT_EQ(teselas::prueba::leeMatrizBMP(leida, alto - 1, columnas - 1, rutaSalida), teselas::ErrorBitmap::Ninguno);
    EXPECT_EQ(leida, matriz);
    // The input is untouched, and no temporary is left beside the output.
    EXPECT_EQ(teselas::prueba::leeArchivo(ruta), entrada);
    // Only the input and the output remain, so no temporary from the write survives a success.
    EXPECT_EQ(nombres(foto(carpeta.ruta())), (std::vector<std::string>{"entrada.bmp", "entrada.tmp"}));
}

// In sin_relleno_de_la_ultima_fila, a width of 40 gives 5 data bytes and a stride of 8. Six rows
// start at offset 62, so a cut at 62 + 40 + 5 = 107 keeps the last row's data but none of its 3
// padding bytes. The output is then 62 + 48 = 110 bytes.
const CasoEscritura kCasosEscritura[] = {
    {"ancho_100_relleno_a_cero", {.ancho = 100, .alto = 10, .cola = 6, .valorRelleno = 0xFF}, 0},
    {"ancho_32_sin_relleno", {.ancho = 32, .alto = 9, .cola = 3, .valorRelleno = 0x77}, 0},
    {"ancho_17_info_124_hueco", {.ancho = 17, .alto = 5, .tamanoInfo = 124, .hueco = 9, .valorRelleno = 0xA5}, 0},
    {"ancho_8_una_fila", {.ancho = 8, .alto = 1, .tamanoInfo = 108, .paletaInvertida = true, .valorRelleno = 1}, 0},
    {"ancho_12_paleta_256", {.ancho = 12, .alto = 7, .coloresPaleta = 256, .cola = 1, .valorRelleno = 0xFF}, 0},
    {"ancho_2049", {.ancho = 2049, .alto = 3, .valorRelleno = 0xFF}, 0},
    {"alto_70000", {.ancho = 9, .alto = 70000, .cola = 2, .valorRelleno = 0xFF}, 0},
    // Only the last row's padding missing: the output gains it, nothing more.
    {"sin_relleno_de_la_ultima_fila", {.ancho = 40, .alto = 6, .valorRelleno = 0xFF}, 62 + 8 * 5 + 5},
    // More than one copy buffer before and after the rows.
    {"grande_con_cola_larga", {.ancho = 8217, .alto = 1100, .hueco = 1500000, .cola = 1300000, .valorRelleno = 0xEE}, 0},
};

// Names each instance after its case's nombre. These names must stay valid test-name characters:
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Casos, Escritura, ::testing::ValuesIn(kCasosEscritura),
                         [](const auto& info) { return std::string(info.param.nombre); });

// Input and output files of the write tests, with an earlier output already there.
struct Escenario {
    // carpeta is declared first so the default initialisers of ruta and rutaSalida can call
    // carpeta.archivo. The 20-pixel width gives 3 data bytes a row, which matches the 3 columns
    // and 8 rows of matriz.
    CarpetaTemporal carpeta;
    std::string ruta = carpeta.archivo("entrada.bmp");
    std::string rutaSalida = carpeta.archivo("salida.tmp");
    std::vector<uint8_t> entrada =
        teselas::prueba::construyeBMPAleatorio({.ancho = 20, .alto = 8, .valorRelleno = 0xFF}, 5);
    MatrizPixeles matriz = matrizAleatoria(8, 3, 6);
    Escenario() {
        teselas::prueba::escribeArchivo(ruta, entrada);
        // The existing "antes" output lets each test tell whether a failed write left the earlier
        // output untouched.
        teselas::prueba::escribeArchivo(rutaSalida, {'a', 'n', 't', 'e', 's'});
    }
    // Truncates both the in-memory copy and the file, so later comparisons use the cut length.
    void corta(size_t n) {
        entrada.resize(n);
        teselas::prueba::escribeArchivo(ruta, entrada);
    }
    void ponDesplazamiento(int32_t d) {
        // Writes d little-endian into bytes 10 to 13, the BMP pixel-data offset field. For
        // example, -1 becomes FF FF FF FF and INT32_MIN becomes 00 00 00 80.
        for (int i = 0; i < 4; ++i) entrada[10 + i] = static_cast<uint8_t>(static_cast<uint32_t>(d) >> (8 * i));
        teselas::prueba::escribeArchivo(ruta, entrada);
    }
};

TEST(EscribeMatrizBMP, UnFalloNoDejaNadaNiTocaLaSalidaAnterior) {
    struct Caso {
        const char* nombre;
        std::function<void(Escenario&)> prepara;
        const char* error;
    };
    // The cut cases trace as follows. 62 + 4 * 2 + 1 = 71 keeps two full rows and one byte of the
    // third. 62 + 4 * 7 + 2 = 92 keeps only 2 of the last row's 3 data bytes. A missing data byte
    // is an error, unlike a missing padding byte, which the write test above accepts.
    const Caso casos[] = {
        {"origen_inexistente", [](Escenario& e) { e.ruta = e.carpeta.archivo("no-existe.bmp"); }, "OrigenIlegible"},
        {"origen_es_una_carpeta",
         [](Escenario& e) {
             e.ruta = e.carpeta.archivo("carpeta.bmp");
             fs::create_directory(e.ruta);
         },
         "OrigenIlegible"},
        {"desplazamiento_negativo", [](Escenario& e) { e.ponDesplazamiento(-1); }, "DesplazamientoInvalido"},
        {"desplazamiento_minimo", [](Escenario& e) { e.ponDesplazamiento(INT32_MIN); }, "DesplazamientoInvalido"},
        {"desplazamiento_pasado_el_final",
         [](Escenario& e) { e.ponDesplazamiento(static_cast<int32_t>(e.entrada.size()) + 1); },
         "DesplazamientoInvalido"},
        // 20 x 8: 3 data bytes and 1 of padding a row, 94 bytes in all.
        {"sin_pixeles", [](Escenario& e) { e.corta(62); }, "AreaIncompleta"},
        {"area_cortada_en_la_tercera_fila", [](Escenario& e) { e.corta(62 + 4 * 2 + 1); }, "AreaIncompleta"},
        {"falta_un_byte_de_la_ultima_fila", [](Escenario& e) { e.corta(62 + 4 * 7 + 2); }, "AreaIncompleta"},
        {"carpeta_de_salida_inexistente",
         [](Escenario& e) { e.rutaSalida = e.carpeta.archivo("no-existe/salida.tmp"); }, "NoSePuedeEscribir"},
        {"salida_es_una_carpeta",
         [](Escenario& e) {
             // An output name that is a folder, whether it holds a file or is empty, must be
             // refused, and the folder left as it was.
             e.rutaSalida = e.carpeta.archivo("hueco.tmp");
             fs::create_directory(e.rutaSalida);
             teselas::prueba::escribeArchivo(e.rutaSalida + "/dentro", {1});
         },
         "NoSePuedeEscribir"},
        {"salida_es_una_carpeta_vacia",
         [](Escenario& e) {
             e.rutaSalida = e.carpeta.archivo("vacia.tmp");
             fs::create_directory(e.rutaSalida);
         },
         "NoSePuedeEscribir"},
        {"carpeta_de_salida_es_un_archivo", [](Escenario& e) { e.rutaSalida = e.ruta + "/salida.tmp"; },
         "NoSePuedeEscribir"},
    };
    // Each case gets a fresh Escenario. The snapshot is taken after prepara, so changes made by
    // the case are part of the baseline, while a leftover temporary or an altered old output makes
    // the snapshots differ.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        Escenario e;
        c.prepara(e);
        const auto antes = foto(e.carpeta.ruta());
        EXPECT_STREQ(nombre(teselas::prueba::escribeMatrizBMP(e.matriz, e.ruta, e.rutaSalida)), c.error);
        EXPECT_EQ(foto(e.carpeta.ruta()), antes) << "the folder changed";
    }
}

TEST(EscribeMatrizBMP, CarpetaDeSoloLectura) {
    Escenario e;
    const std::string carpeta = e.carpeta.archivo("solo-lectura");
    fs::create_directory(carpeta);
    teselas::prueba::escribeArchivo(carpeta + "/salida.tmp", {'a', 'n', 't', 'e', 's'});
    // Read and execute but no write: salida.tmp inside could still be opened, yet nothing new can
    // be created beside it. Both writes must fail, and the unchanged snapshot shows the existing
    // file was not rewritten in place either.
    fs::permissions(carpeta, fs::perms::owner_read | fs::perms::owner_exec);
    // Root ignores folder permissions: nothing to see then.
    if (access(carpeta.c_str(), W_OK) == 0) {
        fs::permissions(carpeta, fs::perms::owner_all);
        GTEST_SKIP() << "folder permissions do not bite for this user";
    }
    const auto antes = foto(e.carpeta.ruta());
    EXPECT_STREQ(nombre(teselas::prueba::escribeMatrizBMP(e.matriz, e.ruta, carpeta + "/salida.tmp")), "NoSePuedeEscribir");
    EXPECT_STREQ(nombre(teselas::prueba::escribeMatrizBMP(e.matriz, e.ruta, carpeta + "/nueva.tmp")), "NoSePuedeEscribir");
    // Write permission comes back before the final snapshot, so the temporary folder can be
    // removed when the test ends.
    fs::permissions(carpeta, fs::perms::owner_all);
    EXPECT_EQ(foto(e.carpeta.ruta()), antes);
}

TEST(EscribeMatrizBMP, DiscoLlenoAMitadDeEscritura) {
    // The write fails after some bytes went out (file size limit, bites for root too).
    Escenario e;
    // A width of 800 pixels gives 100 bytes a row; 40 rows make 4000 bytes of pixels, far past the
    // 1000-byte limit, so the write fails partway.
    e.entrada = teselas::prueba::construyeBMPAleatorio({.ancho = 800, .alto = 40}, 8);
    teselas::prueba::escribeArchivo(e.ruta, e.entrada);
    e.matriz = matrizAleatoria(40, 100, 9);
    const auto antes = foto(e.carpeta.ruta());
    ErrorBitmap r;
    {
        LimiteDeArchivo limite(1000);
        r = teselas::prueba::escribeMatrizBMP(e.matriz, e.ruta, e.rutaSalida).error;
    }
    EXPECT_STREQ(nombre(r), "NoSePuedeEscribir");
    EXPECT_EQ(foto(e.carpeta.ruta()), antes) << "a half file or a temporary was left, or the old output changed";
}

TEST(EscribeMatrizBMP, SalidaExistenteSeReemplazaEntera) {
    Escenario e;
    // The old output of 5000 bytes is longer than the 94-byte result. A result written over it in
    // place would keep a tail of 0x99 bytes, so its size must equal the input's.
    teselas::prueba::escribeArchivo(e.rutaSalida, std::vector<uint8_t>(5000, 0x99));  // longer than the result
    ASSERT_STREQ(nombre(teselas::prueba::escribeMatrizBMP(e.matriz, e.ruta, e.rutaSalida)), "Ninguno");
    const auto salida = teselas::prueba::leeArchivo(e.rutaSalida);
    EXPECT_EQ(salida.size(), e.entrada.size());
    MatrizPixeles leida(8, 3);
    teselas::prueba::leeMatrizBMP(leida, 7, 2, e.rutaSalida);
    EXPECT_EQ(leida, e.matriz);
}

TEST(EscribeMatrizBMP, SalidaSobreLaPropiaEntrada) {
    // Writing over the file being copied must still give the right bytes.
    Escenario e;
    // Input and output are the same file here. The result must still keep the header bytes and
    // hold the new rows, and only the two original names may remain.
    ASSERT_STREQ(nombre(teselas::prueba::escribeMatrizBMP(e.matriz, e.ruta, e.ruta)), "Ninguno");
    const auto salida = teselas::prueba::leeArchivo(e.ruta);
    ASSERT_EQ(salida.size(), e.entrada.size());
    const size_t d = teselas::prueba::desplazamientoDe(e.entrada);
    EXPECT_TRUE(std::equal(e.entrada.begin(), e.entrada.begin() + d, salida.begin()));
    MatrizPixeles leida(8, 3);
    teselas::prueba::leeMatrizBMP(leida, 7, 2, e.ruta);
    EXPECT_EQ(leida, e.matriz);
    EXPECT_EQ(nombres(foto(e.carpeta.ruta())), (std::vector<std::string>{"entrada.bmp", "salida.tmp"}));
}

TEST(EscribeMatrizBMP, MatrizVaciaEsUnaCopia) {
    Escenario e;
    // A default-constructed matrix has no rows to replace, so the output must equal the input byte
    // for byte.
    ASSERT_STREQ(nombre(teselas::prueba::escribeMatrizBMP(MatrizPixeles(), e.ruta, e.rutaSalida)), "Ninguno");
    EXPECT_EQ(teselas::prueba::leeArchivo(e.rutaSalida), e.entrada);
}

TEST(EscribeMatrizBMP, PermisosComoUnArchivoNormal) {
    // Not the private mode of a temporary file: what the umask allows.
    Escenario e;
    fs::remove(e.rutaSalida);
    // umask is process-wide, so it is set only around the call and restored before any ASSERT
    // could end the test with it changed. 0644 is what umask 022 leaves of read and write for
    // everyone.
    const mode_t anterior = umask(022);
    const auto r = teselas::prueba::escribeMatrizBMP(e.matriz, e.ruta, e.rutaSalida);
    umask(anterior);
    ASSERT_STREQ(nombre(r), "Ninguno");
    struct stat info {};
    ASSERT_EQ(stat(e.rutaSalida.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

// The caller's last word comes after the whole file is written and before it takes
// its name: a no leaves the earlier output as it was and no temporary behind.
TEST(EscribeMatrizBMP, ConfirmacionAntesDelNombre) {
    for (const bool si : {true, false}) {
        Escenario e;
        bool completa = false;
        // The callback runs inside escribeMatrizBMP, and its return value is the caller's answer.
        // Its size equals the input's because the 8-by-3 matrix replaces rows of a complete input.
        const auto r = teselas::prueba::escribeMatrizBMP(e.matriz, e.ruta, e.rutaSalida, [&] {
            completa = fs::file_size(fs::path(e.carpeta.ruta()) / nombres(foto(e.carpeta.ruta())).front()) ==
                       e.entrada.size();
            return si;
        });
        EXPECT_TRUE(completa) << "the temporary file, first by name, holds the whole image";
        EXPECT_STREQ(nombre(r), si ? "Ninguno" : "NoSePuedeEscribir");
        EXPECT_EQ(r.causa, si ? teselas::CausaEscritura::Ninguna : teselas::CausaEscritura::Rehusada);
        const std::vector<uint8_t> anterior{'a', 'n', 't', 'e', 's'};
        // On yes the old contents are gone; on no they remain exactly.
        EXPECT_EQ(teselas::prueba::leeArchivo(e.rutaSalida) == anterior, !si);
        EXPECT_EQ(nombres(foto(e.carpeta.ruta())), (std::vector<std::string>{"entrada.bmp", "salida.tmp"}));
    }
}

// Save makes a private copy of a private picture, as cp does.
TEST(CopiaArchivoSeguro, PermisosDelOrigen) {
    Escenario e;
    // The source is made 0600 while umask 022 would allow 0644. The copy must come out 0600, so
    // its mode follows the source, not the umask alone.
    chmod(e.ruta.c_str(), 0600);
    const mode_t anterior = umask(022);
    const auto r = teselas::copiaArchivoSeguro(e.ruta, e.carpeta.archivo("copia.bmp"));
    umask(anterior);
    ASSERT_STREQ(nombre(r), "Ninguno");
    struct stat info {};
    ASSERT_EQ(stat(e.carpeta.archivo("copia.bmp").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(EscribeMatrizBMP, NombreDeArchivoLargo) {
    // 250 characters is a valid file name; the temporary beside it must not make it fail.
    Escenario e;
    // 246 + 4 gives a 250-byte name. A temporary whose name added more than five bytes would pass
    // the usual 255-byte limit on a file name.
    const std::string base(246, 'x');
    const std::string ruta = e.carpeta.archivo(base + ".bmp");
    const std::string rutaSalida = e.carpeta.archivo(base + ".tmp");
    teselas::prueba::escribeArchivo(ruta, e.entrada);
    EXPECT_STREQ(nombre(teselas::prueba::escribeMatrizBMP(e.matriz, ruta, rutaSalida)), "Ninguno");
    EXPECT_TRUE(fs::exists(rutaSalida));
    EXPECT_STREQ(nombre(teselas::copiaArchivoSeguro(ruta, e.carpeta.archivo(base + ".cpy"))), "Ninguno");
}

// ---------------------------------------------------------------- safe copy

TEST(CopiaArchivoSeguro, CopiaYReemplaza) {
    CarpetaTemporal carpeta;
    // The contents are empty, three bytes, and 2.5 MB of random bytes. The 100-byte destination is
    // longer than the first two, so a shorter copy must also cut it down, and the name list shows
    // no temporary was left.
    std::vector<uint8_t> grande(2500000);
    std::mt19937 gen(3);
    for (auto& b : grande) b = static_cast<uint8_t>(gen());
    const std::vector<std::vector<uint8_t>> contenidos = {{}, {1, 2, 3}, grande};
    for (const auto& contenido : contenidos) {
        SCOPED_TRACE(contenido.size());
        teselas::prueba::escribeArchivo(carpeta.archivo("origen"), contenido);
        teselas::prueba::escribeArchivo(carpeta.archivo("destino"), std::vector<uint8_t>(100, 7));
        EXPECT_STREQ(nombre(teselas::copiaArchivoSeguro(carpeta.archivo("origen"), carpeta.archivo("destino"))),
                     "Ninguno");
        EXPECT_EQ(teselas::prueba::leeArchivo(carpeta.archivo("destino")), contenido);
        EXPECT_EQ(nombres(foto(carpeta.ruta())), (std::vector<std::string>{"destino", "origen"}));
    }
}

TEST(CopiaArchivoSeguro, SobreSiMismoNoHaceNada) {
    CarpetaTemporal carpeta;
    const std::string ruta = carpeta.archivo("imagen.bmp");
    teselas::prueba::escribeArchivo(ruta, {1, 2, 3, 4});
    fs::create_directory(carpeta.archivo("sub"));
    fs::create_symlink(ruta, carpeta.archivo("enlace.bmp"));
    // All four destinations name the source itself, through ".", "..", or a symbolic link. The
    // copy reports success and the unchanged snapshot shows the file was neither emptied nor
    // rewritten.
    const std::string mismos[] = {ruta, carpeta.ruta() + "/./imagen.bmp", carpeta.archivo("sub/../imagen.bmp"),
                                  carpeta.archivo("enlace.bmp")};
    const auto antes = foto(carpeta.ruta());
    for (const auto& destino : mismos) {
        SCOPED_TRACE(destino);
        EXPECT_STREQ(nombre(teselas::copiaArchivoSeguro(ruta, destino)), "Ninguno");
        EXPECT_EQ(foto(carpeta.ruta()), antes);
    }
}

TEST(CopiaArchivoSeguro, Errores) {
    struct Caso {
        const char* nombre;
        const char* origen;
        const char* destino;
        const char* error;
        // Write-side failures leave lectura at its default of Ninguna.
        teselas::CausaLectura lectura = teselas::CausaLectura::Ninguna;  // why the source could not be read
    };
    // A path through a regular file ("origen/x") is reported as NoExiste, not as a cause of its
    // own. "destino/x" fails on the write side in the same way.
    const Caso casos[] = {
        {"origen_inexistente", "no-existe", "destino", "OrigenIlegible", teselas::CausaLectura::NoExiste},
        {"origen_es_una_carpeta", "carpeta", "destino", "OrigenIlegible", teselas::CausaLectura::EsCarpeta},
        {"origen_a_traves_de_un_archivo", "origen/x", "destino", "OrigenIlegible", teselas::CausaLectura::NoExiste},
        {"carpeta_de_destino_inexistente", "origen", "no-existe/destino", "NoSePuedeEscribir"},
        {"destino_es_una_carpeta", "origen", "carpeta", "NoSePuedeEscribir"},
        {"carpeta_de_destino_es_un_archivo", "origen", "destino/x", "NoSePuedeEscribir"},
    };
    // Each case gets a fresh folder. The snapshot is taken after setup, so any partial destination
    // or leftover temporary fails the case.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        CarpetaTemporal carpeta;
        teselas::prueba::escribeArchivo(carpeta.archivo("origen"), {1, 2, 3});
        teselas::prueba::escribeArchivo(carpeta.archivo("destino"), {9, 9});
        fs::create_directory(carpeta.archivo("carpeta"));
        const auto antes = foto(carpeta.ruta());
        const teselas::ResultadoEscritura r =
            teselas::copiaArchivoSeguro(carpeta.archivo(c.origen), carpeta.archivo(c.destino));
        EXPECT_STREQ(nombre(r), c.error);
        EXPECT_EQ(r.lectura, c.lectura);
        EXPECT_EQ(foto(carpeta.ruta()), antes);
    }
}

TEST(CopiaArchivoSeguro, DiscoLlenoDejaElDestinoAnterior) {
    CarpetaTemporal carpeta;
    // 50000 bytes against the 1000-byte limit: the write fails partway. The old two-byte
    // destination must survive intact, and no temporary may remain.
    teselas::prueba::escribeArchivo(carpeta.archivo("origen"), std::vector<uint8_t>(50000, 3));
    teselas::prueba::escribeArchivo(carpeta.archivo("destino"), {9, 9});
    const auto antes = foto(carpeta.ruta());
    ErrorBitmap r;
    {
        LimiteDeArchivo limite(1000);
        r = teselas::copiaArchivoSeguro(carpeta.archivo("origen"), carpeta.archivo("destino")).error;
    }
    EXPECT_STREQ(nombre(r), "NoSePuedeEscribir");
    EXPECT_EQ(foto(carpeta.ruta()), antes);
}

}  // namespace
