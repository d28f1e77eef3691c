/*
 * Holds, as constant C strings, every text the command-line tool prints itself. There are help
 * pages for each command, usage errors, file errors, passphrase prompts and the labels that info
 * and check print. Many entries are fragments that callers join with numbers or names between
 * them. Their trailing spaces, colons and missing full stops are therefore part of how each line
 * reads. The help pages describe options, defaults and exit codes that other code enforces, so a
 * change in behaviour needs the matching change here.
 */
#pragma once
// Every text teselas-cli shows itself. The engine's own refusals and errors come
// from the drivers' and bitmap's texts.
namespace teselas::cli::textos {

// Ends in a colon and a space, so whatever follows it reads as a single line.
inline constexpr const char* kPrefijo = "teselas-cli: ";

// The exit codes listed here are the ones protegida.h documents for decode and check: 0 when
// confirmed, 3 when damaged.
inline constexpr const char* kAyudaGeneral =
    "Uso: teselas-cli ORDEN [OPCIONES] IMAGEN\n"
    "Oculta un mensaje corto en una imagen BMP en blanco y negro (1 bit por pixel)\n"
    "y lo recupera, como la ventana de Teselas.\n"
    "\n"
    "Órdenes:\n"
    "  info [--json] IMAGEN\n"
    "      ancho, alto y longitud máxima del mensaje\n"
    "  encode IMAGEN (-m TEXTO | -f ARCHIVO) [-o SALIDA]\n"
    "         [--clave | --clave-archivo ARCHIVO]\n"
    "      oculta el mensaje y escribe la imagen codificada\n"
    "  decode [--lf] [--clave | --clave-archivo ARCHIVO] IMAGEN\n"
    "      escribe el mensaje oculto en la salida estándar; IMAGEN puede ser\n"
    "      también una copia compartida (PNG, JPEG, reescalada, recortada...)\n"
    "  check [--json] IMAGEN\n"
    "      dice si la imagen tiene forma de imagen codificada\n"
    "  convert IMAGEN [-o SALIDA.bmp] [--umbral N | --tramado]\n"
    "      convierte una imagen cualquiera en un BMP de 1 bit\n"
    "  help [ORDEN]\n"
    "      esta ayuda, o la de una orden\n"
    "\n"
    "IMAGEN \"-\" es la entrada estándar. Tras \"--\" nada es una opción (para nombres\n"
    "que empiezan por \"-\").\n"
    "  -h, --help       muestra la ayuda y termina\n"
    "  -V, --version    muestra la versión y termina\n"
    "\n"
    "'teselas-cli ORDEN --help' explica cada orden.\n"
    "Códigos de salida: 0 bien, 1 error, 2 uso incorrecto, 3 mensaje dañado\n"
    "(check, decode), 4 ningún mensaje (check).\n";

// The JSON keys named here must match the ones info --json writes; renaming one on either side
// leaves the help wrong.
inline constexpr const char* kAyudaInfo =
    "Uso: teselas-cli info [--json] IMAGEN\n"
    "Muestra el ancho y el alto de la imagen en pixels y la longitud máxima del\n"
    "mensaje que puede ocultar, o por qué no se puede usar. IMAGEN \"-\" es la\n"
    "entrada estándar.\n"
    "  -j, --json   un objeto JSON con las claves ancho, alto, capacidad,\n"
    "               desplazamiento_pixeles, tamano_cabecera y de_arriba_abajo\n"
    "  -h, --help   muestra esta ayuda\n";

inline constexpr const char* kAyudaEncode =
    "Uso: teselas-cli encode IMAGEN (-m TEXTO | -f ARCHIVO) [-o SALIDA]\n"
    "                            [--clave | --clave-archivo ARCHIVO]\n"
    "                            [--sin-proteccion]\n"
    "Oculta el mensaje en la imagen y escribe el resultado en SALIDA; sin -o, junto a\n"
    "la imagen con la extensión .tmp (foto.bmp -> foto.tmp; si ese nombre es uno de\n"
    "los archivos de la orden, foto-1.tmp, foto-2.tmp...). La imagen de entrada no se\n"
    "modifica nunca.\n"
    "  -m, --mensaje TEXTO    el mensaje (UTF-8)\n"
    "  -f, --archivo ARCHIVO  el mensaje, leído de un archivo de texto UTF-8 (\"-\": la\n"
    "                         entrada estándar); se salta una marca de orden de bytes\n"
    "  -o, --salida SALIDA    dónde escribir la imagen codificada (no puede ser la\n"
    "                         entrada); si acaba en .png, como PNG de 1 bit con los\n"
    "                         mismos pixels; \"-\" es la salida estándar. Un\n"
    "                         dispositivo, una tubería o un socket se escriben tal\n"
    "                         cual; un enlace simbólico se sigue y se sustituye su\n"
    "                         destino\n"
    "      --clave            cifra el mensaje con una clave que se pide dos veces\n"
    "                         en el terminal\n"
    "      --clave-archivo ARCHIVO\n"
    "                         cifra con la clave de la primera línea del ARCHIVO\n"
    "      --sin-proteccion   sin datos de comprobación y reparación: los mosaicos\n"
    "                         tras el mensaje, solo al azar\n"
    "  -h, --help             muestra esta ayuda\n"
    "IMAGEN \"-\" es la entrada estándar y entonces -o es obligatoria.\n"
    "Tras el mensaje van, salvo con --sin-proteccion, datos que comprueban y reparan\n"
    "el texto aunque la imagen se gire, se recorte o se dañe al compartirla.\n"
    "Con clave caben 30 caracteres menos. Sin ella, quien lea la imagen solo ve\n"
    "símbolos sin sentido, pero sigue viendo que hay un mensaje.\n"
    "Los saltos de línea se ocultan como retorno de carro + salto de línea; las\n"
    "mayúsculas se guardan en minúscula. Escribe en la salida estándar la ruta\n"
    "creada, salvo cuando la imagen va a la salida estándar.\n";
// Followed by the characters a message may use.
inline constexpr const char* kCaracteresValidos = "Caracteres válidos: ";

// Dithering is the default with no options. The rule that --umbral and --tramado exclude each
// other is reported with kUmbralOTramado, and the 0 to 255 range with kUmbralInvalido.
inline constexpr const char* kAyudaConvert =
    "Uso: teselas-cli convert IMAGEN [-o SALIDA.bmp] [--umbral N | --tramado]\n"
    "Convierte una imagen cualquiera en una imagen BMP en blanco y negro (1 bit por\n"
    "pixel) en la que se puede ocultar un mensaje. Sin -o se escribe junto a la\n"
    "imagen: foto.jpg -> foto.bmp, o foto-1.bmp, foto-2.bmp... si el nombre ya\n"
    "existe; nunca sustituye un archivo ni modifica la imagen original. IMAGEN \"-\"\n"
    "es la entrada estándar y entonces -o es obligatoria.\n"
    "  -t, --tramado        reparte el error de cada pixel entre sus vecinos\n"
    "                       (Floyd-Steinberg) y conserva los tonos de la foto; es lo\n"
    "                       que se hace sin opciones\n"
    "  -u, --umbral N       blanco donde el gris llega a N (0 a 255; 128 es el gris\n"
    "                       medio)\n"
    "  -o, --salida SALIDA  dónde escribir el BMP (no puede ser la imagen; si existe,\n"
    "                       se sustituye); \"-\" es la salida estándar. Un dispositivo,\n"
    "                       una tubería o un socket se escriben tal cual; un enlace\n"
    "                       simbólico se sigue y se sustituye su destino\n"
    "  -h, --help           muestra esta ayuda\n"
    "Las fotos se giran según su orientación EXIF y lo transparente se toma como\n"
    "blanco. El BMP toma los permisos de la imagen. Escribe en la salida estándar la\n"
    "ruta creada, salvo cuando el BMP va a la salida estándar.\n";
// Followed by the module's path and the system's reason.
inline constexpr const char* kSinModuloConvert = "no se puede cargar el módulo que lee las imágenes: ";
// Followed by the formats Qt reads on this machine.
inline constexpr const char* kFormatosLegibles = "Formatos que se leen en esta máquina:";

// The exit codes promised here follow decodeProtegida. A sealed message with no key fails before
// any reading. A key that fails returns before anything is written. An unconfirmed reading is
// written, warned about, and exits with 3.
inline constexpr const char* kAyudaDecode =
    "Uso: teselas-cli decode [--lf] [--clave | --clave-archivo ARCHIVO] IMAGEN\n"
    "Escribe en la salida estándar, en UTF-8, el mensaje oculto en la imagen, con los\n"
    "saltos de línea tal como se ocultaron (retorno de carro + salto de línea).\n"
    "IMAGEN \"-\" es la entrada estándar.\n"
    "  -l, --lf     escribe los saltos de línea como un solo salto de línea (LF)\n"
    "      --clave  descifra con una clave que se pide en el terminal\n"
    "      --clave-archivo ARCHIVO\n"
    "               descifra con la clave de la primera línea del ARCHIVO\n"
    "  -h, --help   muestra esta ayuda\n"
    "Una imagen que no es un BMP de 1 bit (PNG, JPEG, GIF... tal como se comparte:\n"
    "reescalada, recortada, con marco) se lee buscando su rejilla de mosaicos. Con\n"
    "datos de comprobación, en cualquier giro o espejo y con recortes, el texto se\n"
    "repara y sale con 0 solo si la comprobación se cumple; si no, escribe lo leído,\n"
    "avisa y sale con 3. Sin esos datos, escribe lo leído, avisa de que no se puede\n"
    "confirmar y sale con 3; sin rejilla o sin terminador, sale con 1.\n"
    "Si no se encuentra el terminador del mensaje, escribe lo leído, avisa y sale con\n"
    "1; si algún mosaico antes del terminador está dañado, o el archivo es más corto\n"
    "de lo que indica su cabecera, escribe lo leído, avisa y sale con 3. Con clave,\n"
    "una clave equivocada o un mensaje dañado no escriben nada y salen con 1.\n";

// Tiles are counted from 1 in both the text report and the JSON, and null stands for "none".
inline constexpr const char* kAyudaCheck =
    "Uso: teselas-cli check [--json] IMAGEN\n"
    "Sin modificar nada, cuenta los mosaicos completos de 8x8 con un único pixel\n"
    "distinto, indica el primero que no lo tiene, dónde está el terminador y cuántos\n"
    "mosaicos dañados hay antes de él, y concluye: mensaje completo (sale con 0),\n"
    "mensaje dañado (3) o ningún mensaje (4). IMAGEN \"-\" es la entrada estándar.\n"
    "De una imagen que no es un BMP de 1 bit dice la rejilla de mosaicos que halla\n"
    "(tamaño del mosaico y desplazamiento, en pixels) y los mosaicos dudosos; con\n"
    "--json, las claves ancho, alto, rejilla (o null), mosaico_terminador,\n"
    "mosaicos_dudosos, dudosos y resultado.\n"
    "  -j, --json   un objeto JSON con las claves de info --json y además\n"
    "               mosaicos_completos, mosaicos_validos, primer_invalido,\n"
    "               mosaico_terminador, mosaicos_danados, zona_pixeles_completa y\n"
    "               resultado (\"completo\", \"danado\" o \"ninguno\"); los mosaicos\n"
    "               se cuentan desde 1 y null indica que no hay\n"
    "  -h, --help   muestra esta ayuda\n";

// Usage errors.
inline constexpr const char* kFaltaOrden = "falta la orden.";
// This entry and the next are followed by the word that was not recognised.
inline constexpr const char* kOrdenDesconocida = "orden desconocida: ";
inline constexpr const char* kOpcionDesconocida = "opción desconocida: ";
// After an unknown option: where the options are told; around the command's name.
inline constexpr const char* kVeaAyuda = "Vea 'teselas-cli ";
// Has no leading space, so the text put between kVeaAyuda and this entry must carry its own
// trailing space, or the two parts join together.
inline constexpr const char* kVeaAyudaFin = "--help'.";
// This entry and the next are followed by the option's name.
inline constexpr const char* kOpcionSinValor = "la opción necesita un valor: ";
inline constexpr const char* kOpcionRepetida = "la opción se ha dado más de una vez: ";
// The image is the one required positional argument of every command that reads a picture.
inline constexpr const char* kFaltaImagen = "falta la IMAGEN.";
// Followed by the first positional argument that was not expected.
inline constexpr const char* kSobraArgumento = "sobra el argumento: ";
// Covers both giving neither option and giving both.
inline constexpr const char* kMensajeUnaVez = "indique el mensaje con -m TEXTO o con -f ARCHIVO (solo una de las dos).";
// An empty -o value is rejected before any file is touched.
inline constexpr const char* kSalidaVacia = "la SALIDA de -o no puede ser un nombre vacío.";
// Without a file name there is nowhere beside the input to place the default output, which is why
// -o becomes required.
inline constexpr const char* kEntradaSinSalida =
    "con la imagen en la entrada estándar hay que indicar la SALIDA con -o.";
// Followed by nothing; it refers to the two convert options.
inline constexpr const char* kUmbralOTramado = "elija --umbral N o --tramado, no los dos.";
// Followed by the value that was given.
inline constexpr const char* kUmbralInvalido = "el umbral es un número de 0 a 255: ";
// Standard input can be read only once, so the image and the message file cannot both come from
// it.
inline constexpr const char* kDosEntradasEstandar =
    "la imagen y el archivo del mensaje no pueden ser los dos la entrada estándar.";
// This is the usage error origenClave reports when both key options are given.
inline constexpr const char* kClaveUnaVez =
    "indique la clave con --clave o con --clave-archivo ARCHIVO, solo una de las dos.";
// The other usage error origenClave reports, for an empty FILE.
inline constexpr const char* kClaveArchivoVacio = "el ARCHIVO de --clave-archivo no puede ser un nombre vacío.";

// Errors. A line about a file starts with its name; kEntradaEstandar names "-".
inline constexpr const char* kEntradaEstandar = "entrada estándar";
// Followed by the cause (textos/fallos.h) and a full stop.
inline constexpr const char* kNoSeLee = "No se puede leer el archivo: ";
// Kept separate from kNoSeLee so that the user can tell whether the picture or the message file
// could not be read.
inline constexpr const char* kNoSeLeeMensaje = "No se puede leer el archivo del mensaje: ";
// Refused because encode promises never to modify its input.
inline constexpr const char* kSalidaEsEntrada = "La imagen codificada no puede escribirse sobre la imagen de entrada.";
// check: the check and repair data.
inline constexpr const char* kProteccionNo = "Datos de comprobación: no";
// kProteccionNo and kProteccionSi begin proteccionTexto's first line; the "no" form ends the
// report on its own.
inline constexpr const char* kProteccionSi = "Datos de comprobación: sí, ";
inline constexpr const char* kMosaicosDeParidad = " mosaicos de reparación";
// Followed by nombreOrientacion's name for the orientation.
inline constexpr const char* kOrientacion = "Orientación: ";
// Composed as kRecorte, bands, kBandasY, tiles, kMosaicosPorLado; a crop of 2 and 1 reads
// "Recorte: 2 bandas y 1 mosaicos".
inline constexpr const char* kRecorte = "Recorte: ";
// Followed by the degrees with two decimals and then kGrados.
inline constexpr const char* kGiro = "Giro corregido: ";
inline constexpr const char* kGrados = "°";
inline constexpr const char* kBandasY = " bandas y ";
inline constexpr const char* kMosaicosPorLado = " mosaicos";
// Followed by the count of repaired tiles.
inline constexpr const char* kReparados = "Mosaicos reparados: ";
// Together with kNoComprobado, this ends the check report with the verdict that codigoProtegida
// turns into 0 or 3.
inline constexpr const char* kComprobado = "Comprobación: se cumple";
inline constexpr const char* kNoComprobado = "Comprobación: no se cumple";
// decodeProtegida returns this before reading anything when the message is sealed and no key was
// given.
inline constexpr const char* kNecesitaClave =
    "El mensaje está cerrado con una clave: léalo con --clave o --clave-archivo.";
// The two warnings differ by degree: here no check data fits at all, while kSinParidadPosible
// keeps the check but drops the repair data.
inline constexpr const char* kSinProteccionPosible =
    "aviso: el mensaje llena la imagen: no queda sitio para datos de comprobación ni de reparación.";
inline constexpr const char* kSinParidadPosible =
    "aviso: el mensaje casi llena la imagen: lleva comprobación, pero no queda sitio para datos de reparación.";
// Matches decode's help, which gives exit 1 when the terminator is missing.
inline constexpr const char* kSinFinal = "No se encontró el final del mensaje: lo mostrado puede estar incompleto.";
// Matches decode's help, which gives exit 3 when the file is shorter than its header says.
inline constexpr const char* kArchivoCorto =
    "El archivo es más corto de lo que indica su cabecera: lo mostrado puede tener "
    "caracteres cambiados o perdidos.";
inline constexpr const char* kSinMemoria = "no hay memoria suficiente para terminar la orden.";
// codificaEnPng returns kError without a message when telling the path fails, and leaves this text
// to main.
inline constexpr const char* kSalidaEstandarFalla = "no se pudo escribir la salida estándar.";

// The passphrase.
inline constexpr const char* kPideClave = "Clave: ";
inline constexpr const char* kRepiteClave = "Repita la clave: ";
// Shown when the two typed keys differ, so a typing mistake cannot seal a message under an unknown
// key.
inline constexpr const char* kNoCoinciden = "Las dos claves no coinciden.";
inline constexpr const char* kClaveVacia = "La clave está vacía.";
// The byte limit is written into the text as a literal, so it must be kept in step with the limit
// the reader applies.
inline constexpr const char* kClaveLarga = "La clave es demasiado larga (más de 4096 bytes).";
// Points the user to the file origin, the only other source obtenClave accepts.
inline constexpr const char* kSinTerminal = "No hay un terminal donde pedir la clave; use --clave-archivo ARCHIVO.";
// These two followed by the cause and a full stop.
inline constexpr const char* kNoSeLeeClave = "No se puede leer la clave: ";
// For the file origin, kept apart from kNoSeLeeClave, which is followed by the cause when reading
// the key failed.
inline constexpr const char* kNoSeLeeArchivoClave = "No se puede leer el archivo de la clave: ";
// Only the first line of the file counts as the key, so an empty first line is refused even if
// later lines hold text.
inline constexpr const char* kPrimeraLineaVacia = "La primera línea del archivo de la clave está vacía.";

// info.
inline constexpr const char* kAncho = "Ancho: ";
inline constexpr const char* kAlto = "Alto: ";
inline constexpr const char* kPixels = " pixels";
// Followed by the capacity in characters.
inline constexpr const char* kLongitudMaxima = "Longitud máxima del mensaje: ";

// check.
inline constexpr const char* kCompletos = "Mosaicos completos: ";
// check's counts, each followed by its number.
inline constexpr const char* kValidos = "Mosaicos con un único pixel distinto: ";
// Followed by the tile number; kBanda and kColumna can then add its place, and the caller closes
// the parenthesis that kBanda opens.
inline constexpr const char* kPrimerInvalido = "Primer mosaico sin esa forma: ";
inline constexpr const char* kNinguno = "ninguno";
inline constexpr const char* kBanda = " (banda ";
inline constexpr const char* kColumna = ", columna ";
// Either this line or kTerminadorEn, then the tile number, kMensajeDe, the length and kCaracteres.
inline constexpr const char* kTerminadorNo = "Terminador: no encontrado";
inline constexpr const char* kTerminadorEn = "Terminador: en el mosaico ";
inline constexpr const char* kMensajeDe = " (mensaje de ";
inline constexpr const char* kCaracteres = " caracteres)";
// Followed by the count of damaged tiles before the terminator.
inline constexpr const char* kDanadosAntes = "Mosaicos dañados antes del terminador: ";
// Reported when the pixel data stops short of what the header announces.
inline constexpr const char* kZonaIncompleta =
    "Zona de pixels: incompleta (el archivo es más corto de lo que indica su cabecera)";
// The three results correspond to exit codes 0, 3 and 4 in the general help.
inline constexpr const char* kResultadoCompleto = "Resultado: mensaje completo";
inline constexpr const char* kResultadoDanado = "Resultado: mensaje dañado";
inline constexpr const char* kResultadoNinguno = "Resultado: ningún mensaje";

// check of a picture that is not a 1-bit BMP.
inline constexpr const char* kSinRejilla = "Rejilla de mosaicos: no encontrada";
// Composed as kRejilla, the tile size, kPixelsDesplazamiento, then the offset, both in pixels.
inline constexpr const char* kRejilla = "Rejilla de mosaicos: ";
inline constexpr const char* kPixelsDesplazamiento = " pixels, desplazamiento ";
inline constexpr const char* kMosaicosPorBanda = "Mosaicos por banda: ";
inline constexpr const char* kBandas = "Bandas: ";
// Appended to the band count to tell which end the bands are counted from.
inline constexpr const char* kDesdeArriba = " (desde arriba)";
inline constexpr const char* kDesdeAbajo = " (desde abajo)";
// Followed by the count of doubtful tiles found before the terminator.
inline constexpr const char* kDudosos = "Mosaicos dudosos antes del terminador: ";

}  // namespace teselas::cli::textos
