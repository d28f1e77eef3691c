#pragma once
// Every text the window itself shows: captions, menus, accessible names, titles and
// messages. UTF-8; aTexto turns one into a QString. The sentences for the engine's
// failures, which teselas-cli shares, are in textos/fallos.h and textos/importa.h.
#include <QString>

#include "teselas_version.h"

namespace teselas::textosVentana {

inline QString aTexto(const char* utf8) { return QString::fromUtf8(utf8); }

// The program.
inline constexpr const char* kPrograma = "Teselas";
inline constexpr const char* kCurso = "Programación, 2026-27";
// The main window is titled "Teselas - Programación, 2026-27", the About window
// "Acerca de Teselas".
inline constexpr const char* kSeparadorTitulo = " - ";
inline constexpr const char* kAcercaDe = "Acerca de ";

// Main window: the data of the base image.
inline constexpr const char* kDatosImagenBase = "Datos de la imagen base";
inline constexpr const char* kAlto = "Alto";
inline constexpr const char* kAncho = "Ancho";
inline constexpr const char* kPixels = "pixels";
inline constexpr const char* kPixelsNecesarios = "Pixels necesarios para codificar el mensaje";
inline constexpr const char* kLongitudMaxima = "Longitud máxima del mensaje";
inline constexpr const char* kAltoImagenBase = "Alto de la imagen base";
inline constexpr const char* kAnchoImagenBase = "Ancho de la imagen base";
// What the value labels show before an image is opened.
inline constexpr const char* kAltoInicial = "N";
inline constexpr const char* kAnchoInicial = "M";
inline constexpr const char* kCero = "0";

// Main window: the panes.
inline constexpr const char* kRotuloImagenBase = "Imagen Base";
inline constexpr const char* kRotuloImagenSalida = "Imagen de Salida";
inline constexpr const char* kImagenBase = "Imagen base";
inline constexpr const char* kImagenSalida = "Imagen de salida";

// Main window: the command buttons, captioned (with the caption's own spacing) and
// named for screen readers.
inline constexpr const char* kRotuloCodificar = " Codificar";
inline constexpr const char* kRotuloDecodificar = " Decodificar";
inline constexpr const char* kRotuloLimpiarImagenes = " Limpiar imágenes";
inline constexpr const char* kRotuloZoom = " Zoom";
inline constexpr const char* kCodificar = "Codificar";
inline constexpr const char* kDecodificar = "Decodificar";
inline constexpr const char* kLimpiarImagenes = "Limpiar imágenes";
inline constexpr const char* kZoom = "Zoom";
inline constexpr const char* kLimpiarImagenCodificada = "Limpiar imagen codificada";
inline constexpr const char* kGrabar = "Grabar";
inline constexpr const char* kTrasladarImagen = "Trasladar imagen";

// Main window: the message area.
inline constexpr const char* kRotuloMensajeACodificar = "Mensaje a codificar";
inline constexpr const char* kMensajeACodificar = "Mensaje a codificar";
inline constexpr const char* kLongitudMensaje = "Longitud del mensaje";
inline constexpr const char* kProgreso = "Progreso";
inline constexpr const char* kMensajeOculto = "Mensaje oculto";

// Main window: the menus.
inline constexpr const char* kMenuArchivo = "&Archivo";
inline constexpr const char* kMenuAbrir = "&Abrir...";
inline constexpr const char* kMenuImportar = "&Importar imagen...";
inline constexpr const char* kMenuLeerImagen = "&Leer mensaje de una imagen...";
inline constexpr const char* kMenuGuardar = "&Guardar";
inline constexpr const char* kMenuClave = "&Clave...";
// Checkable: check and repair data after the message, so that a shared copy still reads.
inline constexpr const char* kMenuProteger = "&Proteger el mensaje para compartirlo";
inline constexpr const char* kMenuSalir = "&Salir ";
inline constexpr const char* kMenuAcercaDe = "A&cerca de";

// Titles of the engine's messages.
inline constexpr const char* kTituloErrorFichero = "Error en el fichero abierto";
inline constexpr const char* kTituloCodificar = "Codificar mensaje";
inline constexpr const char* kTituloErrorDecodificar = "Error al decodificar";
// Follows the encode refusal of a message that fits only without the passphrase;
// %1: the symbols the passphrase takes.
inline constexpr const char* kNoCabePorClave =
    "Con clave, la imagen guarda además %1 símbolos (la sal y la etiqueta): sin clave el mensaje cabría.";

// File commands.
inline constexpr const char* kTituloDialogoAbrir = "Abrir";
inline constexpr const char* kFiltroBMP = "Archivos de mapas de bits (*.bmp) (*.bmp)";
// Save offers PNG beside BMP: a lossless copy that chats and web pages keep as it is.
inline constexpr const char* kFiltroGuardar = "Archivos de mapas de bits (*.bmp) (*.bmp);;Imagen PNG (*.png)";
inline constexpr const char* kTituloGuardar = "Guardar imagen";
inline constexpr const char* kTituloDialogoGuardar = "Guardar el fichero";
inline constexpr const char* kGuardarSinSalida = "No puede guardar un archivo que no existe.";
// A failed Save: where (%1), and why (%2).
inline constexpr const char* kGuardarFallido = "No se ha podido guardar la imagen en «%1»: %2.";
// Save never writes over the two files the window works on (%1: the chosen name).
inline constexpr const char* kGuardarSobreBase =
    "No se ha podido guardar la imagen en «%1»: es la imagen abierta como imagen base. Elija otro nombre.";
inline constexpr const char* kGuardarSobreSalida =
    "No se ha podido guardar la imagen en «%1»: es la propia imagen codificada. Elija otro nombre.";
inline constexpr const char* kGuardarSinOrigen =
    "No se ha podido guardar la imagen: no se puede leer la imagen codificada «%1»: %2.";
// Why, from the system's error.
inline constexpr const char* kCausaPermiso = "no tiene permiso para escribir en esa carpeta";
inline constexpr const char* kCausaDiscoLleno = "no queda espacio en el disco";
inline constexpr const char* kCausaSoloLectura = "el disco es de solo lectura";
inline constexpr const char* kCausaNoExiste = "la carpeta o el archivo no existe";
inline constexpr const char* kCausaEsCarpeta = "ese nombre es el de una carpeta";
inline constexpr const char* kCausaNoEsArchivo = "ese nombre no es el de un archivo";
inline constexpr const char* kCausaDemasiadoGrande = "el archivo pasa del tamaño máximo permitido";
inline constexpr const char* kCausaNombreLargo = "el nombre es demasiado largo";
inline constexpr const char* kCausaExiste = "ya existe un archivo con ese nombre";
inline constexpr const char* kCausaDesconocida = "causa desconocida";
inline constexpr const char* kTituloTrasladar = "Trasladar imagen";
inline constexpr const char* kNadaQueTrasladar = "No hay ninguna imagen que trasladar de ventana.";
// A file Open cannot read; %1: its path, %2: the cause (textos/fallos.h).
inline constexpr const char* kAbrirNoSeLee = "No se puede abrir la imagen «%1»: %2.";
// Follows the refusal of an 8- or 24-bit BMP.
inline constexpr const char* kPistaImportar = "Para usar otra imagen, conviértala con «Archivo → Importar imagen...».";
inline constexpr const char* kSalidaIlegible =
    "No se puede cargar la imagen codificada: el archivo ya no existe o está dañado.";

// Import command and its dialog.
inline constexpr const char* kTituloImportar = "Importar imagen";

// Reading the message of any picture, as it was shared.
inline constexpr const char* kTituloLeerImagen = "Leer mensaje de una imagen";
// Asked before a picture that holds a mosaic is dithered, which would destroy it.
inline constexpr const char* kPreguntaLeer = "Esta imagen parece contener un mensaje oculto. ¿Leerlo?";
inline constexpr const char* kSi = "Sí";
inline constexpr const char* kNo = "No";
// %1: the patterns of the formats this machine reads.
inline constexpr const char* kFiltroImagenes = "Imágenes (%1);;Todos los archivos (*)";
inline constexpr const char* kVistaPrevia = "Vista previa";
inline constexpr const char* kRotuloTramado = "&Tramado";
inline constexpr const char* kTramado = "Tramado";
inline constexpr const char* kPistaTramado = "Reparte los grises en puntos y conserva los tonos de la foto";
inline constexpr const char* kRotuloUmbral = "&Umbral";
inline constexpr const char* kUmbral = "Umbral";
inline constexpr const char* kPistaUmbral = "Blanco donde el gris llega al umbral, negro en el resto";
inline constexpr const char* kNivelUmbral = "Nivel del umbral";
inline constexpr const char* kCancelar = "Cancelar";
// %1 × %2: the picture's width and height.
inline constexpr const char* kTamanoImagen = "%1 × %2 pixels";

// Zoom command.
inline constexpr const char* kTituloZoomImagen = "Zoom imagen";
inline constexpr const char* kNadaQueAmpliar =
    "No existe ninguna imagen en la ventana de Imagen Codificada. No se puede hacer un zoom a "
    "la nada.";
inline constexpr const char* kTituloZoom = "Zoom";
inline constexpr const char* kZoomPequena =
    "El zoom sólo está disponible para imágenes que midan al menos 100 pixels de alto o de "
    "ancho.";

// About window.
inline constexpr const char* kAceptar = "Aceptar";
inline constexpr const char* kMensajesOcultos = "Teselas: mensajes ocultos";
inline constexpr const char* kEnMosaicos = "en mosaicos";
inline constexpr const char* kVersion = "versión " TESELAS_VERSION;
inline constexpr const char* kEquipo = "Equipo Teselas";
inline constexpr const char* kRealizadoPor = "Realizado por";
inline constexpr const char* kDisenoYDibujos = "Diseño y dibujos";
inline constexpr const char* kProgramacion = "Programación";
inline constexpr const char* kPruebasYRevision = "Pruebas y revisión";

// Zoom window.
inline constexpr const char* kCerrar = "Cerrar";
inline constexpr const char* kDesplazamientoVertical = "Desplazamiento vertical";
inline constexpr const char* kDesplazamientoHorizontal = "Desplazamiento horizontal";
inline constexpr const char* kZoomDemasiadoGrande = "La imagen es demasiado grande para verla en el zoom.";
// %1: the file's name.
inline constexpr const char* kZoomIlegible = "No se puede leer la imagen %1.";

// The passphrase dialog.
inline constexpr const char* kTituloClave = "Clave";
inline constexpr const char* kCampoClave = "Clave";
inline constexpr const char* kCampoRepiteClave = "Repita la clave";
inline constexpr const char* kEtiquetaClave = "&Clave:";
inline constexpr const char* kEtiquetaRepiteClave = "&Repita la clave:";
inline constexpr const char* kQuitarClave = "Quitar clave";
inline constexpr const char* kClavesDistintas = "Las dos claves no coinciden.";
inline constexpr const char* kExplicacionClave =
    "La clave cifra el mensaje al codificar y lo descifra al decodificar. Solo se "
    "recuerda hasta cerrar el programa.";
inline constexpr const char* kSufijoTituloClave = " — con clave";

}  // namespace teselas::textosVentana
