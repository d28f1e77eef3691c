// Whatever an encode or a decode does, and however it ends, the input file and
// every other file of its folder stay byte for byte as they were: only the output
// file may appear. A failed write (folder not writable, disk full, base file gone
// half-way) leaves no half file and no previous output damaged.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "textos/fallos.h"
#include "codec/relleno.h"
#include "drivers/codificacion.h"
#include "drivers/decodificacion.h"
#include "drivers/texto.h"
#include "tests/drivers/test_garantias_apoyo.h"
#include "tests/support/bmp_prueba.h"
#include "tests/support/carpeta_temporal.h"

namespace teselas {
namespace {

namespace fs = std::filesystem;
using prueba::OpcionesBMP;

std::vector<uint8_t> imagen(int32_t ancho, int32_t alto, uint32_t semilla) {
    OpcionesBMP o;
    o.ancho = ancho;
    o.alto = alto;
    return prueba::construyeBMPAleatorio(o, semilla);
}

// A folder with the base image and neighbours of every kind.
class CarpetaConVecinos {
public:
    // One entry of each kind the snapshot records: an identical copy of the base, a smaller image,
    // a text file, a hidden file, a subfolder with a file in it, and a symbolic link with a
    // relative target.
    CarpetaConVecinos() {
        prueba::escribeArchivo(ruta("base.bmp"), imagen(64, 64, 1));
        prueba::escribeArchivo(ruta("copia.bmp"), imagen(64, 64, 1));
        prueba::escribeArchivo(ruta("otra.bmp"), imagen(16, 16, 2));
        prueba::escribeArchivo(ruta("notas.txt"), {'n', 'o', ' ', 't', 'o', 'c', 'a', 'r'});
        prueba::escribeArchivo(ruta(".oculto"), {1, 2, 3});
        fs::create_directory(ruta("sub"));
        prueba::escribeArchivo(ruta("sub/dentro.bmp"), imagen(24, 24, 3));
        fs::create_symlink("otra.bmp", ruta("enlace.bmp"));
    }
    std::string ruta(const std::string& nombre) const { return carpeta_.archivo(nombre); }
    const std::string& raiz() const { return carpeta_.ruta(); }

private:
    prueba::CarpetaTemporal carpeta_;
};

// The labels are always 64 x 64, the size of base.bmp and copia.bmp. An empty salida leaves
// rutaSalida empty, and the cases then expect the input's name with .tmp, as in base.tmp, or with
// -1 when that name is taken.
PeticionCodificacion peticion(const CarpetaConVecinos& c, const std::string& entrada,
                              const std::string& mensaje, const std::string& salida = "") {
    PeticionCodificacion p;
    p.rutaEntrada = p.rutaCompleta = c.ruta(entrada);
    p.rutaSalida = salida.empty() ? "" : c.ruta(salida);
    p.ancho = 64;
    p.alto = 64;
    p.mensaje = desdeUtf8(mensaje);
    return p;
}

// The fixed seed 7 makes runs repeat their bytes. The input is opened here, before codificaMensaje
// runs, and the cases that change its path mid-run expect the encoder to read from that opened
// file.
ResultadoCodificacion codifica(const PeticionCodificacion& p, const Progreso& progreso = {}) {
    FuenteSemilla fuente(7);
    return codificaMensaje(p, ImagenAbierta::abre(p.rutaEntrada), progreso, fuente);
}

// One folder scenario. cambios lists the relative paths allowed to differ between the two
// snapshots, and it is compared as a comma-joined string so that a mismatch prints both lists.
struct Caso {
    const char* nombre;
    std::function<void(CarpetaConVecinos&)> preparar;  // before the snapshot
    std::function<void(CarpetaConVecinos&)> accion;    // checks its own result
    std::set<std::string> cambios;                     // what may differ afterwards
};

// Lets gtest name a failing case by nombre instead of dumping its bytes.
void PrintTo(const Caso& caso, std::ostream* os) { *os << caso.nombre; }

class CarpetaIntacta : public ::testing::TestWithParam<Caso> {};

// The snapshot is taken after preparar, so only what accion does is compared. Links are recorded
// with lstat rather than followed, so a write through enlace.bmp would show as a change to
// otra.bmp.
TEST_P(CarpetaIntacta, SoloCambiaLaSalida) {
    const Caso& caso = GetParam();
    CarpetaConVecinos c;
    if (caso.preparar) caso.preparar(c);
    const prueba::Instantanea antes = prueba::instantanea(c.raiz());
    caso.accion(c);
    EXPECT_EQ(prueba::une(prueba::cambios(antes, prueba::instantanea(c.raiz()))),
              prueba::une(caso.cambios));
}

// Removes `nombre` at the first progress report: after the pixels were read, before
// the output is written.
Progreso alPrimerAvance(std::function<void()> hacer) {
    // The returned lambda is not mutable and Progreso may copy it, so the flag sits behind a
    // shared pointer that every copy sees. hacer runs only at the first report, whatever
    // percentage that report carries.
    auto hecho = std::make_shared<bool>(false);
    return [=](int) {
        if (!*hecho) hacer();
        *hecho = true;
    };
}

const Caso kCasos[] = {
    {"CodificaJuntoALaEntrada", {},
     [](CarpetaConVecinos& c) {
         const ResultadoCodificacion r = codifica(peticion(c, "base.bmp", "hola"));
         EXPECT_EQ(r.error, ErrorOrden::Ninguno);
         EXPECT_EQ(r.rutaSalida, c.ruta("base.tmp"));
     },
     {"base.tmp"}},
    {"CodificaDosVecesYDecodifica", {},
     [](CarpetaConVecinos& c) {
         // Encoding twice with no output path rewrites base.tmp rather than adding base-1.tmp, and
         // the later message is the one that decodes.
         EXPECT_EQ(codifica(peticion(c, "base.bmp", "uno")).error, ErrorOrden::Ninguno);
         EXPECT_EQ(codifica(peticion(c, "base.bmp", "dos")).error, ErrorOrden::Ninguno);
         EXPECT_EQ(decodificaMensaje(ImagenAbierta::abre(c.ruta("base.tmp")), 64, 64).mensaje, U"dos");
     },
     {"base.tmp"}},
    {"SalidaEnUnaSubcarpeta", {},
     [](CarpetaConVecinos& c) {
         EXPECT_EQ(codifica(peticion(c, "base.bmp", "hola", "sub/s.tmp")).error, ErrorOrden::Ninguno);
     },
     {"sub/s.tmp"}},
    {"DecodificaUnaImagenCualquiera", {},
     [](CarpetaConVecinos& c) {
         // On a text file or a smaller image, decoding with 64 x 64 labels may fail for other
         // reasons. Each path still opens, the link included, and no decode leaves any change.
         for (const char* n : {"base.bmp", "otra.bmp", "notas.txt", "enlace.bmp"})
             EXPECT_NE(decodificaMensaje(ImagenAbierta::abre(c.ruta(n)), 64, 64).error, ErrorOrden::NoSeLeeBase) << n;
     },
     {}},
    {"RechazaUnCaracterInvalido", {},
     [](CarpetaConVecinos& c) {
         // '#' is the terminator, so a message containing it is refused as an invalid character
         // and no file appears.
         EXPECT_EQ(codifica(peticion(c, "base.bmp", "con # dentro")).error, ErrorOrden::CaracterInvalido);
     },
     {}},
    {"RechazaUnMensajeQueNoCabe", {},
     [](CarpetaConVecinos& c) {
         // 64 full tiles: 63 characters and the terminator at most.
         EXPECT_EQ(codifica(peticion(c, "base.bmp", std::string(64, 'a'))).error,
                   ErrorOrden::NoCabe);
     },
     {}},
    {"RechazaUnaImagenDemasiadoGrande", {},
     [](CarpetaConVecinos& c) {
         PeticionCodificacion p = peticion(c, "base.bmp", "hola");
         // This size passes compruebaCodificacion, yet both encode and decode refuse it here as
         // DemasiadoGrande, with the folder untouched.
         p.ancho = p.alto = 16744447;
         EXPECT_EQ(codifica(p).error, ErrorOrden::DemasiadoGrande);
         EXPECT_EQ(decodificaMensaje(ImagenAbierta::abre(p.rutaEntrada), p.ancho, p.alto).error,
                   ErrorOrden::DemasiadoGrande);
     },
     {}},
    {"BaseInexistente", {},
     [](CarpetaConVecinos& c) {
         EXPECT_EQ(codifica(peticion(c, "falta.bmp", "hola")).error, ErrorOrden::NoSeLeeBase);
         EXPECT_EQ(decodificaMensaje(ImagenAbierta::abre(c.ruta("falta.bmp")), 64, 64).error, ErrorOrden::NoSeLeeBase);
     },
     {}},
    // The input is opened once: whatever happens to its path during the run, the
    // output is made from the file that was opened, or refused if that very file
    // was rewritten. copia.bmp is the input here, so that base.bmp stays a witness.
    {"BaseBorradaDuranteLaCodificacion", {},
     [](CarpetaConVecinos& c) {
         // Removing copia.bmp after it was opened still gives a full output from the open file.
         // Both the vanished input and the new copia.tmp are expected changes.
         PeticionCodificacion p = peticion(c, "copia.bmp", "hola");
         const auto r = codifica(p, alPrimerAvance([&] { fs::remove(p.rutaEntrada); }));
         ASSERT_EQ(r.error, ErrorOrden::Ninguno);
         EXPECT_EQ(decodificaMensaje(ImagenAbierta::abre(r.rutaSalida), 64, 64).mensaje, U"hola");
     },
     {"copia.bmp", "copia.tmp"}},
    {"BaseSustituidaPorOtraDuranteLaCodificacion", {},
     [](CarpetaConVecinos& c) {
         PeticionCodificacion p = peticion(c, "copia.bmp", "hola");
         // rename puts a different file at the same path, and the output is still made from the
         // one that was opened.
         const auto r = codifica(p, alPrimerAvance([&] {
             prueba::escribeArchivo(c.ruta("nueva.bmp"), imagen(16, 16, 4));
             fs::rename(c.ruta("nueva.bmp"), p.rutaEntrada);
         }));
         ASSERT_EQ(r.error, ErrorOrden::Ninguno);
         // The 64 x 64 picture that was opened, not the 16 x 16 one now at its path.
         const auto salida = prueba::leeArchivo(r.rutaSalida);
         const auto original = imagen(64, 64, 1);
         // The output's leading bytes match the 64 x 64 picture built with seed 1, not the 16 x 16
         // one now at the path.
         EXPECT_TRUE(std::equal(original.begin(), original.begin() + 62, salida.begin()));
         EXPECT_EQ(decodificaMensaje(ImagenAbierta::abre(r.rutaSalida), 64, 64).mensaje, U"hola");
     },
     {"copia.bmp", "copia.tmp"}},
    {"BaseCambiadaPorUnaCarpetaDuranteLaCodificacion", {},
     [](CarpetaConVecinos& c) {
         PeticionCodificacion p = peticion(c, "copia.bmp", "hola");
         // Even a folder at the input path does not stop the encode.
         const auto r = codifica(p, alPrimerAvance([&] {
             fs::remove(p.rutaEntrada);
             fs::create_directory(p.rutaEntrada);
         }));
         ASSERT_EQ(r.error, ErrorOrden::Ninguno);
         EXPECT_EQ(decodificaMensaje(ImagenAbierta::abre(r.rutaSalida), 64, 64).mensaje, U"hola");
     },
     {"copia.bmp", "copia.tmp"}},
    {"BaseCortadaDuranteLaCodificacion", {},
     [](CarpetaConVecinos& c) {
         PeticionCodificacion p = peticion(c, "copia.bmp", "hola");
         // Truncating the opened file itself changes what the encoder would read, unlike replacing
         // its path. The encode is refused and no output appears, so only copia.bmp differs.
         const auto r = codifica(p, alPrimerAvance([&] { fs::resize_file(p.rutaEntrada, 10); }));
         EXPECT_EQ(r.error, ErrorOrden::BaseCambiada);
         // With the cause passed along, the user text asks for the image to be opened again.
         EXPECT_EQ(textos::textoError(r.error, r.causa), "La imagen base ha cambiado desde que se abrió. Ábrala de nuevo.");
     },
     {"copia.bmp"}},
    {"BaseReescritaDelMismoTamanoDuranteLaCodificacion",
     // An old modification time, so that the rewrite is seen whatever the clock's grain.
     [](CarpetaConVecinos& c) {
         fs::last_write_time(c.ruta("copia.bmp"), fs::file_time_type::clock::now() - std::chrono::hours(24));
     },
     [](CarpetaConVecinos& c) {
         PeticionCodificacion p = peticion(c, "copia.bmp", "hola");
         // The rewrite keeps the 64 x 64 size, so something other than the size must reveal it,
         // and it is still refused.
         const auto r = codifica(p, alPrimerAvance([&] { prueba::escribeArchivo(p.rutaEntrada, imagen(64, 64, 9)); }));
         EXPECT_EQ(r.error, ErrorOrden::BaseCambiada);
     },
     {"copia.bmp"}},
    {"BaseDeOtroTamanoQueElAbierto",
     [](CarpetaConVecinos& c) { fs::copy_file(c.ruta("otra.bmp"), c.ruta("copia.bmp"), fs::copy_options::overwrite_existing); },
     [](CarpetaConVecinos& c) {
         // Opened as 64 x 64 (the labels say so); the file is now 16 x 16.
         EXPECT_EQ(codifica(peticion(c, "copia.bmp", "hola")).error, ErrorOrden::BaseCambiada);
         // Decoding with labels that disagree with the file is refused the same way.
         EXPECT_EQ(decodificaMensaje(ImagenAbierta::abre(c.ruta("copia.bmp")), 64, 64).error, ErrorOrden::BaseCambiada);
     },
     {}},
    {"UnFalloConservaLaSalidaAnterior",
     [](CarpetaConVecinos& c) {
         // Writes base.tmp holding "primero" before the snapshot, so it counts as a previous
         // output rather than a change.
         ASSERT_EQ(codifica(peticion(c, "base.bmp", "primero")).error, ErrorOrden::Ninguno);
     },
     [](CarpetaConVecinos& c) {
         // copia.bmp is encoded into base.tmp explicitly and cut to 100 bytes mid-run. The failed
         // run must leave base.tmp untouched and still decoding as "primero".
         PeticionCodificacion p = peticion(c, "copia.bmp", "segundo", "base.tmp");
         EXPECT_NE(codifica(p, alPrimerAvance([&] { fs::resize_file(p.rutaEntrada, 100); })).error,
                   ErrorOrden::Ninguno);
         EXPECT_EQ(decodificaMensaje(ImagenAbierta::abre(c.ruta("base.tmp")), 64, 64).mensaje, U"primero");
     },
     {"copia.bmp"}},
    {"SalidaOcupadaPorUnEnlaceALaEntrada",
     [](CarpetaConVecinos& c) { fs::create_symlink("base.bmp", c.ruta("base.tmp")); },
     [](CarpetaConVecinos& c) {
         // base.tmp is a link to the input, so the encoder takes base-1.tmp instead of writing
         // through the link. base.bmp and the link stay as they were.
         const ResultadoCodificacion r = codifica(peticion(c, "base.bmp", "hola"));
         EXPECT_EQ(r.error, ErrorOrden::Ninguno);
         EXPECT_EQ(r.rutaSalida, c.ruta("base-1.tmp"));
     },
     {"base-1.tmp"}},
    {"EntradaConElNombreDeSuSalida",
     [](CarpetaConVecinos& c) { fs::copy_file(c.ruta("base.bmp"), c.ruta("foto.tmp")); },
     [](CarpetaConVecinos& c) {
         // The default output name for foto.tmp would be the input itself, so foto-1.tmp is used.
         const ResultadoCodificacion r = codifica(peticion(c, "foto.tmp", "hola"));
         EXPECT_EQ(r.error, ErrorOrden::Ninguno);
         EXPECT_EQ(r.rutaSalida, c.ruta("foto-1.tmp"));
     },
     {"foto-1.tmp"}},
    {"SalidaQueEsUnaCarpeta", {},
     [](CarpetaConVecinos& c) {
         // An output path that is a folder is refused as NoSeEscribeSalida, as is one inside a
         // missing folder or under a regular file. No entry is created in any of these cases.
         EXPECT_EQ(codifica(peticion(c, "base.bmp", "hola", "sub")).error, ErrorOrden::NoSeEscribeSalida);
     },
     {}},
    {"SalidaEnUnaCarpetaInexistente", {},
     [](CarpetaConVecinos& c) {
         EXPECT_EQ(codifica(peticion(c, "base.bmp", "hola", "falta/s.tmp")).error,
                   ErrorOrden::NoSeEscribeSalida);
     },
     {}},
    {"SalidaDentroDeUnArchivo", {},
     [](CarpetaConVecinos& c) {
         EXPECT_EQ(codifica(peticion(c, "base.bmp", "hola", "notas.txt/s.tmp")).error,
                   ErrorOrden::NoSeEscribeSalida);
     },
     {}},
};

// Test names come from each nombre, and gtest accepts only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Garantias, CarpetaIntacta, ::testing::ValuesIn(kCasos),
                         [](const auto& info) { return std::string(info.param.nombre); });

// ---------------------------------------------------------------------------
// Write failures the tests cannot cause in their own process: each runs in a child
// that reports the encode's error and what changed in the folder.

std::string informe(ErrorOrden e, const std::set<std::string>& cambios) {
    // The error's numeric value and the joined changes in one string, because the child hands back
    // only text. esperado is that string with no changes.
    return std::to_string(static_cast<int>(e)) + ":" + prueba::une(cambios);
}
std::string esperado(ErrorOrden e) { return informe(e, {}); }

// 256 x 256: 8254 bytes, so a 4 KiB limit or a nearly full 20 KiB tmpfs stops it.
void creaImagenGrande(const std::string& carpeta) {
    // notas.txt is a neighbour that every failure must leave alone.
    prueba::escribeArchivo(carpeta + "/grande.bmp", imagen(256, 256, 5));
    prueba::escribeArchivo(carpeta + "/notas.txt", {'x'});
}

PeticionCodificacion peticionGrande(const std::string& carpeta, const std::string& mensaje) {
    PeticionCodificacion p;
    p.rutaEntrada = p.rutaCompleta = carpeta + "/grande.bmp";
    p.ancho = p.alto = 256;
    p.mensaje = desdeUtf8(mensaje);
    return p;
}

// The previous output grande.tmp and the snapshot are made in the parent. Only the child runs
// under the 4 KiB limit, and its failed encode must leave the folder as it was, with the old
// output still decoding.
TEST(FalloDeEscritura, LimiteDeTamanoDeArchivo) {
    prueba::CarpetaTemporal carpeta;
    creaImagenGrande(carpeta.ruta());
    ASSERT_EQ(codifica(peticionGrande(carpeta.ruta(), "anterior")).error, ErrorOrden::Ninguno);
    const prueba::Instantanea antes = prueba::instantanea(carpeta.ruta());
    const prueba::Hijo h = prueba::enHijo([&] {
        prueba::limitaTamanoArchivos(4096);
        const ResultadoCodificacion r = codifica(peticionGrande(carpeta.ruta(), "nuevo"));
        return informe(r.error, prueba::cambios(antes, prueba::instantanea(carpeta.ruta())));
    });
    // Exit code 77 means the child met NoPermitido.
    if (h.saltado()) GTEST_SKIP() << "no se puede limitar el tamaño de los archivos";
    // Any other non-zero code carries the exception text in the report.
    ASSERT_EQ(h.codigo, 0) << h.informe;
    EXPECT_EQ(h.informe, esperado(ErrorOrden::NoSeEscribeSalida));
    EXPECT_EQ(decodificaMensaje(ImagenAbierta::abre(carpeta.ruta() + "/grande.tmp"), 256, 256).mensaje, U"anterior");
}

TEST(FalloDeEscritura, DiscoLleno) {
    prueba::CarpetaTemporal carpeta;
    const std::string montaje = carpeta.archivo("montaje");
    fs::create_directory(montaje);
    // Everything, the snapshot included, runs in the child, because the tmpfs exists only in its
    // private mount namespace.
    const prueba::Hijo h = prueba::enHijo([&] {
        prueba::montaTmpfs(montaje, 20 * 1024);  // 5 pages: the image takes 3, the note 1
        creaImagenGrande(montaje);
        const prueba::Instantanea antes = prueba::instantanea(montaje);
        const ResultadoCodificacion r = codifica(peticionGrande(montaje, "hola"));
        return informe(r.error, prueba::cambios(antes, prueba::instantanea(montaje)));
    });
    if (h.saltado()) GTEST_SKIP() << "no se puede montar un tmpfs propio";
    ASSERT_EQ(h.codigo, 0) << h.informe;
    EXPECT_EQ(h.informe, esperado(ErrorOrden::NoSeEscribeSalida));
}

// Writes a first output while the tmpfs is writable, then remounts it read-only. The second encode
// must fail with no change, while decoding the old output still gives "anterior", joined to the
// report after a colon.
TEST(FalloDeEscritura, CarpetaDeSoloLectura) {
    prueba::CarpetaTemporal carpeta;
    const std::string montaje = carpeta.archivo("montaje");
    fs::create_directory(montaje);
    const prueba::Hijo h = prueba::enHijo([&] {
        prueba::montaTmpfs(montaje, 1 << 20);
        creaImagenGrande(montaje);
        // A failed preparation returns a report that cannot match the expected one.
        if (codifica(peticionGrande(montaje, "anterior")).error != ErrorOrden::Ninguno)
            return std::string("no se pudo preparar");
        prueba::tmpfsSoloLectura(montaje);
        const prueba::Instantanea antes = prueba::instantanea(montaje);
        const ResultadoCodificacion r = codifica(peticionGrande(montaje, "nuevo"));
        // Reading still works.
        const ResultadoDecodificacion d = decodificaMensaje(ImagenAbierta::abre(montaje + "/grande.tmp"), 256, 256);
        return informe(r.error, prueba::cambios(antes, prueba::instantanea(montaje))) + ":" +
               aUtf8(d.mensaje);
    });
    if (h.saltado()) GTEST_SKIP() << "no se puede montar un tmpfs propio";
    ASSERT_EQ(h.codigo, 0) << h.informe;
    EXPECT_EQ(h.informe, esperado(ErrorOrden::NoSeEscribeSalida) + ":anterior");
}

// Without root the folder's own permissions are enough.
TEST(FalloDeEscritura, CarpetaSinPermisoDeEscritura) {
    // Root ignores folder permissions, so the encode would not fail.
    if (geteuid() == 0) GTEST_SKIP() << "root escribe en cualquier carpeta (ver CarpetaDeSoloLectura)";
    prueba::CarpetaTemporal carpeta;
    creaImagenGrande(carpeta.ruta());
    // The snapshot covers the entries inside the folder, not the folder's own mode, so taking away
    // write permission does not itself show as a change.
    const prueba::Instantanea antes = prueba::instantanea(carpeta.ruta());
    fs::permissions(carpeta.ruta(), fs::perms::owner_read | fs::perms::owner_exec);
    const ResultadoCodificacion r = codifica(peticionGrande(carpeta.ruta(), "hola"));
    // Write permission comes back right after the encode, before any check runs.
    fs::permissions(carpeta.ruta(), fs::perms::owner_all);
    EXPECT_EQ(r.error, ErrorOrden::NoSeEscribeSalida);
    EXPECT_EQ(prueba::une(prueba::cambios(antes, prueba::instantanea(carpeta.ruta()))), "");
}

}  // namespace
}  // namespace teselas
